#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zarnms::engine {

/// The literature that a spectrum's comment refers to: the TAB-separated records of the library's "references.txt"
/// whose first field, the data set, the comment names. A library need not have that file.
std::vector<std::string> FindReferences(const std::filesystem::path& libraryFolder, std::string_view comment);

}  // namespace zarnms::engine
