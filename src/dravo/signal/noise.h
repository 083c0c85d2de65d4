#pragma once

#include <vector>

#include "dravo/signal/ion_traces.h"

namespace zarnms::dravo {

/// The noise of a run, measured on the stretches of its traces that hold no peak. Ions are counted, so the variance of
/// an intensity grows in proportion to it.
class Noise {
public:
    explicit Noise(const IonTraces& traces);

    /// The instrument recorded no intensity below this, so an absent point is anything up to it.
    double Threshold() const { return threshold; }
    double Variance(std::size_t ion, double intensity) const;

private:
    double threshold;
    /// For each ion, the variance for each unit of intensity.
    std::vector<double> factors;
};

}  // namespace zarnms::dravo
