#pragma once

#include <vector>

#include "dravo/signal/recording.h"

namespace zarnms::dravo {

/// How finely accurate masses are told apart.
struct MassResolution {
    /// Ions closer than m/z divided by this are one.
    double resolvingPower = 20'000;
    /// So are ions closer than this.
    double leastDifference = 0.0001;
};

/// Divides the m/z range into channels, each of which becomes one ion chromatogram.
class MassAxis {
public:
    /// One channel for each whole mass.
    MassAxis() = default;
    /// A channel around each accurate mass that recurs in the run. When the run's masses scatter more than the
    /// resolution allows, the channels are wider; for a run of unit resolution they are the whole masses.
    MassAxis(const Recording& recording, const MassResolution& resolution);

    bool IsAccurate() const { return !borders.empty(); }
    /// Rises with m/z. On an axis of whole masses it is the mass.
    int ChannelOf(double mz) const;

private:
    std::vector<double> borders;
};

}  // namespace zarnms::dravo
