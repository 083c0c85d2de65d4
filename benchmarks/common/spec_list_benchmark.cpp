// Shows that gathering spectra in the Spec List and storing them in a user library take linear time.

#include <benchmark/benchmark.h>

#include <random>

#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/spec_list/spec_list.h"
#include "engine/library_builder.h"
#include "formats/spectrum_record.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

// Times gathering spectra, removing rows by locator and copying spectra to a user library at four
// sizes, and has the times fitted to a linear law. The spectra come from a generator with a fixed
// seed, so every size starts with the same ones. Gather puts each into the cache and then at the
// front of the list, and the removing and copying benchmarks take such a list as their input,
// built before their timed loops.
CSpectrum RandomSpectrum(std::mt19937& random) {
    constexpr int peakCount = 60;
    CSpectrumData spectrum{.name = Sprintf("Compound %u", random()), .formula = "C8H10N4O2"};
    // Steps of 1 to 5 keep the m/z values rising and distinct: the 60th lies between 89 (30 + 59)
    // and 325 (30 + 59 * 5).
    for (int mz = 30; std::ssize(spectrum.peaks) < peakCount; mz += 1 + static_cast<int>(random() % 5)) {
        spectrum.peaks.push_back({mz, 1 + static_cast<int>(random() % 999)});
    }
    spectrum.nominalMass = spectrum.peaks.back().mz;
    return CSpectrum(std::move(spectrum));
}

/// As an import does: the program holds each spectrum, and the list gets its row.
CSpecList Gather(CUserSpectrumCache& held, std::int64_t count) {
    std::mt19937 random(1);
    CSpecList list;
    while (list.GetCount() < count) {
        CSpectrum spectrum = RandomSpectrum(random);
        held.Add(spectrum, HeldSource::File);
        list.AddToFront(spectrum);
    }
    return list;
}

void GatherSpectra(benchmark::State& state) {
    for ([[maybe_unused]] auto run : state) {
        // A fresh cache for each iteration keeps earlier spectra from piling up; its teardown is
        // timed as well.
        CUserSpectrumCache held;
        benchmark::DoNotOptimize(Gather(held, state.range()));
    }
    state.SetComplexityN(state.range());
}

/// As when the spectra are moved to a library, and each leaves the list on its own.
void FindAndRemoveEveryRow(benchmark::State& state) {
    CUserSpectrumCache held;
    const CSpecList gathered = Gather(held, state.range());
    for ([[maybe_unused]] auto run : state) {
        // A copy is emptied, since gathered has to supply the locators again in every iteration;
        // the copying is timed.
        CSpecList list = gathered;
        // Going backwards takes the spectra in the order they were added, as AddToFront leaves the
        // first one last.
        for (int position = gathered.GetCount() - 1; position >= 0; --position) {
            list.RemoveAt(*list.Find(gathered.GetAt(position).locator));
        }
    }
    state.SetComplexityN(state.range());
}

void CopyToUserLibrary(benchmark::State& state) {
    const test::TempFolder folder;
    engine::BuildLibrary(folder / "mainlib", engine::LibraryKind::Main,
                         std::array{formats::Spectrum{.name = "Argon", .peaks = {{40, 999}}}});
    CSearchEngine engine;
    // CreateLibrary runs only once Startup has succeeded, as || stops at the first true operand.
    if (!engine.Startup(FromPath(folder.Path()), FromPath(folder.Path()), Profile(), {}) ||
        !CreateLibrary(engine, "copies")) {
        return state.SkipWithError("the library cannot be made");
    }
    const CSpecList list = Gather(engine.HeldSpectra(), state.range());

    for ([[maybe_unused]] auto run : state) {
        for (int position = 0; position < list.GetCount(); ++position) {
            auto spectrum = ReadSpectrum(engine, list.GetAt(position).locator);
            if (!spectrum || !AddSpectrumToLibrary(engine, *spectrum, "copies")) {
                return state.SkipWithError("a spectrum was not stored");
            }
        }
    }
    state.SetComplexityN(state.range());
}

void UpToHundredThousand(benchmark::internal::Benchmark* sizes) {
    sizes->Arg(12'500)->Arg(25'000)->Arg(50'000)->Arg(100'000);
    sizes->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);
}

BENCHMARK(GatherSpectra)->Apply(UpToHundredThousand);
BENCHMARK(FindAndRemoveEveryRow)->Apply(UpToHundredThousand);
// One iteration only, because each adds to the same library: a second pass over 12,500 spectra
// would begin with 12,500 already stored.
BENCHMARK(CopyToUserLibrary)->Apply(UpToHundredThousand)->Iterations(1);

}  // namespace
}  // namespace zarnms

BENCHMARK_MAIN();
