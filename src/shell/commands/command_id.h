#pragma once

namespace zarnms {

/// Names a command. The commands themselves are constants in `cmd`, one header for each area
/// (`shell/commands/*_command_ids.h`); code that only passes commands along, binds them by a value that it is given, or
/// keeps them in a table includes this alone.
enum class Command : int;

}  // namespace zarnms
