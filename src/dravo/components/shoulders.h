#pragma once

#include <vector>

#include "dravo/components/model.h"

namespace zarnms::dravo {

/// Gives each shoulder a model of its own. An isomer on the flank of a larger one has no maximum in any ion, but it
/// halts the fall of the profile, which a tail never does. Leaves the models in order of time.
void SplitOffShoulders(std::vector<Model>& models, double typicalWidth);

}  // namespace zarnms::dravo
