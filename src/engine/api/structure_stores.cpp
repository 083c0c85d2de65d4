/*
 * Finds the store behind a structure locator and makes locators for library structures. The
 * locator's kind picks the store, and its number must then exist there, so callers get either a
 * usable source or null.
 */
#include "engine/api/structure_stores.h"

#include "engine/api/engine_state.h"
#include "engine/api/result_blocks.h"

namespace zarnms::engine {

std::shared_ptr<FileStructures> StructureStores::FindFile(const void* handle) const {
    // Handle numbers grow, so the last entry of the ordered map is the newest file.
    if (handle == nullptr)
        return openFiles.empty() ? nullptr : openFiles.rbegin()->second;
    const auto found = openFiles.find(static_cast<const StructureFileHandle*>(handle)->number);
    return found == openFiles.end() ? nullptr : found->second;
}

std::shared_ptr<const StructureSource> FindStructureSource(EngineState& state, const EngineHitEntry& locator,
                                                           const void* fileHandle) {
    std::shared_ptr<const StructureSource> source;
    const Library* library = state.FindLibrary(locator.library);
    if (locator.kind == storeCode::temporary || locator.kind == storeCode::scratch)
        source = state.Part<StructureStores>().temporary;
    else if (locator.kind == storeCode::openFile)
        source = state.Part<StructureStores>().FindFile(fileHandle);
    else if (library != nullptr && (locator.kind == storeCode::mainLibrary || locator.kind == storeCode::userLibrary))
        source = std::make_shared<LibraryStructures>(*library);
    // Structures are numbered from 1. An unknown kind, a closed file and a number beyond the count
    // all end in null.
    return source && locator.number >= 1 && locator.number <= source->Count() ? source : nullptr;
}

EngineHitEntry LibraryStructureLocator(const EngineState& state, int library, int structureNumber) {
    // Returns before the library is looked up, so its index does not matter for number 0.
    if (structureNumber == 0)
        return {};
    return {structureNumber,
            IsReferenceKind(state.LibraryAt(library).Kind()) ? storeCode::mainLibrary : storeCode::userLibrary,
            static_cast<std::int8_t>(library)};
}

}  // namespace zarnms::engine
