/*
 * Works out the shape and the groups of each structure once and keeps them in an index, so that a
 * search reads rows instead of molecules. A build takes over the rows already saved and describes
 * only the structures after them; opening the vectors does the same in memory for those that the
 * index lacks. A row does not hold its structure's number, so rows must follow the numbers without
 * a gap, row 0 being structure 1. The groups of all structures lie end to end, and a list of ends
 * tells them apart.
 */
#include "engine/databases/structure_index.h"

#include <algorithm>
#include <utility>

#include "base/hash.h"
#include "base/parallel.h"
#include "chem/molecule_text.h"
#include "chem/skeleton.h"
#include "engine/databases/structure_search.h"
#include "engine/library/library.h"

namespace zarnms::engine {

namespace {

// The positions of the sections in the file, which must match the order in which `BuildVectors`
// adds them.
enum Section { Shapes, Ends, GroupCounts };

/// Of the structures from `first` on.
StructureVectors::Rows Describe(const Library& library, int first, Progress& progress) {
    constexpr std::size_t batchSize = 512;
    // With 10 structures, starting at 4 leaves 7 and starting at 11 leaves none; a start still
    // further on is held at 0 too.
    const std::size_t total = std::max(0, library.StructureCount() - first + 1);
    // The shapes get their full size beforehand, so that the parallel workers can each write to
    // their own place without a lock.
    StructureVectors::Rows rows{std::vector<StructureShape>(total)};
    for (std::size_t done = 0; done < total; done += batchSize) {
        progress.Advance(done, total);
        std::vector<GroupVector> batch(std::min(batchSize, total - done));
        ParallelFor(batch.size(), [&](std::size_t i) {
            const chem::Molecule molecule = ReadMolecule(library, first + static_cast<int>(done + i));
            batch[i] = CalculateUVector(molecule);
            rows.shapes[done + i] = ShapeOf(molecule);
        });
        // The groups vary in number, so they are appended after the parallel part, in the order of
        // the structures. Structures with 2, 0 and 3 groups get the ends 2, 2 and 5.
        for (const GroupVector& groups : batch) {
            rows.groups.insert(rows.groups.end(), groups.begin(), groups.end());
            rows.ends.push_back(static_cast<std::uint32_t>(rows.groups.size()));
        }
    }
    return rows;
}

/// Structures never change once stored, so the rows of those that the saved file describes are taken over, and only
/// the structures added since are worked out: adding one to a large library costs a look at one.
StructureVectors::Rows SavedRows(const Library& library) {
    // An empty result is no failure: the caller then describes the library from its first
    // structure.
    const auto saved = library.SavedIndex(structureVectorIndex);
    if (!saved)
        return {};
    try {
        const auto shapes = saved->Section<StructureShape>(Shapes);
        const auto ends = saved->Section<std::uint32_t>(Ends);
        const auto groups = saved->Section<GroupCount>(GroupCounts);
        // A file of more structures than the store holds describes another state of it.
        if (std::ssize(shapes) > library.StructureCount() || ends.size() != shapes.size() ||
            (!ends.empty() && ends.back() != groups.size()))
            return {};
        return {{shapes.begin(), shapes.end()}, {ends.begin(), ends.end()}, {groups.begin(), groups.end()}};
    } catch (const Error&) {
        return {};  // A damaged file is described anew.
    }
}

void BuildVectors(const Library& library, IndexWriter& writer, Progress& progress) {
    StructureVectors::Rows rows = SavedRows(library);
    const StructureVectors::Rows added = Describe(library, static_cast<int>(rows.shapes.size()) + 1, progress);
    // The added ends count from 0 and must move behind the saved groups: with 5 saved, the ends 2
    // and 3 become 7 and 8. The size has to be taken before the added groups are appended.
    const auto offset = static_cast<std::uint32_t>(rows.groups.size());
    rows.shapes.insert(rows.shapes.end(), added.shapes.begin(), added.shapes.end());
    for (const std::uint32_t end : added.ends)
        rows.ends.push_back(offset + end);
    rows.groups.insert(rows.groups.end(), added.groups.begin(), added.groups.end());
    writer.Add(std::move(rows.shapes));
    writer.Add(std::move(rows.ends));
    writer.Add(std::move(rows.groups));
}

std::span<const GroupCount> Row(std::span<const std::uint32_t> ends, std::span<const GroupCount> groups,
                                std::size_t row) {
    // With the ends 2, 2 and 5, row 1 is empty and row 2 has the three entries from position 2 on.
    const std::size_t begin = row == 0 ? 0 : ends[row - 1];
    return groups.subspan(begin, ends[row] - begin);
}

/// An end for each structure.
bool FitsVectors(const IndexShape& shape) {
    return shape.sections.size() == 3 && shape.Rows<std::uint32_t>(Ends) == shape.Rows<StructureShape>(Shapes);
}

/// The groups of the structures follow each other to the end of their section, and are groups of the table.
RowCheck VectorRows(std::size_t section) {
    switch (section) {
        case Ends:
            // `first` is the number of the first row passed in, so that the last row of the
            // section can be recognised. Ends that fell or went past the groups would make `Row`
            // cut out a range that does not exist, and a last end short of the groups would
            // misplace rows appended later.
            return {sizeof(std::uint32_t), [](const IndexShape& shape, std::string_view rows, std::size_t first) {
                        const auto ends = SectionAs<std::uint32_t>(rows);
                        const std::size_t groups = shape.Rows<GroupCount>(GroupCounts);
                        // In an empty section this wraps around, but the loop that uses it does
                        // not run then.
                        const std::size_t last = shape.Rows<std::uint32_t>(Ends) - 1;
                        for (std::size_t i = 0; i < ends.size(); ++i) {
                            if (ends[i] > groups || (i > 0 && ends[i] < ends[i - 1]) ||
                                (first + i == last && ends[i] != groups))
                                return false;
                        }
                        return true;
                    }};
        case GroupCounts:
            // The search uses these numbers as indexes into its weights and coordinates, which
            // have one place for each group of the table.
            return {sizeof(GroupCount), [](const IndexShape&, std::string_view rows, std::size_t) {
                        return std::ranges::all_of(SectionAs<GroupCount>(rows), [](const GroupCount& entry) {
                            return std::cmp_less(entry.group, GetNumGroups());
                        });
                    }};
        default: return {};
    }
}

}  // namespace

const IndexDefinition structureVectorIndex{
    .name = structureVectorFile, .version = 2, .build = BuildVectors, .fits = FitsVectors, .rows = VectorRows};

StructureShape ShapeOf(const chem::Molecule& molecule) {
    const chem::Rings rings = chem::FindRings(molecule);
    // The hash is saved and later compared with that of a query, so it has to come out the same in
    // every run. It is taken from the shortest homologue, so that the length of a chain does not
    // matter.
    return {StableHash(chem::CanonicalSmiles(chem::ShortestHomologue(molecule))),
            static_cast<std::uint32_t>(rings.count), static_cast<std::uint32_t>(rings.systems)};
}

chem::Molecule ReadMolecule(const Library& library, int structureNumber) {
    const std::optional<StoredStructure> stored = library.ReadStructure(structureNumber);
    try {
        // An unreadable structure still gets a row, that of an empty molecule; without it, all
        // later structures would move to the wrong number.
        return stored ? chem::ReadMolText(stored->molBlock) : chem::Molecule{};
    } catch (const Error&) {
        return {};
    }
}

// The order of the members matters: `indexed` looks into `index`, which the shared pointer keeps
// alive, and `added` starts after the last indexed structure.
StructureVectors::StructureVectors(const Library& library, Progress& progress)
    : index(library.OpenIndex(structureVectorIndex, progress)),
      indexed(index->Section<StructureShape>(Shapes)),
      added(Describe(library, static_cast<int>(indexed.size()) + 1, progress)) {}

// The number must lie between 1 and `Count()`, which is not checked here. With 100 indexed
// structures, number 101 is row 0 of the added ones.
std::span<const GroupCount> StructureVectors::Groups(int structureNumber) const {
    const std::size_t row = structureNumber - 1;
    if (row >= indexed.size())
        return Row(added.ends, added.groups, row - indexed.size());
    return Row(index->Section<std::uint32_t>(Ends), index->Section<GroupCount>(GroupCounts), row);
}

const StructureShape& StructureVectors::Shape(int structureNumber) const {
    const std::size_t row = structureNumber - 1;
    return row < indexed.size() ? indexed[row] : added.shapes[row - indexed.size()];
}

bool UpdateStructureIndex(const Library& library, Progress& progress) {
    if (library.Kind() == LibraryKind::Replicates || !library.CanSaveIndexes())
        return false;
    if (library.HasIndex(structureVectorIndex)) {
        const auto index = library.OpenIndex(structureVectorIndex, progress);
        // Comparing the counts is enough, as a stored structure does not change and an index can
        // only lack those at the end.
        if (std::ssize(index->Section<StructureShape>(Shapes)) == library.StructureCount())
            return false;
    }
    library.BuildIndex(structureVectorIndex, progress);
    return true;
}

}  // namespace zarnms::engine
