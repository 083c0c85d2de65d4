/*
 * Converts a locator to and from the engine's hit entry and keeps its library index in step with
 * the library list.
 */
#include "common/spectrum/spectrum_locator.h"

#include "engine/api/hit_entry.h"

namespace zarnms {

SpectrumLocator SpectrumLocator::FromEngine(const EngineHitEntry& entry) {
    return {entry.number, entry.kind, entry.library};
}

EngineHitEntry SpectrumLocator::ToEngine() const {
    return {recordNumber, kind, libraryIndex};
}

bool SpectrumLocator::OnLibraryRemoved(int removedIndex) {
    if (libraryIndex == removedIndex) {
        *this = {};
        return false;
    }
    // Removing library 2 turns 3 into 2 and leaves 1 and the negative indexes alone.
    if (libraryIndex > removedIndex) {
        --libraryIndex;
    }
    return true;
}

}  // namespace zarnms
