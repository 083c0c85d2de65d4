#pragma once

#include <string>
#include <string_view>

#include "formats/run_scan.h"

// The MGF file, in which the MS/MS spectra of a run are handed on. `SpectrumFile` reads it.
namespace zarnms::formats {

inline constexpr std::string_view mgfBeginLine = "BEGIN IONS";
inline constexpr std::string_view mgfEndLine = "END IONS";

/// One entry, for a scan with a precursor.
std::string ToMgf(const Scan& scan);

}  // namespace zarnms::formats
