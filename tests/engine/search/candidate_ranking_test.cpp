/*
 * Checks how candidates of a search are described by traits and rated anew from them. ScoreAll
 * scores spectra against an unknown and sorts them, CandidatesOf takes out the candidates in that
 * order, and DescribeCandidates or RateCandidates gets them along with the unknown's nominal
 * peaks. Results keep the order of the candidates, so index 0 belongs to the best scored spectrum.
 * The candidates view references that the Scored list owns, so that list has to outlive their use.
 */
#include "engine/search/candidate_ranking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/library/summary.h"
#include "engine/search/scorer.h"
#include "engine/search/spectra.h"

namespace zarnms::engine {
namespace {

using formats::Spectrum;
using namespace test;

/// A spectrum as the normal search scores it against an unknown.
struct Scored {
    OwnedReference reference;
    RankedCandidate candidate;
};

std::vector<Scored> ScoreAll(const Spectrum& unknown, const std::vector<Spectrum>& spectra) {
    const SearchOptions options;
    Scorer scorer(unknown, options);
    std::vector<Scored> scored;
    scored.reserve(spectra.size());
    for (const Spectrum& spectrum : spectra) {
        scored.push_back({OwnedReference(spectrum, PeakKind::Nominal), {}});
        const Scorer::Ranked ranked = scorer.RankingScore(scored.back().reference.View(), Summary{}, 0);
        // Dividing by perfectScore gives a perfect match the score 1. Where the scorer gives no
        // similarity, the dot product counts as 0.
        scored.back().candidate = {scored.back().reference.View(), ranked.score / perfectScore,
                                   ranked.similarity ? ranked.similarity->dot : 0};
    }
    // Highest first, with equal scores in the order given. Sorting moves a reference together with
    // the candidate that views it, so the view has to outlast a move of its owner.
    std::ranges::stable_sort(scored, std::greater(), [](const Scored& s) { return s.candidate.score; });
    return scored;
}

std::vector<RankedCandidate> CandidatesOf(const std::vector<Scored>& scored) {
    std::vector<RankedCandidate> candidates;
    for (const Scored& s : scored)
        candidates.push_back(s.candidate);
    return candidates;
}

/// Toluene-like, with peaks over a wide range so that every trait has something to count.
Spectrum Unknown() {
    return EiSpectrum("Unknown", "C7H8", 92,
                      {{39, 120},
                       {45, 40},
                       {50, 60},
                       {51, 90},
                       {62, 50},
                       {63, 80},
                       {65, 140},
                       {89, 40},
                       {91, 999},
                       {92, 700},
                       {93, 50}});
}

std::vector<Spectrum> Rivals() {
    Spectrum fewer = Unknown();
    // Takes out m/z 45, 50, 51 and 62, the second to the fifth peak, and so depends on the order
    // of the peaks in Unknown.
    fewer.peaks.erase(fewer.peaks.begin() + 1, fewer.peaks.begin() + 5);
    Spectrum otherRatios = Unknown();
    // Tripling takes m/z 39 from 120 to 360, while 92 is held at 999 and comes level with the base
    // peak at 91.
    for (formats::Peak& peak : otherRatios.peaks)
        peak.abundance = peak.mz == 91 ? 999 : std::min(999, peak.abundance * 3);
    Spectrum heavier = WithPeak(WithPeak(Unknown(), {105, 400}), {120, 300});
    heavier.nominalMass = 120;
    return {fewer, otherRatios, heavier, Acetophenone(), Chloroacetophenone()};
}

TEST(CandidateRanking, ASpectrumAgainstItselfHasTheTraitsOfAPerfectMatch) {
    std::vector<Spectrum> spectra = Rivals();
    spectra.push_back(Unknown());
    const std::vector<Scored> scored = ScoreAll(Unknown(), spectra);
    ASSERT_EQ(scored.front().candidate.score, 1);
    const std::vector<CandidateTraits> traits =
        DescribeCandidates(OwnedReference(Unknown(), PeakKind::Nominal).nominalPeaks, CandidatesOf(scored));
    // Looked up by name with at, which throws for a missing name, so a renamed trait fails the
    // test instead of reading as 0.
    std::map<std::string_view, double> own;
    for (std::size_t k = 0; k < candidateTraitCount; ++k)
        own[CandidateTraitNames()[k]] = traits.front()[k];
    for (const std::string_view one :
         {"score", "cosine", "cos33", "am", "am2", "share", "rshare", "top5", "base", "has_mw", "window"}) {
        EXPECT_NEAR(own.at(one), 1, 1e-9) << one;
    }
    for (const std::string_view none :
         {"dnclean", "ratios", "excess", "mw_lack", "dn_range_clean", "dn_pos", "strong_lack", "strong_extra"}) {
        EXPECT_NEAR(own.at(none), 0, 1e-9) << none;
    }
    // The peak at the weight of 92 has 700 against the base peak's 999, and the trait is the
    // square root of that ratio, about 0.837.
    EXPECT_NEAR(own.at("au_mw"), std::sqrt(700.0 / 999), 1e-9);
    // Set apart from its rivals, the spectrum itself still agrees with the unknown.
    EXPECT_GT(own.at("distinct"), 0.5);
}

/// The trait of the molecular ion's window of a single candidate against an unknown.
double WindowOf(const Spectrum& unknown, const Spectrum& reference) {
    const std::vector<Scored> scored = ScoreAll(unknown, {reference});
    const auto names = CandidateTraitNames();
    const auto window = std::ranges::find(names, "window") - names.begin();
    return DescribeCandidates(OwnedReference(unknown, PeakKind::Nominal).nominalPeaks, CandidatesOf(scored))
        .front()[window];
}

TEST(CandidateRanking, TheMolecularIonsWindowReachesFromALossOf100ToTwoAboveTheWeight) {
    // Acetophenone's weight is 120: the window holds m/z 20 to 122.
    const Spectrum reference = Acetophenone();
    struct Case {
        int mz;
        bool inside;
    };
    for (const Case c : {Case{19, false}, Case{20, true}, Case{110, true}, Case{122, true}, Case{123, false}}) {
        // The peak is added to the unknown while the reference stays as it is: outside the window
        // it leaves the trait at 1, inside it lowers it.
        const double window = WindowOf(WithPeak(reference, {c.mz, 400}), reference);
        if (c.inside)
            EXPECT_LT(window, 0.99) << c.mz;
        else
            EXPECT_NEAR(window, 1, 1e-9) << c.mz;
    }
    Spectrum weightless = reference;
    // The formula goes as well, so that no weight can be had from it. The trait is then 0,
    // although the peaks are the same.
    weightless.nominalMass = 0;
    weightless.formula.clear();
    EXPECT_EQ(WindowOf(reference, weightless), 0);
}

TEST(CandidateRanking, TheUnknownsOwnSpectrumRatesAboveItsNearMisses) {
    std::vector<Spectrum> spectra = Rivals();
    // Put among the rivals, so that it comes first by its score and not by the order given.
    spectra.insert(spectra.begin() + 2, Unknown());
    const std::vector<Scored> scored = ScoreAll(Unknown(), spectra);
    const std::vector<double> ratings =
        RateCandidates(OwnedReference(Unknown(), PeakKind::Nominal).nominalPeaks, CandidatesOf(scored));
    ASSERT_EQ(ratings.size(), scored.size());
    EXPECT_EQ(std::ranges::max_element(ratings) - ratings.begin(), 0);
}

TEST(CandidateRanking, TraitsMoveANearMatchBoundedlyAnUnlikeSpectrumNotAtAllAndAPerfectMatchStaysFirst) {
    const Spectrum unknown = Unknown();
    std::vector<Spectrum> spectra = Rivals();
    spectra.push_back(unknown);
    const std::vector<Scored> scored = ScoreAll(unknown, spectra);
    const std::vector<double> ratings =
        RateCandidates(OwnedReference(unknown, PeakKind::Nominal).nominalPeaks, CandidatesOf(scored));
    bool someUnlike = false;
    for (std::size_t i = 0; i < scored.size(); ++i) {
        const double score = perfectScore * scored[i].candidate.score;
        // A rating may move by at most 150, and by no more than the score lacks to a perfect one:
        // 400 short allows 150, 60 short allows 60, and a perfect score allows nothing but
        // rounding.
        EXPECT_LE(std::abs(ratings[i] - score), std::min(150.0, perfectScore - score) + 1e-3) << i;
        if (scored[i].candidate.score < 0.4) {
            EXPECT_NEAR(ratings[i], score, 1e-3) << i;
            someUnlike = true;
        }
    }
    // Without such a spectrum the check for scores below 0.4 would pass without having run.
    EXPECT_TRUE(someUnlike) << "the fixture should hold a spectrum unlike the unknown";
    ASSERT_EQ(scored.front().candidate.score, 1);
    EXPECT_NEAR(ratings.front(), perfectScore, 1e-3);
}

}  // namespace
}  // namespace zarnms::engine
