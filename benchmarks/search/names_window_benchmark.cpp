// usage: names_window_benchmark LIBRARY_FOLDER
// The Names window on the first library of that folder, each time until the window has been repainted.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QScrollBar>
#include <iostream>
#include <random>

#include "common/engine/search_engine.h"
#include "platform/strings.h"
#include "search/names/names_document.h"
#include "support/temp_folder.h"
#include "support/widgets/test_workbench.h"

namespace zarnms {
namespace {

int RandomRow(const CSeekerINCR_Doc& document) {
    static std::mt19937 random;
    return std::uniform_int_distribution(0, document.Names().Count() - 1)(random);
}

/// A page of names from anywhere in the index, as while the thumb is dragged.
void ShowPage(benchmark::State& state, CSeekerINCR_Doc* document) {
    QScrollBar& bar = *document->Frame().Lists().ActivePage().verticalScrollBar();
    bar.setSliderDown(true);
    for (auto _ : state) {
        bar.setSliderPosition(RandomRow(*document));
        QApplication::processEvents();
    }
    bar.setSliderDown(false);
    state.counters["names"] = document->Names().Count();
}

/// A key that leads to another page and another spectrum.
void TypeKey(benchmark::State& state, CSeekerINCR_Doc* document) {
    for (auto _ : state) {
        document->ShowRowKey(RandomRow(*document));
        document->Frame().Edit().backspace();
        QApplication::processEvents();
    }
}

void ChangeOrder(benchmark::State& state, CSeekerINCR_Doc* document) {
    for (auto _ : state) {
        document->SetAlpha(!document->Frame().Edit().IsAlpha());
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    using namespace zarnms;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const test::TempFolder work;
    CSearchEngine engine;
    if (argc != 2 || !engine.Startup(FromPath(argv[1]), FromPath(work.Path()), Profile(), {})) {
        std::cerr << "usage: names_window_benchmark LIBRARY_FOLDER\n";
        return 1;
    }
    test::TestWorkbench bench(engine);
    CSeekerINCR_Doc* document = &bench.Open<CSeekerINCR_Doc>();
    QApplication::processEvents();
    benchmark::RegisterBenchmark("ShowPage", ShowPage, document);
    benchmark::RegisterBenchmark("TypeKey", TypeKey, document);
    benchmark::RegisterBenchmark("ChangeOrder", ChangeOrder, document);
    benchmark::SetDefaultTimeUnit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
}
