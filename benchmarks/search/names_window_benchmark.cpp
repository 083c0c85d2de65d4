// usage: names_window_benchmark LIBRARY_FOLDER
// The Names and Other Search windows on the first library of that folder, each time until the repaint is done.
#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <iostream>
#include <random>

#include "common/engine_client/other_searches.h"
#include "common/engine_client/search_engine.h"
#include "platform/strings.h"
#include "search/names/names_document.h"
#include "search/other/other_search_document.h"
#include "support/temp_folder.h"
#include "support/widgets/test_workbench.h"

namespace zarnms {
namespace {

// The upper bound is inclusive, hence the - 1; the index must hold at least one name, or the range
// would be 0 to -1. The generator is shared by the benchmarks that call this, so the rows one of
// them gets depend on what ran before it.
int RandomRow(const CSeekerINCR_Doc& document) {
    static std::mt19937 random;
    return std::uniform_int_distribution(0, document.Names().Count() - 1)(random);
}

/// A page of names from anywhere in the index, as while the thumb is dragged.
void ShowPage(benchmark::State& state, CSeekerINCR_Doc* document) {
    QScrollBar& bar = *document->Frame().Lists().ActivePage().verticalScrollBar();
    // While the slider is down, Qt reports a new position as a drag (sliderMoved), which is the
    // path to be measured.
    bar.setSliderDown(true);
    for (auto _ : state) {
        bar.setSliderPosition(RandomRow(*document));
        // Handles the queued paint events inside the timed loop; otherwise only the request for a
        // repaint would be timed.
        QApplication::processEvents();
    }
    bar.setSliderDown(false);
    state.counters["names"] = document->Names().Count();
}

/// A key that leads to another page and another spectrum.
void TypeKey(benchmark::State& state, CSeekerINCR_Doc* document) {
    for (auto _ : state) {
        // A new random row before each backspace makes every key start from another place, instead
        // of shortening one text until it is empty.
        document->ShowRowKey(RandomRow(*document));
        document->Frame().Edit().backspace();
        QApplication::processEvents();
    }
}

void ChangeOrder(benchmark::State& state, CSeekerINCR_Doc* document) {
    for (auto _ : state) {
        // Flips whatever order is current, so the iterations alternate between the two directions
        // and the reported time is their mean.
        document->SetAlpha(!document->Frame().Edit().IsAlpha());
        QApplication::processEvents();
    }
}

using Search = std::function<std::optional<CSearchResult>(const CSearchEngine&)>;

/// With the hit list made, written to its file and shown.
void ShowHits(benchmark::State& state, CSeekerETC_Doc* document, const Search& search) {
    for (auto _ : state) {
        // The search itself is timed along with the display. A search that returns nothing ends
        // the program here, as value() throws on an empty optional.
        document->TakeResult(search(document->Engine()).value());
        QApplication::processEvents();
    }
    state.counters["hits"] = document->Hits().RowCount();
}

// The first four searches read their terms from the engine's settings, which are filled here once
// and must stay unchanged until the benchmarks have run. The last three carry their terms in the
// lambda.
void RegisterOtherSearches(CSeekerETC_Doc& document) {
    auto& settings = document.Engine().Settings();
    settings.other.formula = "C10H16";
    settings.other.nominalMass = 194;
    settings.exactMass.value = "194.08";
    settings.anyPeaks.entries = {{{.mz = 149, .lowest = 50, .highest = 100}},
                                 {{.mz = 167, .lowest = 10, .highest = 100}}};
    // Both of the peaks above have to be present.
    settings.anyPeaks.peaksRequired = 2;
    const std::pair<const char*, Search> searches[]{
        {"Formula", SearchByFormulaText},
        {"NominalMass", SearchByMw},
        {"ExactMass", SearchByExactMass},
        {"AnyPeaks", SearchAnyPeaks},
        {"Cas", [](const CSearchEngine& engine) { return SearchByCas(engine, "58-08-2"); }},
        {"Registry", [](const CSearchEngine& engine) { return SearchByRegistryNumber(engine, "1-100"); }},
        {"MostIds", [](const CSearchEngine& engine) { return SearchById(engine, "1-5000"); }},
    };
    // The search is copied into the registration, so the local array may go, but the document is
    // kept as a pointer and must outlive the run.
    for (const auto& [name, search] : searches)
        benchmark::RegisterBenchmark(name, ShowHits, &document, search);
}

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    using namespace zarnms;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    // Takes the benchmark library's own flags out of argc and argv, so the check for exactly one
    // remaining argument has to follow it.
    benchmark::Initialize(&argc, argv);
    const test::TempFolder work;
    CSearchEngine engine;
    if (argc != 2 || !engine.Startup(FromPath(argv[1]), FromPath(work.Path()), Profile(), {})) {
        std::cerr << "usage: names_window_benchmark LIBRARY_FOLDER\n";
        return 1;
    }
    test::TestWorkbench bench(engine);
    CSeekerINCR_Doc* document = &bench.Open<CSeekerINCR_Doc>();
    // Lets the newly opened window finish its pending work before anything is timed.
    QApplication::processEvents();
    benchmark::RegisterBenchmark("ShowPage", ShowPage, document);
    benchmark::RegisterBenchmark("TypeKey", TypeKey, document);
    benchmark::RegisterBenchmark("ChangeOrder", ChangeOrder, document);
    // A second workbench on the same engine, declared here in main so that its document is still
    // alive when the benchmarks run below.
    test::TestWorkbench secondBench(engine);
    RegisterOtherSearches(secondBench.Open<CSeekerETC_Doc>());
    benchmark::SetDefaultTimeUnit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
}
