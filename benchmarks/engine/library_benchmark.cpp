// usage: library_benchmark FILE...
// Makes a main library of each spectrum file and times that, opening it and reading from it; then adding to a user
// library. Without arguments the file is that of the measured EI reference spectra.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <random>

#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/request_access.h"
#include "engine/api/result_blocks.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/library_builder.h"
#include "engine/running_engine.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace {

using namespace zarnms;
using std::filesystem::path;

// Any status but ok becomes an exception, so a failed operation stops the run instead of being
// timed as if it had worked.
void Call(EngineRequest& request, EngineOp op) {
    if (EngineCall(&request, op) != engineResult::ok)
        throw Error("operation {} failed", static_cast<int>(op));
}

// Leaves the library in the folder's "mainlib", where the other benchmarks of the same file open
// it, so it has to run before them.
void Build(benchmark::State& state, const path& folder, const path& file) {
    for ([[maybe_unused]] const auto run : state)
        state.counters["spectra"] = engine::BuildLibrary(folder / "mainlib", engine::LibraryKind::Main, {&file, 1});
    // On Linux ru_maxrss is in kilobytes, so 2048 becomes 2 MB. It is the highest value of the
    // whole process so far and never falls: a later, smaller file still shows the peak of an
    // earlier one.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

/// What the program does as it starts.
void Open(benchmark::State& state, const path& folder) {
    for ([[maybe_unused]] const auto run : state) {
        // Made inside the loop, so starting the engine and shutting it down both count in the
        // time.
        const test::RunningEngine engine(folder, folder);
        std::int32_t answer = 0;
        for (const char* kind : {"3", "6", "2", "18", "0", "20"}) {
            EngineRequest request = test::RequestFor(0, kind);
            request.numbers = &answer;
            Call(request, EngineOp::IndexStatus);
        }
    }
}

void ReadSpectrum(benchmark::State& state, const path& folder) {
    // The engine is opened outside the loop, so only the reads are timed.
    const test::RunningEngine engine(folder, folder);
    // Both ends of the distribution are included and spectra are numbered from 1: a library of 3
    // gives 1, 2 or 3. It must not be empty, as the range would then be 1 to 0.
    std::uniform_int_distribution anyNumber(1, engine::Library(folder / "mainlib").Count());
    // The default seed makes each run draw the same sequence, which keeps runs comparable.
    std::minstd_rand random;
    for ([[maybe_unused]] const auto run : state) {
        const OwnedSpectrumBuffer buffer;
        EngineRequest request{};
        request.locator = engine::LocatorOf({0, anyNumber(random)});
        request.secondSpectrum = buffer.Get();
        Call(request, EngineOp::ReadSpectrum);
    }
}

void ReadNamesPage(benchmark::State& state, const path& folder) {
    constexpr int pageSize = 128;
    const test::RunningEngine engine(folder, folder);
    std::vector<NameRow> rows(pageSize);
    // The rows and these arrays have one entry for each hit that the limit allows, so all of them
    // must keep the size that goes into hitLimit.
    std::int32_t identifiers[pageSize], positions[pageSize], defaults[pageSize];
    std::minstd_rand random;
    // The remainder is 0 to 25, so 27 gives 1 and thus 'B'. Three draws make one of 17,576
    // beginnings.
    const auto anyLetter = [&] { return static_cast<char>('A' + random() % 26); };
    for ([[maybe_unused]] const auto run : state) {
        EngineRequest request = test::RequestFor(0, std::string{anyLetter(), anyLetter(), anyLetter()});
        request.hitLimit = pageSize;
        request.output = rows.data();
        // This operation returns no scores: the score and probability fields carry the
        // identifiers, positions and defaults instead.
        request.firstScores = identifiers;
        request.probabilities = positions;
        request.secondScores = defaults;
        Call(request, EngineOp::NamesFrom);
    }
}

/// Each spectrum is added, looked up and read back, as the program does it.
void AddOneByOne(benchmark::State& state, const path& file) {
    const formats::SpectrumFile source(file);
    const OwnedSpectrumBuffer buffer;
    formats::Spectrum spectrum = source.Read(0);
    spectrum.tags.Remove(formats::Tag::Smiles);
    for ([[maybe_unused]] const auto run : state) {
        // The engine is declared after the folder and so is destroyed first, before the folder
        // that holds its library.
        const test::TempFolder temp;
        engine::BuildLibrary(temp / "user", engine::LibraryKind::User, std::span<const formats::Spectrum>());
        const test::RunningEngine engine(temp.Path(), temp.Path());
        for (int number = 1; number <= state.range(); ++number) {
            // Filled again for each number, because the read at the end of the previous round had
            // this same buffer as its destination.
            engine::WriteSpectrumBuffer(spectrum, *buffer);
            EngineRequest request = test::RequestFor(0, std::to_string(number));
            request.spectrum = buffer.Get();
            request.secondSpectrum = buffer.Get();
            // One request passes through all three in this order, so what an earlier operation
            // leaves in it is there for the next.
            for (const EngineOp op : {EngineOp::AddSpectrum, EngineOp::FindById, EngineOp::ReadSpectrum})
                Call(request, op);
        }
    }
    // This is the total over all iterations, and equals the range only because the benchmark is
    // registered with a single iteration.
    state.SetItemsProcessed(state.range());
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the benchmark options out of argv, so that what remains can be read as file names.
    benchmark::Initialize(&argc, argv);
    std::vector<path> files(argv + 1, argv + argc);
    if (files.empty())
        files.push_back(test::RealData("library/ei-reference.msp"));

    const test::TempFolder temp;
    for (const path& file : files) {
        // The stem names both the folder and the benchmarks, so files given together need
        // different stems.
        const path folder = temp / file.stem();
        const auto add = [&](std::string_view name, auto function, auto... arguments) {
            const std::string title = fmt::format("{}/{}", name, file.stem().string());
            return benchmark::RegisterBenchmark(title.c_str(), function, folder, arguments...)->UseRealTime();
        };
        // Registered first because benchmarks run in the order of registration, and the three
        // below need the library it makes.
        add("Build", Build, file)->Iterations(1)->Unit(benchmark::kSecond);
        add("Open", Open)->Unit(benchmark::kMicrosecond);
        add("ReadSpectrum", ReadSpectrum)->Unit(benchmark::kMicrosecond);
        add("ReadNamesPage", ReadNamesPage)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("AddOneByOne", AddOneByOne, files.front())
        ->Arg(10'000)
        ->Arg(100'000)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
}
