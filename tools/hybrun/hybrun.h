#pragma once

#include <span>
#include <string>

namespace zarnms {

/// Adds the best hybrid hit of each spectrum to a result table. The command line is without the program's name.
/// Returns the exit code (docs/console-programs.md).
int HybrunMain(std::span<const std::string> arguments);

}  // namespace zarnms
