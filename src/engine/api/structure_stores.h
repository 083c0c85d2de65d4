#pragma once

#include <map>
#include <memory>

#include "engine/api/hit_entry.h"
#include "engine/structures/structure_source.h"

namespace zarnms::engine {

class EngineState;

/// The stores of structures outside the libraries: a part of `EngineState`.
struct StructureStores {
    std::shared_ptr<TemporaryStructures> temporary = std::make_shared<TemporaryStructures>();
    /// By the number in their handles, which grows with each file.
    std::map<int, std::shared_ptr<FileStructures>> openFiles;
    int lastHandle = 0;

    /// The file of a `StructureFileHandle`, or for null the one opened last. Null when it is not open.
    std::shared_ptr<FileStructures> FindFile(const void* handle) const;
};

/// The store that holds the structure which a locator names; null when there is no such structure.
std::shared_ptr<const StructureSource> FindStructureSource(EngineState& state, const EngineHitEntry& locator,
                                                           const void* fileHandle = nullptr);

/// The locator of a structure of an open library; all zero for number 0.
EngineHitEntry LibraryStructureLocator(const EngineState& state, int library, int structureNumber);

}  // namespace zarnms::engine
