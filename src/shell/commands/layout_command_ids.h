#pragma once

#include "shell/commands/command_id.h"

// The Window menu: how a window arranges its panes.
namespace zarnms::cmd {

inline constexpr Command defaultLayout{119};
inline constexpr Command changeLayout{120};

}  // namespace zarnms::cmd
