#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chem/molecule.h"

namespace zarnms::chem {

/// A list of substructure groups, compiled once. One matcher may serve several threads.
class GroupMatcher {
public:
    /// Throws `Error` for a pattern that is not SMARTS.
    explicit GroupMatcher(const std::vector<std::string>& smarts);
    ~GroupMatcher();

    /// For each group, on how many different sets of atoms it occurs, counted up to `limit`. All 0 for a glycan.
    std::vector<int> Count(const Molecule& molecule, int limit = 255) const;

private:
    struct Patterns;
    std::unique_ptr<const Patterns> patterns;
};

}  // namespace zarnms::chem
