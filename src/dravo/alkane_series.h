#pragma once

#include <span>

#include "dravo/calibration.h"
#include "dravo/deconvolution.h"

namespace zarnms::dravo {

/// Finds the n-alkanes among the components of a run, by their spectra and their even spacing. Members may be
/// missing. The molecular ions give the carbon numbers, so some members must show theirs. Throws `Error` when there
/// is no such series.
Calibration CalibrateByAlkanes(std::span<const Component> components);

}  // namespace zarnms::dravo
