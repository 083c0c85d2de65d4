/*
 * Builds and queries a library index that brings a compound and its derivatives together under one
 * hash. Each structure is freed of its derivative groups, written as canonical SMILES and hashed;
 * the build stores an entry for each spectrum that has such a hash, sorted by it. A lookup hashes
 * the given molecule in the same way and finds its run of entries by binary search, then computes
 * the hashes of the spectra added since and takes those that match.
 */
#include "engine/structures/derivative_index.h"

#include <algorithm>

#include "base/hash.h"
#include "base/parallel.h"
#include "chem/molecule_text.h"
#include "engine/library/library.h"
#include "engine/structures/derivatives.h"

namespace zarnms::engine {
namespace {

constexpr std::size_t structuresPerBatch = 2048;

// Written to the index as it lies in memory, 16 bytes without padding, so a change of layout
// changes the stored format.
struct Entry {
    /// A hash of the underivatised constitution; 0 when there is none to go by.
    std::uint64_t family = 0;
    std::int32_t number = 0;
    std::int32_t isDerivative = 0;
};

// The number stays 0 here; the build fills in that of a spectrum.
Entry EntryOf(const chem::Molecule& molecule) {
    const auto precursor = FindDerivativePrecursor(molecule);
    const std::string smiles = chem::CanonicalSmiles(precursor ? precursor->molecule : molecule);
    return {smiles.empty() ? 0 : StableHash(smiles), 0, precursor.has_value()};
}

Entry EntryOf(const Library& library, int structureNumber) {
    try {
        const auto structure = library.ReadStructure(structureNumber);
        return structure ? EntryOf(chem::ReadMolText(structure->molBlock)) : Entry{};
    } catch (const Error&) {
        // A structure that makes no chemical sense belongs to no family.
        return {};
    }
}

/// In the order of the families, each entry of a spectrum of the library.
bool AreSoundEntries(const IndexShape& shape, std::string_view rows, std::size_t) {
    const auto entries = SectionAs<Entry>(rows);
    // The binary search in FindDerivativeFamily relies on the sorting, and Build writes no entry
    // of family 0.
    return std::ranges::all_of(entries,
                               [&](const Entry& entry) {
                                   return entry.family != 0 && entry.number >= 1 &&
                                          entry.number <= shape.highestNumber &&
                                          (entry.isDerivative == 0 || entry.isDerivative == 1);
                               }) &&
           std::ranges::is_sorted(entries, {}, &Entry::family);
}

RowCheck EntryRows(std::size_t) {
    return {sizeof(Entry), AreSoundEntries};
}

bool HasOneSection(const IndexShape& shape) {
    return shape.sections.size() == 1;
}

void Build(const Library& library, IndexWriter& writer, Progress& progress) {
    // The extra slot lets structure numbers, which start at 1, serve as indexes. Slot 0 keeps
    // family 0, so a spectrum whose structure number is 0 gets no entry.
    std::vector<Entry> ofStructure(static_cast<std::size_t>(library.StructureCount()) + 1);
    // For 5000 structures the batches start at 1, 2049 and 4097, the last with 904. Each task
    // writes its own slot alone, so the tasks need no lock.
    for (std::size_t first = 1; first < ofStructure.size(); first += structuresPerBatch) {
        progress.Advance(first, ofStructure.size());
        ParallelFor(std::min(structuresPerBatch, ofStructure.size() - first),
                    [&](std::size_t i) { ofStructure[first + i] = EntryOf(library, static_cast<int>(first + i)); });
    }
    std::vector<Entry> entries;
    for (const Summary& row : library.Catalogue()) {
        Entry entry = ofStructure.at(static_cast<std::size_t>(row.structure));
        entry.number = row.number;
        if (entry.family != 0)
            entries.push_back(entry);
    }
    std::ranges::stable_sort(entries, {}, &Entry::family);
    writer.Add(std::move(entries));
}

}  // namespace

const IndexDefinition derivativeIndex{
    .name = "deriv", .version = 1, .build = Build, .fits = HasOneSection, .rows = EntryRows};

std::vector<FamilyMember> FindDerivativeFamily(const Library& library, const chem::Molecule& molecule) {
    const std::uint64_t family = EntryOf(molecule).family;
    if (family == 0)
        return {};
    const auto index = library.OpenIndex(derivativeIndex);
    std::vector<FamilyMember> members;
    for (const Entry& entry : std::ranges::equal_range(index->Section<Entry>(0), family, {}, &Entry::family)) {
        // A spectrum that is not there, which only a file made wrong can name, is no member.
        if (!index->IsOutdated(entry.number) && library.FindSummary(entry.number))
            members.push_back({entry.number, entry.isDerivative != 0});
    }
    for (const int number : index->Added()) {
        // A structure without a family has hash 0, which cannot match, since a `family` of 0 has
        // returned above.
        if (const Entry entry = EntryOf(library, library.StructureOf(number)); entry.family == family)
            members.push_back({number, entry.isDerivative != 0});
    }
    std::ranges::sort(members, {}, &FamilyMember::number);
    return members;
}

}  // namespace zarnms::engine
