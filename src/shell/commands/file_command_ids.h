#pragma once

#include "shell/commands/command_id.h"

// The File menu's commands of the program as a whole: open, configurations, the program mode and the caller, exit.
namespace zarnms::cmd {

inline constexpr Command open{0};
inline constexpr Command printReport{4};
inline constexpr Command printAutoReport{5};
inline constexpr Command saveConfiguration{6};
inline constexpr Command restoreConfiguration{7};
inline constexpr Command selectSpectrumType{8};
inline constexpr Command switchToCaller{9};
inline constexpr Command exit{10};

}  // namespace zarnms::cmd
