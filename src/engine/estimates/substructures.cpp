/*
 * Estimates which substructures an unknown has from the structures of its hits, and writes a
 * library's own figures for them to files. The vote takes the hits' shares from VoteShares, adds
 * them to the groups found in the hits' structures, and draws the result towards the frequencies
 * in frequencyIndex if the main library has that index. The index section, the list from
 * Substructures() and the returned probabilities share one numbering. Reordering the list
 * therefore changes what a built index means without changing its size, which FitsFrequencies
 * cannot notice.
 */
#include "engine/estimates/substructures.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/files.h"
#include "engine/databases/structure_index.h"
#include "engine/library/library.h"
#include "engine/search/hit.h"

namespace zarnms::engine {

namespace {

/// The library's say in the vote, against a perfect hit and against one that matches not at all.
constexpr double priorShareAtBest = 0.01;
constexpr double priorShareAtWorst = 0.5;
/// A hit with a smaller share cannot change a percentage.
constexpr double negligibleShare = 1e-4;

// The substructures are the first entries of StructureGroups(), so one comparison tells whether a
// group is among them, and its number serves as an index.
bool IsSubstructure(const GroupCount& entry) {
    return entry.group < Substructures().size();
}

/// The one section holds the share of the library's structures that have each substructure.
void BuildFrequencies(const Library& library, IndexWriter& writer, Progress& progress) {
    const StructureVectors vectors(library, progress);
    std::vector<double> frequencies(Substructures().size());
    // Structures are numbered from 1. Without any, nothing is added or divided and the section
    // holds zeros, which FrequencyRows accepts.
    for (int structure = 1; structure <= vectors.Count(); ++structure) {
        for (const GroupCount& entry : vectors.Groups(structure)) {
            if (IsSubstructure(entry))
                frequencies[entry.group] += 1.0 / vectors.Count();
        }
    }
    writer.Add(std::move(frequencies));
}

/// A share for each substructure.
bool FitsFrequencies(const IndexShape& shape) {
    return shape.sections.size() == 1 && shape.Rows<double>(0) == Substructures().size();
}

/// Shares, with room for the rounding of their sums.
RowCheck FrequencyRows(std::size_t) {
    // A NaN fails the first comparison and so is refused too. No row depends on its neighbours, so
    // the number of the first one is ignored.
    return {sizeof(double), [](const IndexShape&, std::string_view rows, std::size_t) {
                return std::ranges::all_of(SectionAs<double>(rows),
                                           [](double share) { return share >= 0 && share <= 1 + 1e-9; });
            }};
}

/// One line for each structure: its number and its substructures as hexadecimal digits, the first in the highest bit.
std::string PresenceTable(const StructureVectors& vectors) {
    std::string text;
    for (int structure = 1; structure <= vectors.Count(); ++structure) {
        constexpr int bitsPerDigit = 4;
        // Rounded up, so that 10 substructures take 3 digits. Group 5 goes into digit 5 / 4 = 1 as
        // 8 >> 1 = 4. A digit stays below 16 and so prints as one character.
        std::vector<unsigned> digits((Substructures().size() + bitsPerDigit - 1) / bitsPerDigit);
        for (const GroupCount& entry : vectors.Groups(structure)) {
            if (IsSubstructure(entry))
                digits[entry.group / bitsPerDigit] |= (1U << (bitsPerDigit - 1)) >> entry.group % bitsPerDigit;
        }
        text += fmt::format("{}\t{:x}\r\n", structure, fmt::join(digits, ""));
    }
    return text;
}

}  // namespace

const IndexDefinition frequencyIndex{
    .name = "SUBBIN.IN6", .version = 1, .build = BuildFrequencies, .fits = FitsFrequencies, .rows = FrequencyRows};

std::span<const StructureGroup> Substructures() {
    // Searched for once and then kept. The span views the entries of StructureGroups() and owns
    // nothing.
    static const std::span<const StructureGroup> described(
        StructureGroups().begin(), std::ranges::find(StructureGroups(), "", &StructureGroup::description));
    return described;
}

std::vector<double> SubstructureProbabilities(std::span<const ScoredHit> hits, const Library* mainLibrary) {
    std::vector<ScoredHit> voters(hits.begin(), hits.end());
    // Hits without a structure go before the shares are worked out, so that they take nothing from
    // the others. A hit must have a library, since the pointer is followed here.
    std::erase_if(voters, [](const ScoredHit& hit) { return hit.library->StructureOf(hit.number) == 0; });
    if (voters.empty())
        return {};

    std::vector<double> probabilities(Substructures().size());
    const std::vector<double> shares = VoteShares(voters);
    double cast = 0;
    for (std::size_t i = 0; i < voters.size(); ++i) {
        // Tested before the molecule is read, which spares the work for hits that hardly count. A
        // hit 415 points below the best ends here, as exp(-415 / 45) is just under 1e-4.
        if (shares[i] < negligibleShare)
            continue;
        const Library& library = *voters[i].library;
        const GroupVector groups = CalculateUVector(ReadMolecule(library, library.StructureOf(voters[i].number)));
        // A structure that yields no groups is left out of the divisor, so that it does not pull
        // the others down. With shares of 0.6 and 0.4 and no groups for the second, a group of the
        // first gets 0.6 / 0.6 = 1.
        cast += groups.empty() ? 0 : shares[i];
        for (const GroupCount& entry : groups) {
            if (IsSubstructure(entry))
                probabilities[entry.group] += shares[i];
        }
    }
    if (cast == 0)
        return {};
    for (double& probability : probabilities)
        probability /= cast;

    if (!mainLibrary || !mainLibrary->HasIndex(frequencyIndex))
        return probabilities;
    const auto index = mainLibrary->OpenIndex(frequencyIndex);
    const std::span<const double> frequencies = index->Section<double>(0);
    const double doubt =
        1 -
        std::clamp(std::ranges::max(voters, {}, &ScoredHit::match).match / static_cast<double>(perfectScore), 0.0, 1.0);
    // Squaring the doubt keeps the library's say small while the best hit is good. At half of
    // perfectScore it is 0.01 + 0.25 * 0.49 = 0.1325, and a vote of 0.8 against a frequency of 0.2
    // becomes 0.72.
    const double priorShare = std::lerp(priorShareAtBest, priorShareAtWorst, doubt * doubt);
    for (std::size_t i = 0; i < std::min(probabilities.size(), frequencies.size()); ++i)
        probabilities[i] = std::lerp(probabilities[i], frequencies[i], priorShare);
    return probabilities;
}

void WriteSubstructureFiles(const Library& library, Progress& progress) {
    // The index has to be there first, since the sums below are read back from it.
    library.BuildIndex(frequencyIndex, progress);
    const auto index = library.OpenIndex(frequencyIndex);
    const StructureVectors vectors(library, progress);

    std::string names, patterns, sums;
    for (std::size_t i = 0; const StructureGroup& group : Substructures()) {
        names += fmt::format("{} {}\r\n", group.name, group.description);
        patterns += fmt::format("{}\t{}\r\n", group.name, group.smarts);
        // Undoes the division by the number of structures in BuildFrequencies: 3 structures of 7
        // are stored as 0.4286 and come back as 3 after rounding. This holds while the library has
        // the structures that the index was built from.
        sums += fmt::format("{}\t{:.0f}\r\n", group.name, index->Section<double>(0)[i++] * vectors.Count());
    }
    const fs::path& folder = library.Folder();
    WriteFileAtomically(folder / "SUBINFO", names);
    WriteFileAtomically(folder / "SUBTYPES.DAT", patterns);
    WriteFileAtomically(folder / "SUBSUM", sums);
    WriteFileAtomically(folder / "BINSUB", PresenceTable(vectors));
    WriteFileAtomically(folder / "FITS",
                        fmt::format("vote falloff\t{}\r\nlibrary share at best\t{}\r\nlibrary share at worst\t{}\r\n",
                                    voteFalloff, priorShareAtBest, priorShareAtWorst));
}

}  // namespace zarnms::engine
