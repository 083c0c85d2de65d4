#pragma once

#include "common/libraries/search_kind.h"

namespace zarnms {

class SharedState;

/// Runs the options sheet of a search by spectrum, formula, nominal mass, peaks, exact mass or precursor, or of the
/// sequential search. True when the user confirmed it: the engine then has the new options and library order.
bool EditSearchOptions(SharedState& workbench, SearchKind kind);

}  // namespace zarnms
