/*
 * Resolves a library index to an open library: one lookup does the range and null checks, and the
 * throwing form builds on it.
 */
#include "engine/api/engine_state.h"

#include "engine/api/operations.h"

namespace zarnms::engine {

Library* EngineState::FindLibrary(int index) const {
    return index >= 0 && index < std::ssize(libraries) ? libraries[static_cast<std::size_t>(index)].get() : nullptr;
}

Library& EngineState::LibraryAt(int index) const {
    if (Library* library = FindLibrary(index))
        return *library;
    throw ResultError(Result::NotFound);
}

}  // namespace zarnms::engine
