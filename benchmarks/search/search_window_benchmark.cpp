// The library-search window on measured spectra: a batch of unattended searches, and a click on a hit.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "base/files.h"
#include "offscreen_main.h"
#include "search/hits/hit_list_pane.h"
#include "search/library/library_search_document.h"
#include "support/locations.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

// The base class supplies the folder and the engine. The members below are initialized before the
// constructor body runs, so the window is already open when the library is built and the spectra
// are added.
struct WindowWithUnknowns : test::StartedEngine {
    WindowWithUnknowns() {
        folder.Build("measured", engine::LibraryKind::User, ReadFile(test::RealData("library/ei-reference.msp")));
        // The library was built after the engine had started, so the list is read again before the
        // search order names it.
        engine.UpdateLibraryList();
        engine.Libraries().SetSearchOrder({"measured"}, SearchKind::Spectrum);
        const std::vector<CSpectrum> spectra = ImportAll(ReadFile(test::RealData("library/ei-queries.msp")));
        bench.SpecList().AddToFront(spectra);
        for (const CSpectrum& spectrum : spectra)
            unknowns.push_back(spectrum->locator);
    }

    // Must stay above the document, which is opened in it.
    test::TestWorkbench bench{engine};
    CSeekerUU_Doc& document = bench.Open<CSeekerUU_Doc>();
    SharedState::Locators unknowns;
};

void UnattendedBatch(benchmark::State& state) {
    WindowWithUnknowns window;
    window.bench.SetAutomated(true);
    for (auto _ : state)
        window.document.RunSearch(window.unknowns, SearchKind::Spectrum);
    // The time is that of the whole batch; divide it by this count for the time of one search.
    state.counters["searches"] = static_cast<double>(window.unknowns.size());
}
BENCHMARK(UnattendedBatch)->Iterations(1)->Unit(benchmark::kMillisecond);

void ChooseHitAndRepaint(benchmark::State& state) {
    WindowWithUnknowns window;
    // Searches with the first unknown alone, outside the timed loop, to fill the hit list.
    window.document.RunSearch({&window.unknowns.front(), 1}, SearchKind::Spectrum);
    test::Screenshot(window.document.Frame(), "library_measured");
    int row = 0;
    for (auto _ : state) {
        // The row is raised before the remainder is taken, so with 25 hits the choices run 1, 2,
        // ... 24, 0, 1. With more than one hit, each click therefore lands on a row other than the
        // last one.
        window.document.Frame().HitListPane().SelectRow(++row % window.document.Hits().RowCount());
        QApplication::processEvents();
    }
}
BENCHMARK(ChooseHitAndRepaint)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    return zarnms::test::RunOffscreenBenchmarks<QApplication>(argc, argv);
}
