#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/databases/structure_groups.h"
#include "engine/library/index.h"
#include "engine/operation_progress.h"

namespace zarnms::engine {

/// What the similarity search asks of a structure besides its groups.
struct StructureShape {
    /// Equal within a homologous series.
    std::uint64_t series = 0;
    std::uint32_t rings = 0;
    std::uint32_t ringSystems = 0;
};

StructureShape ShapeOf(const chem::Molecule& molecule);

/// The structure with that number, or an empty molecule when it cannot be read.
chem::Molecule ReadMolecule(const Library& library, int structureNumber);

/// The file `structureVectorFile`.
extern const IndexDefinition structureVectorIndex;

/// The groups and the shape of every structure of a library, by structure number. Structures never change, so the
/// index only ever lacks the newest, and those are worked out here.
class StructureVectors {
public:
    explicit StructureVectors(const Library& library, Progress& progress = Progress::None());

    int Count() const { return static_cast<int>(indexed.size() + added.shapes.size()); }
    std::span<const GroupCount> Groups(int structureNumber) const;
    const StructureShape& Shape(int structureNumber) const;

    /// The sections of the index. The groups of row i end at `ends[i]`.
    struct Rows {
        std::vector<StructureShape> shapes;
        std::vector<std::uint32_t> ends;
        std::vector<GroupCount> groups;
    };

private:
    std::shared_ptr<const Index> index;
    std::span<const StructureShape> indexed;
    Rows added;
};

/// Builds the library's structure index if it is missing or behind, and tells whether it did. A replicates library has
/// none, and one that cannot be written is left alone.
bool UpdateStructureIndex(const Library& library, Progress& progress = Progress::None());

}  // namespace zarnms::engine
