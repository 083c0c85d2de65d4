#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/constraints/mass_window.h"
#include "engine/constraints/peptide_pattern.h"
#include "engine/constraints/tag_query.h"

namespace zarnms::engine {

/// Whole numbers from `low` to `high`, both included.
struct IntRange {
    int low = std::numeric_limits<int>::min();
    int high = std::numeric_limits<int>::max();

    bool Contains(int value) const { return value >= low && value <= high; }
    bool operator==(const IntRange&) const = default;
};

enum class NominalPeakType : char { Normal = 'N', Loss = 'L', Rank = 'R', Maxmass = 'M' };

constexpr std::optional<NominalPeakType> NominalPeakTypeOf(char letter) {
    const bool known = letter == 'N' || letter == 'L' || letter == 'R' || letter == 'M';
    return known ? std::optional(static_cast<NominalPeakType>(letter)) : std::nullopt;
}

/// A peak at a whole m/z, or at a loss from the molecular or precursor ion.
struct NominalQueryPeak {
    NominalPeakType type = NominalPeakType::Normal;
    int mz = 0;
    /// In percent; for `Rank` the ranks, of which 1 is the base peak's.
    IntRange range{1, 100};
};

struct AtomCount {
    int element = 0;
    IntRange count;
};

/// What a library spectrum must be like to be a hit (docs/constraints.md). A member left as it is asks for nothing.
struct Constraints {
    std::optional<IntRange> molecularWeight;
    std::optional<MassWindow> exactMass;
    /// How many of the most abundant isotope peaks may lie in `exactMass`; 0 for the monoisotopic mass.
    int isotopeCount = 0;

    /// Atomic numbers. The formula holds no other element and, with `everyElement`, each of these.
    std::vector<int> elements;
    bool everyElement = false;
    std::vector<AtomCount> atomCounts;

    std::vector<NominalQueryPeak> peaks;
    /// The abundances of all peaks but the first are in percent of the first, not of the base peak.
    bool relativePeaks = false;

    std::string nameFragment;
    TagQuery tags;
    PeptidePattern peptide;
    std::optional<IntRange> charge;
    std::optional<IntRange> mobileProtons;
    std::optional<IntRange> residues;

    /// See tandem_types.h.
    std::uint32_t instrumentTypes = 0;
    std::uint32_t precursorTypes = 0;
};

}  // namespace zarnms::engine
