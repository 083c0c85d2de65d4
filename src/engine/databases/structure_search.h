#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/databases/structure_groups.h"
#include "engine/operation_progress.h"

// The structure-similarity search. Each function takes the folder of one library and sees it as it is now, spectra
// added since the last indexing included. A library that cannot be read throws `Error`; a cancel throws `Cancelled`.
namespace zarnms::engine {

/// The file of a library that can be searched by structure.
inline constexpr std::string_view structureVectorFile = "Cmb_U_base.sdb";

/// The dot product that marks a member of the query's homologous series; any other lies between 0 and 1.
inline constexpr float homologueDotProduct = 2;

struct StructureCandidate {
    /// Left to the caller.
    int library = 0;
    /// The spectrum's ID number.
    int id = 0;
    float distance = 0;
    float dotProduct = 0;
};

struct GroupSimilarityQuery {
    /// Otherwise the best are those with the highest dot product.
    bool sortByDistance = false;
    int capacity = 400;
    /// Only structures with as many rings, or as many separate ring systems, as the query.
    bool matchRings = false;
    bool matchClusters = false;
};

/// The spectra whose structures are most like `molecule`, best first. Without `weights` the table's own are used.
std::vector<StructureCandidate> GetSpaceGroupID(const std::filesystem::path& library, const chem::Molecule& molecule,
                                                std::span<const float> weights, const GroupSimilarityQuery& query,
                                                Progress& progress = Progress::None());

/// The spectra whose structures differ from `molecule` at most in the lengths of their CH2 chains, nearest first.
std::vector<StructureCandidate> GetHomologID(const std::filesystem::path& library, const chem::Molecule& molecule,
                                             int capacity = 400, Progress& progress = Progress::None());

/// Nothing for a spectrum without a structure. Does not throw.
[[nodiscard]] std::optional<GroupVector> GetUVectorByID(const std::filesystem::path& library, int id);

/// How many spectra a structure search can find; 0 without `structureVectorFile`. Does not throw.
int GetNumberUVectors(const std::filesystem::path& library);

}  // namespace zarnms::engine
