#pragma once

#include "dravo/signal/series.h"

namespace zarnms::dravo {

/// The dimensions of one maximum of a series. Positions and widths are in scans.
struct PeakShape {
    /// The highest scan.
    int top = 0;
    /// The centre of the upper part, between scans.
    double apex = 0;
    /// From foot to foot; a foot may be the valley before the next peak.
    ScanRange extent;
    /// The level of the lower foot.
    double base = 0;
    double height = 0;
    /// At half height. A side that ends above that is taken to mirror the other.
    double width = 0;
};

/// Measures the maximum at `top`, looking no further than `limits`.
PeakShape MeasurePeak(const Series& series, int top, ScanRange limits);

/// The centre of the part of a peak that lies above `level`.
double Summit(const Series& series, const PeakShape& peak, double level);

}  // namespace zarnms::dravo
