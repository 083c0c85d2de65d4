#include "engine/search/scorer.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "engine/estimates/molecular_weight.h"
#include "engine/search/modifications.h"
#include "engine/search/retention.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

/// For each sign of a well-known compound that a record lacks.
constexpr float pointsPerUbiquityLevel = 5;
/// Bound and score add the same terms in another order.
constexpr float roundingAllowance = 0.01F;

double SearchMass(const formats::Spectrum& spectrum, const Traits& traits, const SearchOptions& options) {
    if (IsAccurate(options.type)) {
        return options.precursorMz > 0 ? options.precursorMz : spectrum.precursorMz;
    }
    if (options.molecularWeight > 0) {
        return options.molecularWeight;
    }
    if (traits.mass > 0) {
        return traits.mass;
    }
    // The last peak is most often an isotope peak of the molecular ion, or a fragment when that is missing. Only the
    // searches that shift peaks by the difference in mass depend on it enough to pay for the estimate.
    const int estimate = ShiftsPeaks(options.type) ? EstimateMolecularWeight(spectrum.peaks) : 0;
    return estimate > 0 ? estimate : spectrum.HighestMz();
}

std::unique_ptr<Matcher> MakeMatcher(const Reference& unknown, const SearchOptions& options) {
    if (IsAccurate(options.type)) {
        return MakeEntropyMatcher(unknown, options);
    }
    return ShiftsPeaks(options.type) ? MakeShiftMatcher(unknown, options) : MakeCosineMatcher(unknown, options);
}

int ToScore(float similarity, float penalty) {
    // Rounded half away from zero, as std::lround does, without its call: in double the half is added exactly. A score
    // below the range, or no number, is 0, and one above it the perfect score.
    const float score = similarity * perfectScore - penalty;
    if (!(score > 0))
        return 0;
    if (!(score < perfectScore))
        return perfectScore;
    return static_cast<int>(std::floor(static_cast<double>(score) + 0.5));
}

Scores ToScores(const Similarity& similarity, float penalty) {
    Scores scores = similarity.counts;
    scores.match = ToScore(similarity.match, penalty);
    scores.reverse = ToScore(similarity.reverse, penalty);
    scores.partial = ToScore(similarity.partial, penalty);
    scores.dot = ToScore(similarity.dot, 0);
    return scores;
}

/// The options of every search and comparison pass here, whoever made them.
const SearchOptions& Searchable(const SearchOptions& options) {
    for (const Tolerance tolerance : {options.precursorTolerance, options.ionTolerance}) {
        if (!IsSearchable(tolerance)) {
            const bool inPpm = tolerance.units == ToleranceUnits::Ppm;
            throw Error("A tolerance of {} {} is not from 0 to {}.", tolerance.value, inPpm ? "ppm" : "m/z",
                        WidestTolerance(tolerance.units));
        }
    }
    return options;
}

}  // namespace

Scorer::Scorer(const formats::Spectrum& spectrum, const SearchOptions& options)
    : options(Searchable(options)),
      unknown(spectrum, PeakKindOf(options.type)),
      summary(Summarize(spectrum)),
      mass(SearchMass(spectrum, unknown.traits, options)),
      retentionIndex(IsAccurate(options.type) ? 0 : ChooseRetentionIndex(summary, options.retention).value),
      unlabelledForms(!IsAccurate(options.type) && !ShiftsPeaks(options.type)) {
    unknown.traits.mass = static_cast<float>(mass);
}

Matcher& Scorer::Comparer() {
    // A presearch reads only the unknown's peaks, and the matcher takes as long to make as a hundred comparisons.
    if (!matcher) {
        matcher = MakeMatcher(unknown.View(), options);
    }
    return *matcher;
}

bool Scorer::Admits(const Traits& traits) const {
    if (IsAccurate(options.type)) {
        return !options.matchIonMode || traits.isNegative == unknown.traits.isNegative;
    }
    return options.tmsMode == TmsMode::Off || traits.isTms == (options.tmsMode == TmsMode::TmsOnly);
}

float Scorer::UbiquityPenalty(const Traits& traits) const {
    if (!options.ubiquityCorrection || options.type > SearchType::Normal) {
        return 0;
    }
    return pointsPerUbiquityLevel * static_cast<float>(Traits::highestUbiquity - traits.ubiquity);
}

bool Scorer::ComparesUnlabelled(const Traits& traits) const {
    return traits.labelMass > 0 && unlabelledForms;
}

// Inlined into both of its callers: a call of its own cost the loop over every spectrum 5%.
[[gnu::always_inline]] inline Scorer::Ranked Scorer::RankingScoreAsItIs(const Reference& reference, const Summary& row,
                                                                        float least) {
    Ranked ranked{.similarity = least > 0 ? Comparer().MatchAbove(reference, (least - roundingAllowance) / perfectScore)
                                          : Comparer().Match(reference)};
    if (!ranked.similarity) {
        return {};
    }
    float& score = ranked.score;
    score = ranked.similarity->Of(options.ranking) * perfectScore - UbiquityPenalty(reference.traits);
    if (RanksByRetention() && score >= least) {
        score -=
            RetentionPenalty(retentionIndex, ChooseRetentionIndex(row, options.retention).value, options.retention);
    }
    return ranked;
}

Scorer::Ranked Scorer::RankingScore(const Reference& reference, const Summary& row, float least) {
    // Nearly all references take this way, which costs them nothing.
    if (!ComparesUnlabelled(reference.traits)) [[likely]] {
        return RankingScoreAsItIs(reference, row, least);
    }
    return BetterForm(reference, row, least);
}

Scorer::Ranked Scorer::BetterForm(const Reference& reference, const Summary& row, float least) {
    Ranked ranked = RankingScoreAsItIs(reference, row, least);
    // The unlabelled form must do better than the reference as it is; on a tie the reference stands as it is, so that a
    // spectrum against itself is described by itself.
    const float beaten = ranked.similarity ? std::max(least, ranked.score) : least;
    Ranked unlabelled = RankingScoreAsItIs(UnlabelledForm(reference, unlabelledPeaks), row, beaten);
    if (unlabelled.similarity && unlabelled.score > ranked.score) {
        unlabelled.unlabelled = true;
        return unlabelled;
    }
    return ranked;
}

Reference Scorer::UnlabelledForm(const Reference& labelled, std::vector<NominalPeak>& peaks) {
    if (!ComparesUnlabelled(labelled.traits))
        return labelled;
    if (alignmentWeights.empty())
        alignmentWeights = AlignmentWeights(unknown.nominalPeaks);
    return Unlabelled(labelled, alignmentWeights, alignmentWork, peaks);
}

Hit Scorer::Describe(const Reference& given, const Summary& row, const std::optional<Similarity>& known) {
    Reference reference = given;
    std::optional<Similarity> found = known;
    if (!known && given.HasPeaks()) {
        // The form is chosen as ranking chooses it; the forms have the same record, and so the same penalties.
        // `RankingScore` is not called here, so that the loop that ranks every spectrum has it inlined.
        if (ComparesUnlabelled(given.traits)) {
            Ranked ranked = BetterForm(given, row, 0);
            found = std::move(ranked.similarity);
            // The form that scored is the one that `BetterForm` left in `unlabelledPeaks`.
            if (ranked.unlabelled) {
                reference = {.nominalPeaks = unlabelledPeaks, .traits = UnlabelledTraits(given.traits)};
            }
        } else {
            found = Comparer().Match(given);
        }
    }
    const Similarity similarity = found ? *found : Similarity{};
    const ChosenRetentionIndex index = ChooseRetentionIndex(row, options.retention);
    const float penalty = UbiquityPenalty(reference.traits);
    const double hitMass = IsAccurate(options.type) ? row.precursorMz : reference.traits.mass;

    Hit hit{.scores = ToScores(similarity, penalty + RetentionPenalty(retentionIndex, index.value, options.retention)),
            .matchWithoutRetention = ToScore(similarity.match, penalty),
            .retentionIndex = index.value,
            .retentionIndexIsPredicted = index.isPredicted,
            .deltaMass = mass > 0 && hitMass > 0 ? mass - hitMass : 0};
    if (IsHybrid(options.type) && reference.HasPeaks()) {
        hit.unshifted = ToScores(Comparer().MatchUnshifted(reference), 0);
        if (mass > 0 && hitMass > 0) {
            const auto tolerance =
                IsAccurate(options.type) ? std::optional(options.precursorTolerance.At(mass)) : std::nullopt;
            hit.modifications =
                ExplainMassDifference(hit.deltaMass, tolerance, row.Formula(), options.modificationLimit);
        }
    }
    return hit;
}

}  // namespace zarnms::engine
