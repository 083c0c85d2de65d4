#pragma once

#include "shell/commands/command_id.h"

// The Librarian menu and the evaluation of hits: new and edited spectra, user libraries, the log.
namespace zarnms::cmd {

inline constexpr Command newSpectrum{82};
inline constexpr Command editSpectrum{83};
inline constexpr Command addToLibrary{84};
inline constexpr Command moveToLibrary{85};
inline constexpr Command deleteFromLibrary{86};
inline constexpr Command createLibrary{87};
inline constexpr Command deleteLibrary{88};
inline constexpr Command exportFromLibraries{89};
inline constexpr Command replaceSpectrum{90};
inline constexpr Command linkCompoundId{91};
inline constexpr Command logBestReplicate{92};
inline constexpr Command logComment{93};

}  // namespace zarnms::cmd
