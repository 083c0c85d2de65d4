#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/library/library_kind.h"

namespace zarnms::engine {

struct LibraryInfo {
    /// The name of the folder, in its own case.
    std::string name;
    std::filesystem::path folder;
    LibraryKind kind = LibraryKind::User;
    /// Why the library cannot be used; empty for a sound one.
    std::string damage;

    bool IsDamaged() const { return !damage.empty(); }
};

/// The libraries directly under `libraryFolder`: main, then replicates, then the others, each group by name. Other
/// folders are ignored. The damaged libraries are described in `warningsFile` (if one is named), which is removed when
/// there are none. Does not throw.
std::vector<LibraryInfo> GetLibraryInfo(const std::filesystem::path& libraryFolder,
                                        const std::filesystem::path& warningsFile = {});

}  // namespace zarnms::engine
