#pragma once

#include <span>

#include "dravo/signal/ion_peaks.h"

// A scanning instrument measures its masses one after the other, so the ions of a compound seem to peak at different
// times. The skew is by how many scans the highest mass is measured after the lowest.
namespace zarnms::dravo {

/// The skew that the run's strong peaks show in that direction: 0 when they show none, or the opposite. A run with too
/// few peaks to tell is taken to spend nearly all its time scanning.
double MeasureSkew(const IonTraces& traces, std::span<const IonPeak> peaks, ScanDirection direction);

/// Shifts each trace to the moment at which the main ions are measured, which thus stay almost as they were recorded.
void RemoveSkew(IonTraces& traces, double skew);

}  // namespace zarnms::dravo
