/*
 * Chooses the axis limits for a drawn spectrum and narrows them when the user drags over a part of
 * the plot. Both range functions take the span of the masses and widen it to whole tens, for
 * losses after shifting it by the reference mass. `ZoomTo` maps the selected pixels back through
 * the current limits, so one zoom builds on the last.
 */
#include "common/spectrum/plot_range.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/spectrum/spectrum.h"

namespace zarnms {
namespace {

constexpr int leastDragPixels = 5;
constexpr int largestScale = 10000;
constexpr double axisStep = 10;
constexpr double marginAboveLastPeak = 5;

/// The texts of accurate peaks come from outside, and may hold any number.
int ToAxisLimit(double value) {
    // One below the largest int, so that `xMin + 1` in `ZoomTo` cannot overflow.
    constexpr double largest = std::numeric_limits<int>::max() - 1;
    return static_cast<int>(std::clamp(value, -largest, largest));
}

struct MassSpan {
    double low = 0;
    double high = 0;
};

MassSpan SpanOf(const CSpectrum& spectrum) {
    MassSpan span;
    // Accurate peaks take precedence over integer ones. Taking the front and the back as the
    // extremes relies on ascending m/z.
    if (const auto& peaks = spectrum->annotatedPeaks; !peaks.empty()) {
        span = {std::floor(peaks.front().MzValue()), std::ceil(peaks.back().MzValue())};
    } else if (!spectrum->peaks.empty()) {
        span.low = spectrum->peaks.front().mz;
        span.high = spectrum->peaks.back().mz;
    }
    // The stated mass can only raise the upper end. Without peaks the span runs from 0 to that
    // mass.
    span.high = std::max<double>(span.high, spectrum.StatedMass());
    return span;
}

PlotRange RangeAround(MassSpan span, int plotOption, int referenceMass) {
    // A span of 41 to 156 gives 40 to 170 with a reference of 0, and -120 to 10 with a reference
    // of 156.
    return {.xMin = ToAxisLimit(std::floor((span.low - referenceMass) / axisStep) * axisStep),
            .xMax = ToAxisLimit(std::ceil((span.high - referenceMass + marginAboveLastPeak) / axisStep) * axisStep),
            .plotOption = plotOption,
            .referenceMass = referenceMass};
}

/// The value at `pixel` of an axis that runs from `first` at `firstPixel` to `last` at `lastPixel`.
double ValueAt(double pixel, double firstPixel, double lastPixel, double first, double last) {
    // Returning `last` itself keeps a rounding error from being pushed a whole unit further by the
    // floor or ceiling in `ZoomTo`.
    return pixel == lastPixel ? last : first + (pixel - firstPixel) * (last - first) / (lastPixel - firstPixel);
}

/// The part of the plot that a drag selects; empty when it selects none.
QRectF Selection(const QRectF& plot, QRectF dragged) {
    const bool flat = dragged.height() < leastDragPixels;
    const bool narrow = dragged.width() < leastDragPixels;
    if (flat && narrow) {
        return {};
    }
    if (flat) {
        dragged.setTop(plot.top());
        dragged.setBottom(plot.bottom());
    } else if (narrow) {
        dragged.setLeft(plot.left());
        dragged.setRight(plot.right());
    }
    return dragged & plot;
}

}  // namespace

bool PlotRange::ZoomTo(const QRect& plot, const QRect& dragged, bool yAxisUp) {
    const QRectF frame(plot);
    // A drag to the left or upwards has a negative width or height, which `normalized` turns round
    // before the sizes are compared.
    const QRectF selection = Selection(frame, QRectF(dragged).normalized());
    if (selection.isEmpty()) {
        return false;
    }

    const auto mzAt = [&](double x) { return ValueAt(x, frame.left(), frame.right(), LowMz(), HighMz()); };
    // Both ends are read before `xScale` and the limits change, because `LowMz` and `HighMz`
    // depend on them.
    const double lowMz = mzAt(selection.left());
    const double highMz = mzAt(selection.right());
    // The limits are whole numbers, so a narrow range needs a larger scale: a width of 0.03 takes
    // it from 1 to 100, where the range is 3 units wide. Zooming never lowers the scale.
    while (xScale < largestScale && xScale * std::abs(highMz - lowMz) < 1) {
        xScale *= 10;
    }
    xMin = ToAxisLimit(std::floor(xScale * lowMz));
    xMax = std::max(ToAxisLimit(std::ceil(xScale * highMz)), xMin + 1);

    const auto intensityAt = [&](double y) {
        return static_cast<int>(ValueAt(y, frame.top(), frame.bottom(), yAxisUp ? yMax : yMin, yAxisUp ? yMin : yMax));
    };
    // Pixels count downwards, so the top is `yMax` on an upright plot and `yMin` on a mirrored
    // one. Both values are needed before either limit is overwritten.
    const int atTop = intensityAt(selection.top());
    const int atBottom = intensityAt(selection.bottom());
    yMin = std::min(atTop, atBottom);
    yMax = std::max({atTop, atBottom, yMin + 1});

    zoomed = true;
    return true;
}

PlotRange GetPlotRange(const CSpectrum& spectrum, int plotOption) {
    const MassSpan span = SpanOf(spectrum);
    // With neither peaks nor a mass, the default range of 0 to 100 stands.
    return span.low == 0 && span.high == 0 ? PlotRange{.plotOption = plotOption} : RangeAround(span, plotOption, 0);
}

PlotRange GetLossPlotRange(const CSpectrum& spectrum, int plotOption, std::optional<int> referenceMass) {
    // A reference mass of 0 that is passed in is used as it is; only an absent one falls back to
    // the nominal mass.
    return RangeAround(SpanOf(spectrum), plotOption, referenceMass ? *referenceMass : spectrum.NominalMass());
}

}  // namespace zarnms
