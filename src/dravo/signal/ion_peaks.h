#pragma once

#include <vector>

#include "dravo/signal/noise.h"
#include "dravo/signal/peak_shape.h"

namespace zarnms::dravo {

/// A maximum of one ion's chromatogram.
struct IonPeak {
    std::size_t ion = 0;
    PeakShape shape;
    /// How far it rises above the valleys on both sides, in standard deviations of the noise.
    double signal = 0;
    bool clipped = false;
};

/// The maxima that stand out of the noise, in order of their apexes.
std::vector<IonPeak> FindIonPeaks(const IonTraces& traces, const Noise& noise, const Settings& settings);

/// The width at half height that the run's strong peaks have, in scans; 0 without peaks.
double TypicalWidth(std::vector<IonPeak> peaks);

}  // namespace zarnms::dravo
