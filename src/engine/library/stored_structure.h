#pragma once

#include <string>

namespace zarnms::engine {

/// A structure as a library keeps it.
struct StoredStructure {
    /// Those of the first spectrum that had it.
    std::string name;
    std::string comment;
    /// For `chem::ReadMolText`.
    std::string molBlock;
};

}  // namespace zarnms::engine
