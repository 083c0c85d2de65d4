#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "engine/library/library_kind.h"
#include "engine/operation_progress.h"

namespace zarnms::formats {
struct Spectrum;
}

namespace zarnms::engine {

/// Told of each entry that is left out, or taken without its structure: "FILE:LINE: reason"; and of each damaged
/// library beside the new one, whose registry numbers may be given again.
using WarningSink = std::function<void(const std::string& warning)>;

/// Makes a complete library of the entries of spectrum files and returns their count: numbers from 1 in file order,
/// a registry number for each spectrum without one, structures from SMILES, every index. The folder must not exist
/// or be empty, and is left as it was unless all goes well.
int BuildLibrary(const std::filesystem::path& folder, LibraryKind kind, std::span<const std::filesystem::path> files,
                 const WarningSink& warn = {}, Progress& progress = Progress::None());

/// The same from spectra in memory.
int BuildLibrary(const std::filesystem::path& folder, LibraryKind kind, std::span<const formats::Spectrum> spectra);

/// Removes a library's folder, taking it out of the list of libraries in one step first, so that a deletion cut short
/// leaves no half of a library, only a hidden folder that the next library made beside it clears away. Throws `Error`
/// and leaves the library whole when it cannot be taken out.
void DeleteLibraryFolder(const std::filesystem::path& folder);

}  // namespace zarnms::engine
