#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zarnms {

/// Gives the first "MS:" accession of each cvParam within a referenceableParamGroup the value `accession`. The text is
/// not parsed as XML, and all else stays as it is. Returns whether anything has changed.
[[nodiscard]] bool ReplaceGroupAccessions(std::string& mzml, std::string_view accession);

/// The command line is without the program's name. Returns the exit code (docs/console-programs.md).
int MzmlscanMain(std::span<const std::string> arguments);

}  // namespace zarnms
