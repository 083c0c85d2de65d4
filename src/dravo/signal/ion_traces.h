#pragma once

#include <span>
#include <vector>

#include "dravo/settings.h"
#include "dravo/signal/mass_axis.h"
#include "dravo/signal/recording.h"
#include "dravo/signal/series.h"

namespace zarnms::dravo {

struct TracePoint {
    int scan = 0;
    float intensity = 0;
    float mz = 0;
    /// The detector was saturated, so the true intensity is higher.
    bool clipped = false;
};

/// The chromatogram of one ion. It has points only for the scans that recorded the ion.
struct Trace {
    std::vector<TracePoint> points;

    std::span<const TracePoint> Within(ScanRange range) const;
    Series Intensities(ScanRange range) const;
};

/// A run as ion chromatograms.
struct IonTraces {
    /// In ascending m/z.
    std::vector<Trace> ions;
    /// For each scan, which of the `ions` it recorded.
    std::vector<std::vector<std::size_t>> ionsOfScan;
    /// How many scans of the recording were averaged into each scan here.
    int combinedScans = 1;

    ScanRange Scans() const { return {0, static_cast<int>(ionsOfScan.size()) - 1}; }
    /// The part of a range that lies within the run.
    ScanRange Clamped(ScanRange range) const;
};

IonTraces MakeIonTraces(const Recording& recording, const MassAxis& axis, int combinedScans);

}  // namespace zarnms::dravo
