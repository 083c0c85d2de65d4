#pragma once

#include <QColor>

#include "common/view/plot_view_props.h"
#include "drawing/structure/structure_colors.h"
#include "drawing/view_style.h"

namespace zarnms {

/// How a spectrum is drawn. A new style is black on white, with thin peaks, m/z labels and no structure.
struct PlotStyle {
    /// Fills the marker of a precursor that has no peak; the plot itself is not filled.
    QColor background = Qt::white;
    QColor axis = Qt::black;
    /// For one spectrum and its caption. The labels and structures of a pair take the colours of their spectra.
    QColor labels = Qt::black;
    StructureColors structure;
    PeakColorTable peakColors;
    int peakWidth = 1;
    LabelOptions labelOptions;
    bool showStructure = false;
    /// See `DizuOptions`.
    bool dizuTypes = true;
    bool labelMarkedPeaks = false;
};

// The style that a view's settings ask for. In colour it follows the application's palette.
PlotStyle MakePlotStyle(const CSpectPlotViewProp& settings, const DizuOptions& dizu, ColorMode mode);
PlotStyle MakePlotStyle(const CCompareListProp& settings, const DizuOptions& dizu, ColorMode mode);
PlotStyle MakePlotStyle(const CCompareResultViewProp& settings, const DizuOptions& dizu, ColorMode mode);

}  // namespace zarnms
