/*
 * Numbers the Search menu's commands, 37 to 53 except for two that the pane header holds.
 */
#pragma once

#include "shell/commands/command_id.h"

// The Search menu: library and structure searches, the other searches, and the history.
namespace zarnms::cmd {

inline constexpr Command librarySearch{37};
inline constexpr Command structureSearch{38};
// Numbers 39 and 40 are searchSelected and searchSelectedStructures, which the active pane
// handles; using them here would give one number to two commands.
inline constexpr Command searchByF10{41};
inline constexpr Command searchName{42};
inline constexpr Command searchFormula{43};
inline constexpr Command searchId{44};
inline constexpr Command searchNominalMass{45};
inline constexpr Command searchAnyPeaks{46};
inline constexpr Command searchCas{47};
inline constexpr Command searchSequential{48};
inline constexpr Command searchRegistryNumber{49};
inline constexpr Command searchExactMass{50};
inline constexpr Command searchPrecursor{51};
inline constexpr Command runOtherSearch{52};
inline constexpr Command clearHistory{53};

}  // namespace zarnms::cmd
