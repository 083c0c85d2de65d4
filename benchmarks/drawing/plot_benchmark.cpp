// A plot is laid out anew for every paint, so it has one frame of a 60 Hz screen: 16.7 ms.

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <random>

#include "chem/molecule_text.h"
#include "drawing/plot/spectrum_drawing.h"
#include "engine/api/structure_conversion.h"
#include "offscreen_main.h"

namespace zarnms {
namespace {

// Times the whole paint of a spectrum with a structure in it, from the style to the last label.
// The spectrum and its range are prepared once, while the style, the painter and the hot spots are
// made afresh in each round, as a new paint would need them. The peaks come from a fixed seed, so
// runs can be compared.
CSpectrum SpectrumWithCholesterol(int peakCount) {
    CSpectrumData data;
    std::mt19937 random(1);
    std::exponential_distribution<double> intensity(1.0 / 90);
    for (int i = 0; i < peakCount; ++i) {
        // The peaks spread evenly from 30 to just under 830. With 800 they fall on whole numbers;
        // 20,000 lie 0.04 apart and need the decimals to stay distinct.
        data.annotatedPeaks.push_back({QString::number(30 + 800.0 * i / peakCount, 'f', peakCount > 800 ? 4 : 0),
                                       QString::number(std::min(999.0, intensity(random)), 'f', 1),
                                       {},
                                       {}});
    }
    EngineStructureBlock block{};
    if (engine::WriteStructureBlock(chem::MoleculeFromSmiles("CC(C)CCCC(C)C1CCC2C1(CCC3C2CC=C4C3(CCC(C4)O)C)C"),
                                    block)) {
        data.molecule = CMolecule(CMoleculeData::FromEngineBlock(block));
    }
    return CSpectrum(std::move(data));
}

void PlotWithStructure(benchmark::State& state) {
    const CSpectrum spectrum = SpectrumWithCholesterol(static_cast<int>(state.range(0)));
    const PlotRange range = GetPlotRange(spectrum);
    const CSpectPlotViewProp settings;
    const QRect rect(0, 0, 1200, 450);
    const auto pixelRatio = static_cast<double>(state.range(1));
    // The image grows with the scale, while the painter still works in the same logical rectangle:
    // scale 2 fills 2400 by 900 pixels with the 1200 by 450 layout.
    QImage image(rect.size() * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);

    for (auto _ : state) {
        const PlotStyle style = MakePlotStyle(settings, {}, ColorMode::Color);
        QPainter painter(&image);
        painter.setFont(ToQFont(settings.font));
        painter.fillRect(rect, style.background);
        PeakHotSpotList hotSpots;
        DrawTitledSpectrum(painter, rect, spectrum, range, style, {"Cholesterol"}, &hotSpots);
    }
}
BENCHMARK(PlotWithStructure)
    ->ArgNames({"peaks", "scale"})
    ->Args({800, 1})
    ->Args({800, 2})
    ->Args({20'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    return zarnms::test::RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}
