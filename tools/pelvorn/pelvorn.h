#pragma once

#include <span>
#include <string>

namespace zarnms {

/// Searches libraries for every spectrum of a file and writes the table of hits. The command line is without the
/// program's name. Returns 0, 1 for a failure or 2 for wrong usage.
int PelvornMain(std::span<const std::string> arguments);

}  // namespace zarnms
