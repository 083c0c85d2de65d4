// Sending the spectra of a whole library of measured references to the Compare window, as Send To > Compare List does
// with thousands of rows chosen, beside reading the same spectra one at a time, as the window once did.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "base/files.h"
#include "display/compare/compare_document.h"
#include "offscreen_main.h"
#include "support/locations.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"

namespace zarnms {
namespace {

struct CompareWithReferences : test::StartedEngine {
    CompareWithReferences() {
        folder.Build("measured", engine::LibraryKind::User, ReadFile(test::RealData("library/ei-reference.msp")));
        engine.UpdateLibraryList();
        for (int id = 1;; ++id) {
            const auto locator = FindSpectrumById(engine.Libraries(), "measured", id);
            if (!locator)
                break;
            sent.push_back(*locator);
        }
        if (sent.empty())
            throw std::runtime_error("the references were not stored");
    }

    test::TestWorkbench bench{engine};
    CCompareDoc& document = bench.Open<CCompareDoc>();
    std::vector<SpectrumLocator> sent;
};

void ReadEachAlone(benchmark::State& state) {
    CompareWithReferences window;
    int read = 0;
    for (auto _ : state) {
        read = 0;
        for (const SpectrumLocator& locator : window.sent)
            read += ReadSpectrum(window.engine, locator).has_value() ? 1 : 0;
    }
    state.counters["spectra"] = read;
}
BENCHMARK(ReadEachAlone)->Iterations(3)->Unit(benchmark::kMillisecond);

void SendToCompareList(benchmark::State& state) {
    CompareWithReferences window;
    for (auto _ : state) {
        window.document.RemoveAll();
        window.document.SendCopyListToCompare(window.sent, nullptr);
    }
    state.counters["spectra"] = window.document.Count();
}
BENCHMARK(SendToCompareList)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    return zarnms::test::RunOffscreenBenchmarks<QApplication>(argc, argv);
}
