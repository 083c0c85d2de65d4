/*
 * Numbers the Options menu's commands: 94 to 104 without 98, which is setAnchors in the pane
 * header, and 128.
 */
#pragma once

#include "shell/commands/command_id.h"

// The Options menu: the dialogs of the program's settings.
namespace zarnms::cmd {

inline constexpr Command searchOptions{94};
inline constexpr Command matchRings{95};
inline constexpr Command replicateOptions{96};
inline constexpr Command mzRange{97};
inline constexpr Command compareMode{99};
inline constexpr Command importOptions{100};
inline constexpr Command commentFieldDisplay{101};
inline constexpr Command dizuOptions{102};
inline constexpr Command webSearchOptions{103};
inline constexpr Command sosOptions{104};
// Stands apart because 105 to 127 belong to the Chromatogram, Window and Help areas.
inline constexpr Command setSearchConstraints{128};

}  // namespace zarnms::cmd
