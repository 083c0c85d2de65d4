#pragma once

#include "engine/constraints/mass_window.h"

namespace zarnms::chem {
class Formula;
}

namespace zarnms::engine {

/// Whether some of the formula's atoms add up to this nominal mass and to an exact mass in the window.
bool HasFragment(const chem::Formula& formula, int nominalMass, const MassWindow& window);

}  // namespace zarnms::engine
