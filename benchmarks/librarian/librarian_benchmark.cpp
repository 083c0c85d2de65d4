// Importing into, showing and exporting a Spec List of up to 100,000 rows.
#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <random>
#include <stdexcept>

#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/library_search.h"
#include "librarian/exchange/export.h"
#include "librarian/exchange/import.h"
#include "librarian/libraries/library_operations.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "librarian/window/spec_list_document.h"
#include "offscreen_main.h"
#include "shell/commands/pane_command_ids.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

// The larger of the two sizes measured; the smaller is a tenth of it, so that the two times show
// how the cost grows with the rows.
constexpr int longList = 100'000;

struct OpenLibrarian : test::StartedEngine {
    /// Spectra of 50 peaks.
    QString WriteSpectra(int count) const {
        std::string text;
        std::minstd_rand random;
        for (int i = 0; i < count; ++i) {
            // 7919 is a prime that divides neither 10,000 nor 100,000, so each compound number
            // occurs once but out of order: for 10,000 spectra they begin 0, 7919, 5838.
            text += fmt::format("Name: Compound {}\nFormula: C7H8\nMW: 92\nNum Peaks: 50\n", i * 7919LL % count);
            // The m/z run from 30 to 128 in steps of 2, with abundances from 1 to 999; the
            // generator has its default seed, so the file is the same in every run.
            for (int peak = 0; peak < 50; ++peak)
                text += fmt::format("{} {}; ", 30 + 2 * peak, random() % 999 + 1);
            text += "\n\n";
        }
        return FromPath(folder.Write("spectra.msp", text));
    }

    void ImportFile(const QString& path) {
        // A failed import would otherwise leave an empty list, and the benchmarks would time work
        // on nothing.
        if (!ImportSpectraFile(bench, path, {.withoutDialog = true}))
            throw std::runtime_error("the spectra were not imported");
        // Handles the events that the import left pending, so that their cost counts as part of
        // the import where this is timed.
        QApplication::processEvents();
    }

    // The engine belongs to the base and so exists before the bench that refers to it; the list in
    // turn is a pane of the document that the bench opens, hence the order of these members.
    test::TestWorkbench bench{engine};
    CSpecListTabsWnd& list = bench.Open<CSpecListDoc>().Frame().ListPane();
};

/// Every row has a structure, and all are selected.
struct FullLibrarian : OpenLibrarian {
    FullLibrarian() {
        std::vector<CSpectrum> spectra(longList, Read("mainlib", 1));
        // The locator is read only after the first spectrum has been added. The loop below then
        // gives it to all spectra, the first included, which is thereby added a second time.
        const SpectrumLocator structure = [&] {
            engine.HeldSpectra().Add(spectra[0], HeldSource::File);
            return spectra[0]->structureLocator;
        }();
        for (CSpectrum& spectrum : spectra) {
            spectrum.MakeUnique().structureLocator = structure;
            engine.HeldSpectra().Add(spectrum, HeldSource::File);
        }
        bench.SpecList().AddToFront(spectra);
        bench.Trigger(cmd::selectAll);
        // Finishes the pending work of filling and selecting here, so that it does not fall into
        // the first timed iteration.
        QApplication::processEvents();
    }
};

void ImportFile(benchmark::State& state) {
    OpenLibrarian window;
    const QString path = window.WriteSpectra(static_cast<int>(state.range(0)));
    for (auto _ : state)
        window.ImportFile(path);
    state.counters["rows"] = window.bench.SpecList()->GetCount();
}
// One iteration, because a second would import into a list that already holds the rows of the
// first.
BENCHMARK(ImportFile)->Arg(longList / 10)->Arg(longList)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Imported spectra, all selected and on the copy list, and two empty libraries.
struct LibrarianWithImports : OpenLibrarian {
    explicit LibrarianWithImports(const benchmark::State& state) : count(static_cast<int>(state.range(0))) {
        if (!CreateLibrary(engine, "first") || !CreateLibrary(engine, "second"))
            throw std::runtime_error("the libraries were not created");
        ImportFile(WriteSpectra(count));
        SelectAll();
    }

    // Replaces the imported rows by their copies in "first", for the benchmarks that move or
    // delete library spectra. The lookup relies on the empty library having numbered its copies
    // from 1 to count without gaps.
    void ListCopiesInstead() {
        CopySpectraToLibrary(bench, rows, "first");
        bench.SpecList().Clear();
        SharedState::Locators copies;
        for (int id = 1; id <= count; ++id)
            copies.push_back(FindSpectrumById(engine.Libraries(), "first", id).value());
        bench.SpecList().AddToSpecList(copies, false);
        // The rows and the copy list still stem from the imported spectra, so both are taken again
        // from the new list.
        SelectAll();
    }

    void SelectAll() {
        // Selecting comes first, as the rows and the copy list are both read from the selection.
        bench.Trigger(cmd::selectAll);
        rows = list.GetSelection();
        bench.CopyList() = list.SelectedSpectra();
    }

    int count;
    std::vector<int> rows;
};

// A single iteration, since the operations change the libraries: a second pass would find the
// spectra already copied, moved or deleted.
void TwoSizesOnce(benchmark::internal::Benchmark* run) {
    run->Arg(longList / 10)->Arg(longList)->Iterations(1)->Unit(benchmark::kMillisecond);
}

void CopyToLibrary(benchmark::State& state) {
    LibrarianWithImports window(state);
    for (auto _ : state)
        CopySpectraToLibrary(window.bench, window.rows, "first");

    // From here on nothing is timed: this checks that the copied library can be searched. A
    // spectrum seven tenths of the way in, number 7,000 of 10,000, must be its own first hit for
    // the counter to show 1.
    window.engine.OpenLibraries();
    window.engine.Libraries().SetSearchOrder({"first"}, SearchKind::Spectrum);
    const CSpectrum late = window.Read("first", window.count * 7 / 10);
    state.counters["findsItself"] = SearchLibrary(window.engine, late).value().hits.at(0) == late->locator;
}
BENCHMARK(CopyToLibrary)->Apply(TwoSizesOnce);

void MoveToLibrary(benchmark::State& state) {
    LibrarianWithImports window(state);
    window.ListCopiesInstead();
    for (auto _ : state)
        MoveSpectraToLibrary(window.bench, window.rows, "second");
    // Equals the number of rows if every spectrum arrived.
    state.counters["moved"] = CountLibrarySpectra(window.engine.Libraries(), "second");
}
BENCHMARK(MoveToLibrary)->Apply(TwoSizesOnce);

void DeleteFromLibrary(benchmark::State& state) {
    LibrarianWithImports window(state);
    window.ListCopiesInstead();
    for (auto _ : state)
        DeleteSpectraFromLibrary(window.bench, window.rows);
    // Shows 0 if every spectrum was deleted.
    state.counters["left"] = CountLibrarySpectra(window.engine.Libraries(), "first");
}
BENCHMARK(DeleteFromLibrary)->Apply(TwoSizesOnce);

void ExportAll(benchmark::State& state) {
    FullLibrarian window;
    test::DialogDriver dialogs;
    // The answer to the file dialog is set up before the loop, and once only, which suits the
    // single iteration.
    dialogs.ExpectFile(FromPath(window.folder.Path() / "out.msp"));
    for (auto _ : state)
        ExportSpectra(window.bench, window.list.SelectedSpectra());
}
BENCHMARK(ExportAll)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The argument is the tab.
void ScrollOnePage(benchmark::State& state) {
    FullLibrarian window;
    window.list.setCurrentIndex(static_cast<int>(state.range(0)));
    // The bar is that of the current tab, so the tab must be chosen first; the cast requires its
    // widget to be a scroll area.
    QScrollBar& bar = *static_cast<QAbstractScrollArea*>(window.list.currentWidget())->verticalScrollBar();
    QApplication::processEvents();
    // A scroll bar clamps a value to its range, so the events above are handled first to let the
    // layout set that range.
    bar.setValue(longList / 2);
    for (auto _ : state) {
        bar.triggerAction(QScrollBar::SliderPageStepAdd);
        // Scrolling only schedules the repaint; handling the events here brings the painting into
        // the time.
        QApplication::processEvents();
    }
}
BENCHMARK(ScrollOnePage)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

void SelectAllThenOneRow(benchmark::State& state) {
    FullLibrarian window;
    int row = 0;
    for (auto _ : state) {
        window.bench.Trigger(cmd::selectAll);
        QApplication::processEvents();
        // The rows are 997, 1994 and so on up to 19,940 in the twentieth iteration; from the 101st
        // on they would lie beyond the 100,000 rows.
        window.list.SelectRow(row += 997);
        window.bench.Table().Update();
        QApplication::processEvents();
    }
}
BENCHMARK(SelectAllThenOneRow)->Iterations(20)->Unit(benchmark::kMillisecond);

/// The CPU column is what a second of doing nothing costs.
void IdleForASecond(benchmark::State& state) {
    FullLibrarian window;
    for (auto _ : state) {
        QEventLoop loop;
        // The loop handles whatever timers and repaints the window keeps going until the second is
        // over. The CPU time is that of this thread alone, as the benchmark does not ask for that
        // of the process.
        QTimer::singleShot(std::chrono::seconds(1), &loop, &QEventLoop::quit);
        loop.exec();
    }
}
BENCHMARK(IdleForASecond)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    // Widgets need a QApplication; a QGuiApplication would not do.
    return zarnms::test::RunOffscreenBenchmarks<QApplication>(argc, argv);
}
