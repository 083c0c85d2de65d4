/*
 * Numbers the commands of the Chromatogram area as one unbroken block, 105 to 118, so that views
 * can bind them and menus list them by name.
 */
#pragma once

#include "shell/commands/command_id.h"

// The Chromatogram window: analysing runs, their results, and what its plot shows.
namespace zarnms::cmd {

inline constexpr Command analyzeEi{105};
inline constexpr Command analyzeEiHiRes{106};
inline constexpr Command analyzeTandem{107};
inline constexpr Command analyzePeptide{108};
inline constexpr Command reopenEiResults{109};
inline constexpr Command reopenTandemResults{110};
inline constexpr Command reopenPeptideResults{111};
inline constexpr Command deleteEiResults{112};
inline constexpr Command deleteTandemResults{113};
inline constexpr Command runOptions{114};
// The plot's own commands start here; the ones above concern runs, their results and their
// options.
inline constexpr Command showSelected{115};
inline constexpr Command showAll{116};
inline constexpr Command undoZoom{117};
inline constexpr Command redoZoom{118};

}  // namespace zarnms::cmd
