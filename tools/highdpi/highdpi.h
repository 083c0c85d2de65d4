#pragma once

#include <span>
#include <string>

#include "highdpi/operating_system.h"

namespace zarnms {

/// Marks a program for the high-DPI scaling of Windows 10. The command line is without the installer's name. Returns
/// the exit code (docs/console-programs.md).
int HighDpiMain(std::span<const std::string> arguments, highdpi::OperatingSystem& system);

}  // namespace zarnms
