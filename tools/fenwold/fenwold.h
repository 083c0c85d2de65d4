#pragma once

#include <span>
#include <string>

namespace zarnms {

/// Carries out a command line, given without the program's name. Returns 0, 1 for a failure or 2 for wrong usage.
int RunFenwold(std::span<const std::string> arguments);

}  // namespace zarnms
