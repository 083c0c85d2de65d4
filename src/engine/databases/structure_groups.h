#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chem/molecule.h"

// The structure groups that the similarity search and the substructure identification describe molecules by.
namespace zarnms::engine {

/// In the folder that holds the libraries.
inline constexpr std::string_view groupWeightsFile = "Cmb_Wts.sdb";

struct StructureGroup {
    /// At most 29 characters, none of them a blank.
    std::string name;
    std::string smarts;
    float weight = 0;
    /// Only the groups that the substructure identification reports have one. They come first.
    std::string description;
};

struct GroupCount {
    std::uint16_t group = 0;
    std::uint16_t count = 0;

    bool operator==(const GroupCount&) const = default;
};

/// The groups that occur in a molecule, in the order of the table.
using GroupVector = std::vector<GroupCount>;

std::span<const StructureGroup> StructureGroups();
int GetNumGroups();

/// One weight for each group, 0 to 1: that of the weights file or, where it is missing or silent, the table's own.
std::vector<float> GetWeights(const std::filesystem::path& weightsFile);
/// Writes the table's own weights as a text for the user to edit.
void WriteDefaultWeights(const std::filesystem::path& weightsFile);

/// Empty for a glycan. Thread-safe.
GroupVector CalculateUVector(const chem::Molecule& molecule);

}  // namespace zarnms::engine
