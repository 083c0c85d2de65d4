#pragma once

#include "engine/constraints/constraints.h"

namespace zarnms {
struct EngineConstraintBlock;
}

namespace zarnms::engine {

/// What the block asks for; nothing when it is null. Throws `Error` for an unknown element or peak type, or a text that
/// breaks its grammar.
Constraints ReadConstraintBlock(const EngineConstraintBlock* block);

/// From two of the engine's integer mass values.
MassWindow ReadMassWindow(std::int32_t low, std::int32_t high);

}  // namespace zarnms::engine
