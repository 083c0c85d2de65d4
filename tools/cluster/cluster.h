#pragma once

#include <span>
#include <string>

namespace zarnms {

/// Carries out a command line, given without the program's name, and returns the exit code. `--help` lists both.
int RunCluster(std::span<const std::string> arguments);

}  // namespace zarnms
