#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zarnms::engine {

/// The score of a spectrum against itself.
inline constexpr int perfectScore = 999;

/// A spectrum of the searched libraries.
struct HitLocation {
    /// The position in the list that the `Searcher` was given.
    int library = 0;
    int number = 0;

    auto operator<=>(const HitLocation&) const = default;
};

/// How well two spectra agree, each from 0 to `perfectScore`.
struct Scores {
    /// The match factor, or the score of the accurate searches.
    int match = 0;
    /// Without the peaks that only the unknown has.
    int reverse = 0;
    /// Without the peaks that only the reference has.
    int partial = 0;
    /// The plain cosine.
    int dot = 0;
    /// The peaks of the reference that the unknown has too.
    int matchedPeaks = 0;
    /// Of these, and of all its peaks, those annotated as sequence ions and as glycan ions.
    int matchedSequenceIons = 0;
    int sequenceIons = 0;
    int matchedGlycanIons = 0;
    int glycanIons = 0;

    bool operator==(const Scores&) const = default;
};

/// A change of formula that would turn a hybrid hit into the unknown.
struct Modification {
    /// Such as "CH2", "-O" or "Cl-H"; "0" for equal masses.
    std::string difference;
    /// Empty when the hit has no formula.
    std::string predictedFormula;
    /// The change in rings plus double bonds.
    double unsaturation = 0;
    /// The rough change of the retention index on a non-polar column, where one is known.
    std::optional<int> retentionShift;
    /// Among all the changes that fit the mass difference, from 0 to 1.
    double share = 0;
    /// It takes two common changes together.
    bool isCombination = false;
};

/// Part of a reference peak that a hybrid comparison matched at another m/z.
struct PeakShiftRow {
    /// Index into the reference's accurate peaks or, when it has none, its integer peaks.
    int peak = 0;
    int percent = 0;
    double mz = 0;
};

struct Hit {
    HitLocation location;
    /// After the retention-index and ubiquity penalties.
    Scores scores;
    int matchWithoutRetention = 0;
    /// Hybrid searches: the scores when no peak is shifted.
    Scores unshifted;
    /// That the unknown is this compound, from 0 to 1. The hits of one compound all carry the compound's value.
    double probability = 0;
    /// What orders the hits, on the scale of the scores: the normal search moves the score of each of its best hits by
    /// what the score leaves out, and the probabilities follow from it.
    double rating = 0;
    /// From 1 in hit order, equal for the hits of one compound. The accurate searches keep precursor types apart.
    int compoundSet = 0;
    /// On the column of the options; 0 for none.
    int retentionIndex = 0;
    bool retentionIndexIsPredicted = false;
    /// The unknown's molecular weight or precursor m/z less the hit's; 0 when either is unknown.
    double deltaMass = 0;
    /// Hybrid searches: what could account for `deltaMass`, the likeliest first.
    std::vector<Modification> modifications;
};

struct SearchResult {
    /// The best first; equal ones in the order of the libraries.
    std::vector<Hit> hits;
    /// Quick and normal search: 100 times the natural logarithm of the odds that the libraries hold the unknown.
    int inLibraryFactor = 0;
    /// The unknown's, on the column of the options; 0 for none.
    int retentionIndex = 0;
    /// How many spectra of the libraries the presearch and the constraints let through to be scored, listed or not.
    std::size_t compared = 0;
};

}  // namespace zarnms::engine
