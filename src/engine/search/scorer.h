#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/library/summary.h"
#include "engine/search/hit.h"
#include "engine/search/matchers/matcher.h"

namespace zarnms::engine {

constexpr PeakKind PeakKindOf(SearchType type) {
    return IsAccurate(type) ? PeakKind::Exact : PeakKind::Nominal;
}

/// Everything that decides the scores of one unknown: the comparison of peaks that its search type makes, and the
/// penalties. Searches and the comparison of two spectra share it, and so agree. For one thread.
class Scorer {
public:
    /// The options must outlive it.
    Scorer(const formats::Spectrum& unknown, const SearchOptions& options);

    /// Its mass is the molecular weight or precursor m/z to search with.
    Reference Unknown() const { return unknown.View(); }
    const Summary& UnknownSummary() const { return summary; }
    int RetentionIndex() const { return retentionIndex; }

    /// Whether ranking reads the summaries, for their retention indexes.
    bool RanksByRetention() const { return options.retention.penalize && retentionIndex > 0; }
    /// Whether the ion mode and the TMS mode let the spectrum be a hit.
    bool Admits(const Traits& traits) const;

    /// The unrounded score by which hits are ranked. When it is below `least`, any value that is, and the similarity
    /// may be missing.
    struct Ranked {
        float score = 0;
        std::optional<Similarity> similarity;
        /// Whether the reference scored in its unlabelled form (`Unlabelled`), which then describes it.
        bool unlabelled = false;
    };
    /// An isotope-labelled reference of the identity searches of whole masses has the better of its own score and that
    /// of its unlabelled form: its formula names the compound, which an unknown of the unlabelled compound should find.
    Ranked RankingScore(const Reference& reference, const Summary& row, float least);
    /// All of a hit but its location and what depends on the other hits. `similarity`, when given, is what ranking
    /// found for the same reference in the form given, so that it need not be compared again; without it, a labelled
    /// reference is described in the form that scores the better, as in ranking.
    Hit Describe(const Reference& reference, const Summary& row, const std::optional<Similarity>& similarity = {});
    /// The unlabelled form of a labelled reference that this unknown is compared with (`Unlabelled`, fitted to the
    /// unknown); it refers to `peaks`. The reference as it is where it has no labels, or where this search type
    /// compares references only as they are.
    Reference UnlabelledForm(const Reference& labelled, std::vector<NominalPeak>& peaks);
    /// Whether `Describe` with the similarity given reads the reference's peaks, and not only its traits.
    bool DescribesFromPeaks() const { return IsHybrid(options.type); }
    std::vector<PeakShiftRow> Shifts(const Reference& reference) { return Comparer().Shifts(reference); }

private:
    /// Made on first use.
    Matcher& Comparer();
    float UbiquityPenalty(const Traits& traits) const;
    /// Whether the reference is scored in its unlabelled form too.
    bool ComparesUnlabelled(const Traits& traits) const;
    Ranked RankingScoreAsItIs(const Reference& reference, const Summary& row, float least);
    /// `RankingScore` of a reference that is compared in its unlabelled form too.
    Ranked BetterForm(const Reference& reference, const Summary& row, float least);

    const SearchOptions& options;
    OwnedReference unknown;
    Summary summary;
    /// `Traits::mass` at full precision.
    double mass;
    int retentionIndex;
    /// Whether this type compares labelled references in their unlabelled forms too.
    bool unlabelledForms;
    std::unique_ptr<Matcher> matcher;
    /// Of the unlabelled form of the reference scored last.
    std::vector<NominalPeak> unlabelledPeaks;
    /// What fitting unlabelled forms to the unknown reads and uses, made on first use.
    std::vector<float> alignmentWeights;
    AlignmentWork alignmentWork;
};

}  // namespace zarnms::engine
