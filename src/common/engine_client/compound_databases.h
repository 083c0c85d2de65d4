#pragma once

#include <optional>
#include <vector>

#include "engine/databases/key_equivalents.h"
#include "engine/databases/retention_database.h"

namespace zarnms {

class CLibraryList;
struct StructureKeyOptions;

/// The small databases about compounds that come with the libraries. Any of them may be missing.
struct CompoundDatabases {
    static CompoundDatabases Open(const CLibraryList& libraries);

    /// The structure numbers of the other compounds that the options count as the same.
    std::vector<std::uint32_t> Equivalents(std::int32_t structureNumber, const StructureKeyOptions& options) const;

    std::optional<engine::RetentionDatabase> retention;
    std::optional<engine::KeyEquivalents> keys;
    std::optional<engine::KeyEquivalents> keysWithDerivatives;
};

}  // namespace zarnms
