#pragma once

#include <span>

#include "common/options/program_mode.h"
#include "shell/commands/chromatogram_command_ids.h"
#include "shell/commands/file_command_ids.h"
#include "shell/commands/help_command_ids.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/librarian_command_ids.h"
#include "shell/commands/options_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/commands/tools_command_ids.h"
#include "shell/commands/view_command_ids.h"

namespace zarnms {

// Each area's commands are constants in `cmd`, in a header of their own, so that a file names only the commands of its
// area and a new command rebuilds its area's users, the table and the menus, not every user of the others. This header
// gathers them all for the table and the menus. A command's number is a name and nothing more: the numbers run from 0
// without a gap, so a new command takes the one after the highest, and the table refuses a gap or a number taken
// twice.

/// The program modes in which a command is offered. `Ei` leaves out Tandem mode, `Tandem` leaves out EI mode, and
/// `Known` leaves out only the modes of a hand-edited profile, which otherwise get the commands of Any mode, Select
/// Spectrum Type among them.
enum class Modes { All, Known, Ei, Tandem };

/// How a command presents itself. What it does is bound by those who handle it.
struct CommandInfo {
    Command command;
    const char* text;
    /// For the status bar and tool tips.
    const char* prompt;
    const char* icon = nullptr;
    const char* shortcut = nullptr;
    Modes modes = Modes::All;

    bool IsOfferedIn(ProgramMode mode) const;
};

std::span<const CommandInfo> AllCommands();

}  // namespace zarnms
