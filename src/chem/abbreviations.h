#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zarnms::chem {

/// A group that a drawing names by a label, such as COOH.
struct AbbreviatedGroup {
    /// Its spellings, each between blanks.
    std::string_view names;
    /// Without the bond to the rest of the structure.
    std::string_view formula;
    /// Begins with the atom that is bonded to the rest of the structure.
    std::string_view smiles;
};

std::span<const AbbreviatedGroup> AbbreviatedGroups();

/// Null for a label that names no such group.
const AbbreviatedGroup* FindAbbreviation(const std::string& label);

}  // namespace zarnms::chem
