#pragma once

#include <filesystem>
#include <string>

namespace zarnms::formats {

/// The name that the result files of a GC-MS run share: "run7" for "run7.cdf" and for "run7.D/DATA.MS".
std::string ResultNameFromInput(const std::filesystem::path& input);

/// The same for an LC-MS/MS run: the file's name up to its first dot or, for a tdf file, that of its folder.
std::string TandemResultName(const std::filesystem::path& input);

}  // namespace zarnms::formats
