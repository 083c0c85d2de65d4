#pragma once

#include "formats/run_scan.h"

namespace zarnms::formats {

/// Sorts the points by m/z, turns each peak of a profile into one point, and drops the points without intensity.
/// Files mislabel their scans, so the points themselves tell whether they are a profile.
void ReduceToCentroids(Scan& scan);

}  // namespace zarnms::formats
