// usage: context_benchmark [FOLDER]
// Times the start of the program's context on the libraries of FOLDER, and shows what the program's side adds to a
// library search: each measured query is searched by the engine alone and then through the context, with the default
// options. FOLDER holds "mainlib"; without it the measured EI references are used.

#include <benchmark/benchmark.h>

#include <chrono>

#include "common/engine_client/library_search.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_files.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "engine/search/searcher.h"
#include "formats/spectrum_file.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace {

using namespace zarnms;
using std::filesystem::path;

double MillisecondsOf(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The engine's context as the program starts: the libraries found, opened and their flags read.
void Startup(benchmark::State& state, const path& folder) {
    const test::TempFolder work;
    for ([[maybe_unused]] const auto run : state) {
        CSearchEngine context;
        if (!context.Startup(FromPath(folder), FromPath(work.Path()), Profile(), {}))
            return state.SkipWithError("the libraries cannot be opened");
        state.counters["libraries"] = context.Libraries().Count();
    }
}

void SearchThroughContext(benchmark::State& state, const path& folder) {
    const test::TempFolder work;
    CSearchEngine context;
    if (!context.Startup(FromPath(folder), FromPath(work.Path()), Profile(), {}))
        return state.SkipWithError("the libraries cannot be opened");
    context.Libraries().SetSearchOrder({"mainlib"}, SearchKind::Spectrum);

    const engine::Library library(folder / "mainlib");
    const engine::SearchOptions options;
    const engine::Searcher searcher(std::array{&library}, options.type);

    const path file = test::RealData("library/ei-queries.msp");
    const std::vector<formats::Spectrum> unknowns = formats::ReadSpectra(file);
    const std::vector<ImportItem> items = ScanSpectrumFile(FromPath(file));

    double engineTime = 0;
    double contextTime = 0;
    double readingTime = 0;
    for (std::size_t run = 0; state.KeepRunning(); ++run) {
        const std::size_t next = run % items.size();
        const CSpectrum query = ReadFileSpectrum(FromPath(file), items[next].id.recordNumber).value();
        CSearchResult result;
        const auto byEngine = [&] {
            engineTime += MillisecondsOf([&] { searcher.Search({unknowns[next], options}); });
        };
        const auto byContext = [&] {
            contextTime += MillisecondsOf([&] { result = SearchLibrary(context, query).value(); });
        };
        // Whichever goes second finds the index in the processor's cache, so they take turns.
        if (run % 2 == 0) {
            byEngine();
            byContext();
        } else {
            byContext();
            byEngine();
        }
        readingTime += MillisecondsOf([&] {
            for (const SpectrumLocator& hit : result.hits)
                benchmark::DoNotOptimize(ReadSpectrumScored(context, hit, false));
        });
    }
    const auto mean = [](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
    state.counters["spectra"] = library.Count();
    state.counters["engine ms"] = mean(engineTime);
    state.counters["added ms"] = mean(contextTime - engineTime);
    state.counters["reading the hits ms"] = mean(readingTime);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const test::TempFolder made;
    if (argc < 2) {
        engine::BuildLibrary(made / "mainlib", engine::LibraryKind::Main,
                             std::array{test::RealData("library/ei-reference.msp")});
    }
    const path folder = argc < 2 ? made.Path() : path(argv[1]);
    benchmark::RegisterBenchmark("Startup", Startup, folder)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("SearchThroughContext", SearchThroughContext, folder)
        ->Iterations(1000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
}
