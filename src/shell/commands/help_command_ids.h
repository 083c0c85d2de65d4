/*
 * Numbers the Help menu's commands, 121 to 127, for the command table, the menus and whoever binds
 * them.
 */
#pragma once

#include "shell/commands/command_id.h"

// The Help menu.
namespace zarnms::cmd {

inline constexpr Command helpTopics{121};
inline constexpr Command contextHelp{122};
inline constexpr Command tipsEi{123};
inline constexpr Command tipsTandem{124};
inline constexpr Command website{125};
inline constexpr Command downloadLibraries{126};
inline constexpr Command about{127};

}  // namespace zarnms::cmd
