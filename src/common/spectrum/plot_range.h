#pragma once

#include <QRect>

#include <optional>

namespace zarnms {

class CSpectrum;

/// The axis ranges of one drawn spectrum.
struct PlotRange {
    static constexpr int noPlotOption = -1;
    static constexpr int fullIntensity = 1000;

    /// The m/z range, multiplied by `xScale`.
    int xMin = 0;
    int xMax = 100;
    /// In thousandths of the base peak.
    int yMin = 0;
    int yMax = fullIntensity;
    bool zoomed = false;
    /// A power of ten, up to 10000.
    int xScale = 1;
    /// Passed through to the plot.
    int plotOption = noPlotOption;
    /// The mass that a neutral-loss axis is measured from; 0 for an ordinary axis.
    int referenceMass = 0;

    double LowMz() const { return static_cast<double>(xMin) / xScale; }
    double HighMz() const { return static_cast<double>(xMax) / xScale; }

    /// Narrows the range to the part of the plot that was dragged over; a flat drag zooms m/z alone and a narrow one
    /// intensity alone. The edges of a rectangle are x and x + width. `yAxisUp` is false for a mirrored plot.
    /// False, with nothing changed, for a mere click or a drag outside the plot.
    bool ZoomTo(const QRect& plot, const QRect& dragged, bool yAxisUp);

    bool operator==(const PlotRange&) const = default;
};

/// The range, in whole tens, that shows every peak and the molecular or precursor ion.
PlotRange GetPlotRange(const CSpectrum& spectrum, int plotOption = PlotRange::noPlotOption);

/// The same on an axis of losses from `referenceMass`, by default the spectrum's nominal mass.
PlotRange GetLossPlotRange(const CSpectrum& spectrum, int plotOption = PlotRange::noPlotOption,
                           std::optional<int> referenceMass = {});

}  // namespace zarnms
