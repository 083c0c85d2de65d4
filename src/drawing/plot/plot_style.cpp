/*
 * Turns a view's settings into the `PlotStyle` for its plots. Each overload of `MakePlotStyle`
 * starts from `BlackStyle`, which takes over widths, labels and switches but no colours. In
 * `ColorMode::Color` the colours of the themed settings are then laid over it; in any other mode
 * the black on white defaults of `PlotStyle` stay.
 */
#include "drawing/plot/plot_style.h"

namespace zarnms {
namespace {

PlotStyle BlackStyle(const PeakOptions& peaks, bool showStructure, const DizuOptions& dizu) {
    PlotStyle style;
    style.peakWidth = peaks.width;
    style.labelOptions = peaks.labels;
    style.showStructure = showStructure;
    style.dizuTypes = dizu.displayDizuColor;
    style.labelMarkedPeaks = dizu.showAnnotation;
    return style;
}

// `dizu` is taken by value because its colours are changed here. A colour still equal to its
// default is adapted to the background, while one that differs is kept as it was set.
void SetPeakColors(PlotStyle& style, const PeakColorTable& table, ViewColor background, DizuOptions dizu) {
    const ViewColorList defaults = DizuOptions::DefaultColors();
    for (ViewColorEntry& entry : dizu.colors) {
        if (entry.color == FindColor(defaults, entry.id)) {
            entry.color = LegibleOn(background, entry.color);
        }
    }
    style.background = ToQColor(background);
    style.peakColors = table;
    // Has to follow the assignment of the table, which would overwrite the colours added here.
    dizu.GetGlycanColors(style.peakColors);
}

template <typename Prop>
PlotStyle OneSpectrumStyle(const Prop& settings, bool showStructure, const DizuOptions& dizu, ColorMode mode) {
    PlotStyle style = BlackStyle(settings.peaks, showStructure, dizu);
    if (mode == ColorMode::Color) {
        const Prop themed = Themed(settings);
        SetPeakColors(style, themed.GetPeakColors(), themed.Color(ColorId::Background), dizu);
        style.axis = ToQColor(themed.Color(ColorId::PlotScale));
        style.labels = ToQColor(themed.Color(ColorId::PlotLabels));
        style.structure = {ToQColor(themed.Color(ColorId::PlotBonds)), ToQColor(themed.Color(ColorId::PlotAtoms))};
    }
    return style;
}

}  // namespace

PlotStyle MakePlotStyle(const CSpectPlotViewProp& settings, const DizuOptions& dizu, ColorMode mode) {
    return OneSpectrumStyle(settings, settings.showStructure, dizu, mode);
}

PlotStyle MakePlotStyle(const CCompareListProp& settings, const DizuOptions& dizu, ColorMode mode) {
    return OneSpectrumStyle(settings, !settings.noStructure, dizu, mode);
}

// Sets no structure colours, since the structures of a pair take the peak colours of their
// spectra.
PlotStyle MakePlotStyle(const CCompareResultViewProp& settings, const DizuOptions& dizu, ColorMode mode) {
    PlotStyle style = BlackStyle(settings.peaks, settings.showStructure, dizu);
    if (mode == ColorMode::Color) {
        const CCompareResultViewProp themed = Themed(settings);
        SetPeakColors(style, themed.GetCompareColors(), themed.Color(ColorId::Background), dizu);
        style.axis = ToQColor(themed.Color(ColorId::Scale));
        style.labels = ToQColor(themed.Color(ColorId::MixedPeaks));
    }
    return style;
}

}  // namespace zarnms
