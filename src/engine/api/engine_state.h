#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/library/library.h"

namespace zarnms::engine {

/// What the engine keeps between operations 24 and 26.
class EngineState {
public:
    /// In the order of the program's library list, which is what a library index counts. Null for a library that
    /// could not be opened or has been deleted.
    std::vector<std::shared_ptr<Library>> libraries;
    std::filesystem::path libraryFolder;
    std::filesystem::path workFolder;

    /// Null when the index names no open library.
    Library* FindLibrary(int index) const;
    /// Throws when the index names no open library.
    Library& LibraryAt(int index) const;

    /// The state that the handlers of one subject keep between calls, made on first use. A library index may mean
    /// another library after operation 33.
    template <typename T>
    T& Part() {
        auto& part = parts[typeid(T)];
        if (!part) {
            part = std::make_shared<T>();
        }
        return *static_cast<T*>(part.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> parts;
};

}  // namespace zarnms::engine
