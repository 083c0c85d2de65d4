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

/// Structure files whose records may also carry spectra: SD files, by any of their extensions.
bool CarriesSpectra(const std::filesystem::path& path);

/// The format that a file of this name is opened as: "MOL" and "KCF" for those structure files, else the name of a
/// spectrum format, "MSP" for a name that none claims, as the import reads text spectra under any other name.
std::string_view FormatNamedBy(const std::filesystem::path& path);

}  // namespace zarnms::formats
