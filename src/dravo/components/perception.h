#pragma once

#include <span>
#include <vector>

#include "dravo/components/model.h"
#include "dravo/signal/ion_peaks.h"

namespace zarnms::dravo {

/// Gathers the ions that rise and fall together and makes a model of the sharpest in each group. In order of time.
std::vector<Model> PerceiveModels(const IonTraces& traces, std::span<const IonPeak> peaks, const Settings& settings);

/// Removes each model that its neighbours add up to, as that of an ion which two compounds share. Leaves the others in
/// order of time.
void RemoveRedundantModels(std::vector<Model>& models, const Settings& settings);

}  // namespace zarnms::dravo
