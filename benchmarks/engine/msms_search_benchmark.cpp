// The time of whole MS/MS searches through the engine's entry point, beside the same searches with every spectrum
// scored, and beside the batch search program run on the same spectra.
// usage: msms_search_benchmark LIBRARY... [--pelvorn=PROGRAM]... [benchmark options]; each library lies in a folder
// of its own, and each PROGRAM is a Pelvorn64 to time on one core.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>

#include "base/files.h"
#include "engine/library/library.h"
#include "engine/search/known_unknowns.h"
#include "engine/search/search_client.h"
#include "support/temp_folder.h"
#include "timed_searches.h"

namespace zarnms::engine {
namespace {

namespace fs = std::filesystem;
using Region = EngineSearchOptions;

const formats::Spectrum& Unknown(std::size_t turn) {
    return test::InTurn(test::UnknownsOf("msms"), turn);
}

/// The profile's MS/MS search: 20 ppm for the precursor and 40 ppm for the ions, of the unknown's polarity.
Region WithPrecursor() {
    Region options = test::DefaultSearchRegion(Region::Type::tandem);
    options.matchIonMode = 1;
    return options;
}

Region Variant(std::uint8_t variant) {
    Region options = WithPrecursor();
    options.tandemVariant = variant;
    options.tandemPresearchBits = 0;
    options.singlePass = 0;
    return options;
}

/// Every spectrum of the library scored, with the precursor's window or without.
Region Exhaustive(Region options) {
    options.tandemPresearchBits = 0;
    options.singlePass = 1;
    return options;
}

void Search(benchmark::State& state, const fs::path& folder, Region options) {
    test::TimeSearches(state, folder, test::UnknownsOf("msms"), options);
}

/// The engine started on the library and its first search, with the files already in the system's cache. What is
/// resident then is what that search read.
void FirstSearch(benchmark::State& state, const fs::path& folder, Region options) {
    double resident = 0;
    for (auto _ : state) {
        test::SearchClient client(folder.parent_path());
        benchmark::DoNotOptimize(client.Search(Unknown(0), options));
        resident = test::ResidentMegabytes();
    }
    state.counters["resident MB"] = resident;
}

/// Not a time: how often the search keeps the first hit of the search in which every spectrum is scored.
void FirstHitKept(benchmark::State& state, const fs::path& folder, Region options) {
    test::SearchClient client(folder.parent_path());
    const auto firstHit = [&client](const formats::Spectrum& unknown, const Region& region) {
        return client.Search(unknown, region) > 0 ? client.hits[0].number.Get() : 0;
    };
    std::size_t turn = 0;
    double kept = 0;
    for (auto _ : state) {
        const formats::Spectrum& unknown = Unknown(turn++);
        kept += firstHit(unknown, options) == firstHit(unknown, Exhaustive(options));
    }
    state.counters["kept %"] = {100 * kept, benchmark::Counter::kAvgIterations};
}

double SecondsOfRun(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        throw Error("failed: {}", command);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The batch program with one hit for each spectrum, as the deconvolution runs it. Its time for the first of the
/// unknowns alone, which is mostly the opening of the library, is taken from its time for all of them.
void Batch(benchmark::State& state, const fs::path& folder, const fs::path& program) {
    const test::TempFolder work;
    const fs::path all = test::RealData("library/msms-queries.msp");
    const std::string text = ReadFile(all);
    const fs::path one = work.Path() / "one.msp";
    WriteFileAtomically(one, text.substr(0, text.find("\n\n") + 2));
    const auto run = [&](const fs::path& input) {
        return SecondsOfRun(
            fmt::format("'{}' G /ZPPM 20 /MPPM 40 /MatchPolarity /HITS 1 /LIB '{}' /INP '{}' "
                        "/OUTTAB '{}' > /dev/null",
                        program.string(), folder.string(), input.string(), (work.Path() / "hits.tsv").string()));
    };
    run(one);
    double whole = 0;
    for (auto _ : state) {
        whole = run(all);
        state.SetIterationTime((whole - run(one)) / static_cast<double>(test::UnknownsOf("msms").size() - 1));
    }
    state.counters["whole run s"] = whole;
}

void Register(const fs::path& folder, std::span<const fs::path> programs, test::RatioReporter& reporter) {
    const int spectra = Library(folder).Count();
    const auto add = [&](std::string_view name, std::size_t iterations, auto function, auto... arguments) {
        return benchmark::RegisterBenchmark(fmt::format("{}/{}", name, spectra).c_str(), function, folder, arguments...)
            ->Iterations(static_cast<benchmark::IterationCount>(iterations))
            ->Unit(benchmark::kMillisecond);
    };
    const std::size_t all = test::UnknownsOf("msms").size();
    // Scoring every spectrum takes about a microsecond each.
    const std::size_t some = std::clamp<std::size_t>(2'000'000 / spectra, 3, all);
    const struct {
        const char* name;
        Region options;
    } searches[] = {{"MsmsPrecursor", WithPrecursor()},
                    {"HiResNoPrecursor", Variant(Region::TandemVariant::noPrecursor)},
                    {"MsmsHybrid", Variant(Region::TandemVariant::hybrid)}};
    // First, while nothing else is resident.
    add("FirstSearchAfterOpening", 1, FirstSearch, WithPrecursor())->UseRealTime();
    for (const auto& [name, options] : searches) {
        add(name, all, Search, options)->MeasureProcessCPUTime();
        add(fmt::format("{}AllScored", name), some, Search, Exhaustive(options))->MeasureProcessCPUTime();
    }
    // The precursor's window is exact, and leaves nothing to compare.
    for (const auto& [name, options] : std::span(searches).subspan(1))
        add(fmt::format("{}FirstHitKept", name), 2 * some, FirstHitKept, options);
    for (const fs::path& program : programs)
        add(fmt::format("Pelvorn64<{}>", program.string()), 1, Batch, program)->UseManualTime();

    const auto named = [spectra](std::string_view name) { return fmt::format("{}/{}/", name, spectra); };
    for (const auto& [name, options] : searches) {
        reporter.Add({named(fmt::format("{}AllScored", name)), named(name),
                      fmt::format("times faster than scoring every spectrum, {}", name)});
    }
    // The first program named is the one to be compared with.
    if (!programs.empty()) {
        const std::string first = named(fmt::format("Pelvorn64<{}>", programs.front().string()));
        reporter.Add({first, named("MsmsPrecursor"), "times faster than the first batch program, MsmsPrecursor"});
        for (const fs::path& program : programs.subspan(1)) {
            reporter.Add({first, named(fmt::format("Pelvorn64<{}>", program.string())),
                          fmt::format("times faster than the first batch program, {}", program.string())});
        }
    }
}

}  // namespace
}  // namespace zarnms::engine

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::filesystem::path> libraries;
    std::vector<std::filesystem::path> programs;
    constexpr std::string_view programOption = "--pelvorn=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(programOption))
            programs.push_back(std::filesystem::absolute(argument.substr(programOption.size())));
        else
            libraries.push_back(std::filesystem::canonical(argument));
    }
    if (libraries.empty() || !zarnms::test::HasRealData()) {
        fmt::print(stderr,
                   "usage: msms_search_benchmark LIBRARY... [--pelvorn=PROGRAM]...\nThe unknowns are read from {}.\n",
                   zarnms::test::RealData("library").string());
        return 2;
    }
    zarnms::test::RatioReporter reporter;
    for (const std::filesystem::path& library : libraries)
        zarnms::engine::Register(library, programs, reporter);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
