#pragma once

#include "shell/commands/menu.h"

namespace zarnms {

/// The menu bar of every window and mode: each shows the commands that it offers.
const Menu& MainMenu();

const Menu& MainToolBar();

}  // namespace zarnms
