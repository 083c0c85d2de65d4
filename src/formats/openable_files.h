#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarnms::formats {

/// A kind of file that the Open dialog offers. No extensions: every file.
struct OpenableKind {
    std::string title;
    std::span<const std::string_view> extensions;
};

/// What the Open dialog offers. A stored choice is a position in this list, so the kinds that the program has always
/// offered come first in their order, then every file, then the formats that it has learnt to read since.
std::vector<OpenableKind> OpenableKinds();

/// Structure files: MOL, SDF and KCF, by their extension in any case.
bool IsStructureFile(const std::filesystem::path& path);

}  // namespace zarnms::formats
