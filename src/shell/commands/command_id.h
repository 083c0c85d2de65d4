#pragma once

namespace zarnms {

/// Names a command. Its values are in command.h; code that only passes commands along, binds them by a value that it
/// is given, or keeps them in a table includes this, so that adding a command rebuilds only what names commands.
enum class Command : int;

}  // namespace zarnms
