#pragma once

#include "shell/commands/command_id.h"

// The View menu's commands of the hit lists and the search windows.
namespace zarnms::cmd {

inline constexpr Command replicates{54};
inline constexpr Command closeAllReplicates{55};
inline constexpr Command bestMatchingOnly{56};
inline constexpr Command hitListFilter{57};
inline constexpr Command viewSearchOptions{58};
inline constexpr Command comparePane{59};
inline constexpr Command derivativePrecursor{60};
inline constexpr Command showStructure{62};
inline constexpr Command showDatabases{63};

}  // namespace zarnms::cmd
