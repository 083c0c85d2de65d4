#pragma once

#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace zarnms::test {

/// The `main` of a benchmark that draws or opens windows: `Application` is `QGuiApplication` or `QApplication`, and
/// nothing is shown on a screen.
template <typename Application>
int RunOffscreenBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

}  // namespace zarnms::test
