// Draws the chromatogram of a run of 100,000 rows, as every click on a row does.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <random>

#include "deconv/model/results_settings.h"
#include "deconv/ui/panes/chromatogram_drawing.h"
#include "drawing/view_style.h"
#include "offscreen_main.h"

namespace {

using namespace zarnms;

// Times one full repaint of a chromatogram into an off-screen image. The table and its full zoom
// ranges are built once, before the timed loop, so that building them does not count.
constexpr int rowCount = 100'000;
constexpr int rowsPerScan = 10;

// The generator keeps its default seed, so the abundances are the same in each run of the
// benchmark.
DeconvResultTable CrowdedRun() {
    std::mt19937 random;
    std::uniform_real_distribution abundance(0.0, fullAbundance);
    ResultSet set;
    for (int row = 0; row < rowCount; ++row) {
        EiResultRow& component = set.eiRows.emplace_back();
        component.retentionTime = row / 1e3;
        component.relAbundance = abundance(random);
        // Rows 0, 10, 20 and so on each add a point, 10,000 in all. The sine is raised by 2, so
        // the trace stays between 1 and 3.
        if (row % rowsPerScan == 0)
            set.tic.push_back({row, component.retentionTime, 2 + std::sin(component.retentionTime)});
    }
    return DeconvResultTable(std::move(set));
}

void DrawChromatogram(benchmark::State& state) {
    const DeconvResultTable table = CrowdedRun();
    const DravoResultsSettings settings;
    ChromatogramZoom zoom;
    zoom.ComputeFullRanges(table, settings);
    QImage picture(960, 480, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (auto _ : state)
        ChromatogramDrawing::Draw(painter, picture.rect(), {table, settings, zoom.Ranges(), 0}, ColorMode::Color);
}

BENCHMARK(DrawChromatogram)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zarnms::test::RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}
