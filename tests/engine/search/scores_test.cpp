#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/search/matchers/matcher.h"
#include "engine/search/modifications.h"
#include "engine/search/reference.h"
#include "engine/search/searcher.h"
#include "engine/search/spectra.h"

namespace zarnms::engine {
namespace {

using formats::Spectrum;
using namespace test;
using testing::ElementsAre;
using testing::FieldsAre;

Scores ScoresOf(const Spectrum& unknown, const Spectrum& reference, const SearchOptions& options = {}) {
    return Compare(unknown, reference, options).scores;
}

int MatchOf(const Spectrum& unknown, const Spectrum& reference, const SearchOptions& options = {}) {
    return ScoresOf(unknown, reference, options).match;
}

TEST(Scores, ASpectrumMatchesItselfAndNotAnEmptyOne) {
    for (int number = 0; number <= static_cast<int>(SearchType::TandemHybrid); ++number) {
        SCOPED_TRACE(number);
        const SearchOptions options{.type = static_cast<SearchType>(number)};
        // Neighbouring peaks, and one above the molecular ion and beyond the table of masses.
        const Spectrum crowded = WithPeak(WithPeak(WithPeak(Acetophenone(), {78, 60}), {121, 25}), {950, 5});
        // A labelled reference, which the identity searches also score in its unlabelled form, is itself the best.
        const std::vector<Spectrum> spectra =
            IsAccurate(options.type)
                ? std::vector{crowded, Caffeine(), TandemSpectrum("Unfragmented", 200.1, {{200.1, 999}})}
                : std::vector{crowded, NaphthaleneD8()};
        for (const Spectrum& spectrum : spectra) {
            SCOPED_TRACE(spectrum.name);
            EXPECT_THAT(ScoresOf(spectrum, spectrum, options),
                        FieldsAre(999, 999, 999, 999, testing::Gt(0), 0, 0, 0, 0));
            EXPECT_EQ(ScoresOf({}, spectrum, options), Scores{});
            EXPECT_EQ(ScoresOf(spectrum, {}, options), Scores{});
        }
    }
}

TEST(Scores, FollowTheDocumentedFormulas) {
    const Spectrum unknown = EiSpectrum("", "", 0, {{50, 999}, {100, 250}, {200, 40}});
    const Spectrum reference = EiSpectrum("", "", 120, {{50, 999}, {100, 500}, {120, 100}});
    // Worked out apart from the code.
    EXPECT_EQ(MatchOf(unknown, reference, {.type = SearchType::Simple}), 941);
    EXPECT_EQ(MatchOf(unknown, reference, {.type = SearchType::Quick}), 703);
    EXPECT_EQ(MatchOf(unknown, reference, {.type = SearchType::Normal}), 631);

    // The same peaks as MS/MS spectra of precursor 300: the reference weighed toward a higher energy scores 854, where
    // as it stands it would score 839.
    const auto tandem = [](std::vector<formats::AccuratePeak> peaks) { return TandemSpectrum("", 300, peaks); };
    EXPECT_NEAR(MatchOf(tandem({{50, 999}, {100, 250}, {200, 40}}), tandem({{50, 999}, {100, 500}, {120, 100}}),
                        {.type = SearchType::Tandem, .ionTolerance = {0.01, ToleranceUnits::Mz}}),
                854, 1);
    // Peaks within 0.02 merge, peaks under 1% and the precursor's go, and the spectra have less entropy than 3.
    EXPECT_NEAR(MatchOf(tandem({{100.05, 999}, {150, 5}, {250.1, 600}, {250.11, 100}}),
                        tandem({{100.0503, 200}, {250.1002, 999}, {299.9, 500}}),
                        {.type = SearchType::Tandem, .ionTolerance = {0.01, ToleranceUnits::Mz}}),
                975.5, 1);
}

TEST(Scores, ANearMatchCostsAReferenceThatListsFewerPeaksThanTheUnknownAtItsOwnDepth) {
    // The ratios agree and nothing lies above a molecular ion, so before its costs the normal score is the quick one.
    const Spectrum reference = EiSpectrum("", "", 0, {{50, 999}, {60, 100}, {70, 100}});
    const auto costed = [](int quick, double cost) {
        const double score = quick / 999.0;
        return 999 * score * std::exp(-cost * (1 - score) * (score - 0.75) / 0.25);
    };
    const struct {
        std::vector<formats::Peak> extra;
        double excess;
    } cases[] = {
        // Five peaks from m/z 50 to 70 at the reference's weakest abundance and above, where it lists three.
        {{{55, 100}, {65, 100}}, std::log(5.0 / 3)},
        // Weaker peaks than the reference lists, and peaks beyond its last, say nothing of it.
        {{{55, 20}, {65, 20}}, 0},
        {{{80, 100}, {90, 100}}, 0},
    };
    for (const auto& [extra, excess] : cases) {
        SCOPED_TRACE(excess);
        Spectrum unknown = reference;
        for (const formats::Peak peak : extra)
            unknown = WithPeak(unknown, peak);
        const int quick = MatchOf(unknown, reference, {.type = SearchType::Quick});
        ASSERT_GT(quick, 750);
        EXPECT_NEAR(MatchOf(unknown, reference, {.type = SearchType::Normal}), costed(quick, 4.28 * excess), 1);
    }
}

TEST(Scores, TheCostsCountEveryPeakOfALongReferenceAndItsLightestBasePeak) {
    // Thirteen peaks, more than one turn of the counting takes: the base peak at m/z 50, and a peak as strong at 68.
    std::vector<formats::Peak> listed{{50, 999}};
    for (int mz = 52; mz <= 74; mz += 2)
        listed.push_back({mz, mz == 68 ? 999 : 100});
    const Spectrum reference = EiSpectrum("", "", 0, listed);
    const auto costed = [](int quick, double cost) {
        const double score = quick / 999.0;
        return 999 * score * std::exp(-cost * (1 - score) * (score - 0.75) / 0.25);
    };
    const auto changed = [&](std::vector<formats::Peak> peaks) {
        Spectrum unknown = reference;
        for (const formats::Peak peak : peaks) {
            const auto same = std::ranges::find(unknown.peaks, peak.mz, &formats::Peak::mz);
            if (same != unknown.peaks.end())
                same->abundance = peak.abundance;
            else
                unknown = WithPeak(unknown, peak);
        }
        return unknown;
    };
    const struct {
        Spectrum unknown;
        double cost;
    } cases[] = {
        // Sixteen peaks from m/z 50 to 74 at the reference's weakest abundance and above, the last of them in a turn of
        // their own.
        {changed({{51, 100}, {53, 100}, {73, 100}}), 4.28 * std::log(16.0 / 13)},
        // The unknown's base peak is the reference's second strongest, not its lightest of the strongest.
        {changed({{50, 990}, {51, 100}, {53, 100}, {73, 100}}), 4.28 * std::log(16.0 / 13) + 0.296},
    };
    for (const auto& [unknown, cost] : cases) {
        SCOPED_TRACE(cost);
        const int quick = MatchOf(unknown, reference, {.type = SearchType::Quick});
        ASSERT_GT(quick, 750);
        EXPECT_NEAR(MatchOf(unknown, reference, {.type = SearchType::Normal}), costed(quick, cost), 1);
    }
}

TEST(Scores, OnlyAPeakBeyondTheIsotopesOfTheMolecularIonSpeaksAgainstTheReference) {
    // Acetophenone weighs 120. Its isotope peaks may reach six above; a strong peak further up needs a heavier
    // compound.
    const auto matchWithPeakAt = [](int mz) {
        return MatchOf(WithPeak(Acetophenone(), {mz, 700}), Acetophenone(), {.type = SearchType::Normal});
    };
    EXPECT_NEAR(matchWithPeakAt(126), matchWithPeakAt(125), 5);
    EXPECT_LT(matchWithPeakAt(127), matchWithPeakAt(126) - 50);
}

TEST(Scores, APeakAboveTheMolecularIonCostsNoMoreThanOneOfNinePercent) {
    // Acetophenone (120) with a peak at 200, against its own peaks stated once at its weight and once at one that
    // explains the peak: what the two scores differ by is the cost of the peak above the molecular ion. It grows as
    // √A up to 9% of the base peak, and a stronger one, which the cosine already holds against the reference, and
    // which may as well come from a compound eluting with it, costs as much.
    const Spectrum reference = Acetophenone();
    Spectrum heavier = reference;
    heavier.nominalMass = 200;
    for (const auto& [abundance, points] : {std::pair(10, 25.0), {40, 50.0}, {90, 75.0}, {300, 75.0}, {700, 75.0}}) {
        SCOPED_TRACE(abundance);
        const Spectrum unknown = WithPeak(reference, {200, abundance});
        const int explained = MatchOf(unknown, heavier, {.type = SearchType::Normal});
        EXPECT_NEAR(explained - MatchOf(unknown, reference, {.type = SearchType::Normal}), points, 2);
        // Nothing else tells the two apart.
        EXPECT_EQ(MatchOf(unknown, heavier, {.type = SearchType::Quick}),
                  MatchOf(unknown, reference, {.type = SearchType::Quick}));
    }
}

TEST(Scores, ColumnBleedAboveALighterCompoundIsNotHeldAgainstIt) {
    // A siloxane column's bleed ions and their isotope peaks, in a scan of acetophenone (120).
    const auto with = [](Spectrum spectrum, std::vector<formats::Peak> peaks) {
        for (const formats::Peak peak : peaks)
            spectrum = WithPeak(spectrum, peak);
        return spectrum;
    };
    const std::vector<formats::Peak> bleed = {{207, 60}, {208, 12}, {209, 8}, {281, 40}, {282, 10}};
    const Spectrum heavy = EiSpectrum("Heavy", "", 300, {{77, 400}, {105, 999}, {150, 300}, {250, 200}, {300, 500}});
    for (const SearchType type : {SearchType::Quick, SearchType::Normal, SearchType::Simple}) {
        SCOPED_TRACE(static_cast<int>(type));
        const auto match = [type](const Spectrum& unknown, const Spectrum& reference) {
            return MatchOf(unknown, reference, {.type = type});
        };
        EXPECT_EQ(match(with(Acetophenone(), bleed), Acetophenone()), 999);
        // Peaks that are no bleed: at other masses, an isotope peak without its ion, the isotope peak of a lighter
        // ion, a base peak, and a molecular ion above its M-1 at a bleed ion's mass.
        for (const auto& peaks : std::vector<std::vector<formats::Peak>>{{{206, 60}, {280, 40}},
                                                                         {{283, 60}},
                                                                         {{280, 300}, {281, 60}},
                                                                         {{207, 999}, {208, 150}},
                                                                         {{281, 60}, {282, 300}, {283, 60}}}) {
            SCOPED_TRACE(peaks.front().mz);
            EXPECT_LT(match(with(Acetophenone(), peaks), Acetophenone()), 990);
        }
        // A compound that could have the ions is held to them as to any other peak.
        EXPECT_LT(match(with(heavy, bleed), heavy), 990);
    }
}

TEST(Scores, ReverseForgivesImpuritiesAndPartialForgivesMissingPeaks) {
    const Spectrum impureTandem =
        TandemSpectrum("", 195.0877, {{69.0447, 60}, {91.0542, 800}, {110.0713, 250}, {138.0662, 999}});
    for (const auto& [type, pure, impure] :
         {std::tuple(SearchType::Simple, Acetophenone(), WithPeak(Acetophenone(), {91, 800})),
          {SearchType::Normal, Acetophenone(), WithPeak(Acetophenone(), {91, 800})},
          {SearchType::Hybrid, Acetophenone(), WithPeak(Acetophenone(), {91, 800})},
          {SearchType::Tandem, Caffeine(), impureTandem}}) {
        const Scores extra = ScoresOf(impure, pure, {.type = type});
        EXPECT_LT(extra.match, 960);
        EXPECT_GE(extra.reverse, 995);
        EXPECT_EQ(extra.partial, extra.match);
        const Scores missing = ScoresOf(pure, impure, {.type = type});
        EXPECT_LT(missing.match, 960);
        EXPECT_EQ(missing.reverse, missing.match);
        EXPECT_GE(missing.partial, 995);
    }
}

TEST(Scores, TheBackgroundOfARawScanDoesNotFavourCrowdedReferences) {
    Spectrum raw = Acetophenone();
    Spectrum crowded = EiSpectrum("Crowded", "", 200, {{43, 999}, {51, 100}, {77, 100}, {105, 200}, {120, 100}});
    for (int mz = 44; mz < 200; ++mz) {
        if (std::ranges::find(raw.peaks, mz, &formats::Peak::mz) == raw.peaks.end()) {
            raw = WithPeak(raw, {mz, 3 + mz % 5});
            crowded = WithPeak(crowded, {mz, 30});
        }
    }
    for (const SearchType type : {SearchType::Quick, SearchType::Normal}) {
        EXPECT_GT(MatchOf(raw, Acetophenone(), {.type = type}), MatchOf(raw, crowded, {.type = type}) + 100);
        EXPECT_EQ(MatchOf(raw, raw, {.type = type}), 999);
    }
}

TEST(Scores, PeaksOutsideTheLimitsTakeNoPart) {
    // Peaks within every limit below, enough to be compared without the spectra whole.
    std::vector<formats::Peak> peaks;
    for (int mz = 50; mz <= 162; mz += 8)
        peaks.push_back({mz, mz == 106 ? 999 : 100 + 5 * mz % 700});
    const Spectrum crowded = EiSpectrum("", "", 162, peaks);
    const struct {
        formats::Peak stray;
        PeakLimits limits;
        bool counts;
    } cases[] = {
        {{28, 900}, {}, false},  // below the start of the reference's scan
        {{28, 900}, {.minimumMz = 1}, false},
        {{28, 900}, {.minimumMz = 20}, true},
        {{28, 900}, {.minimumMz = 20, .minimumIsCeiling = true}, true},
        {{28, 900}, {.minimumMz = 60, .minimumIsCeiling = true}, false},
        {{55, 900}, {.minimumMz = 60, .minimumIsCeiling = true}, true},
        {{55, 900}, {.minimumMz = 60}, false},
        {{205, 40}, {.maximumMz = 205}, true},
        {{205, 40}, {.maximumMz = 204}, false},
        {{91, 40}, {.minimumAbundance = 40}, true},
        {{91, 40}, {.minimumAbundance = 41}, false},
    };
    for (const auto& [stray, limits, counts] : cases) {
        SCOPED_TRACE(testing::Message() << stray.mz << " from " << limits.minimumMz);
        for (const SearchType type : {SearchType::Normal, SearchType::Hybrid}) {
            const Spectrum with = WithPeak(crowded, stray);
            EXPECT_EQ(MatchOf(with, crowded, {.type = type, .limits = limits}) < 999, counts);
            EXPECT_EQ(MatchOf(crowded, with, {.type = type, .limits = limits}) < 999, counts);
        }
    }
}

TEST(Scores, AFewPeaksLeftByTheLimitsVouchForLittleMoreThanTheSpectraWhole) {
    // Two isomeric esters of one base peak, whose other peaks are all below 10%, and two compounds that share one peak
    // above m/z 150 alone. The limits leave each pair one shared peak, which alone made a perfect match.
    const Spectrum methacrylate = EiSpectrum("Methacrylate", "C7H10O3", 142,
                                             {{39, 60}, {41, 95}, {43, 30}, {57, 40}, {69, 999}, {85, 20}, {142, 5}});
    const Spectrum other = EiSpectrum("Other", "C7H10O3", 142, {{27, 40}, {29, 80}, {55, 70}, {69, 999}, {114, 30}});
    const Spectrum heavy = EiSpectrum("Heavy", "", 180, {{51, 300}, {77, 999}, {105, 400}, {152, 200}, {180, 60}});
    const Spectrum light = EiSpectrum("Light", "", 152, {{43, 999}, {57, 500}, {71, 300}, {85, 200}, {152, 400}});
    const struct {
        Spectrum unknown;
        Spectrum reference;
        PeakLimits limits;
        /// Whether they share a loss from the molecular ion too.
        bool losses;
    } cases[] = {
        {methacrylate, other, {.minimumAbundance = 100}, true},
        {methacrylate, other, {.minimumAbundance = 500}, true},
        {heavy, light, {.minimumMz = 150}, false},
        {heavy, light, {.minimumAbundance = 100, .minimumMz = 150}, false},
    };
    for (const auto& [unknown, reference, limits, losses] : cases) {
        for (const SearchType type :
             {SearchType::Quick, SearchType::Normal, SearchType::Simple, SearchType::Hybrid, SearchType::NeutralLoss}) {
            if (type == SearchType::NeutralLoss && !losses)
                continue;
            SCOPED_TRACE(fmt::format("{} from m/z {} and {}, type {}", unknown.name, limits.minimumMz,
                                     limits.minimumAbundance, static_cast<int>(type)));
            const SearchOptions options{.type = type, .limits = limits};
            const Scores limited = ScoresOf(unknown, reference, options);
            const Scores whole = ScoresOf(unknown, reference, {.type = type});
            EXPECT_EQ(limited.matchedPeaks, 1);
            EXPECT_LT(limited.match, 990);
            // One shared peak earns a twelfth of the way from the spectra whole to a perfect match.
            const auto most = [](int whole) { return whole + (999 - whole) / 12 + 1; };
            EXPECT_LE(limited.match, most(whole.match));
            EXPECT_LE(limited.reverse, most(whole.reverse));
            EXPECT_LE(limited.partial, most(whole.partial));
            // A spectrum is still itself.
            EXPECT_THAT(ScoresOf(unknown, unknown, options), FieldsAre(999, 999, 999, 999, testing::Gt(0), 0, 0, 0, 0));
            EXPECT_THAT(ScoresOf(reference, reference, options),
                        FieldsAre(999, 999, 999, 999, testing::Gt(0), 0, 0, 0, 0));
        }
    }
}

TEST(Scores, AMaximumMzLeavesTheLighterPeaksToCompare) {
    // Butylamine against a silane that lists nothing below m/z 73: they share only the 73 of the amine's weight. Below
    // a maximum of 100 the silane's later start left that one peak to compare, and made it a perfect match; the
    // amine's base peak at 30 must count against the silane there, as it does not where the maximum leaves room.
    const Spectrum amine =
        EiSpectrum("Butylamine", "C4H11N", 73, {{27, 21}, {28, 36}, {30, 999}, {41, 30}, {44, 14}, {73, 83}});
    Spectrum withoutBasePeak = amine;
    std::erase_if(withoutBasePeak.peaks, [](formats::Peak peak) { return peak.mz == 30; });
    const Spectrum silane =
        EiSpectrum("Silane", "C20H36Si4", 388, {{73, 191}, {116, 999}, {131, 85}, {227, 521}, {315, 351}, {388, 426}});
    const struct {
        int maximumMz;
        bool basePeakCounts;
    } cases[] = {{100, true}, {130, true}, {131, false}, {250, false}, {0, false}};
    for (const auto& [maximumMz, basePeakCounts] : cases) {
        SCOPED_TRACE(maximumMz);
        for (const SearchType type : {SearchType::Quick, SearchType::Normal}) {
            const SearchOptions options{.type = type, .limits = {.maximumMz = maximumMz}};
            EXPECT_EQ(MatchOf(amine, silane, options) < MatchOf(withoutBasePeak, silane, options), basePeakCounts);
        }
    }
    for (const SearchType type : {SearchType::Quick, SearchType::Normal, SearchType::Hybrid}) {
        EXPECT_LT(MatchOf(amine, silane, {.type = type, .limits = {.maximumMz = 100}}), 600) << static_cast<int>(type);
    }
}

TEST(Scores, AMolecularIonOutsideTheLimitsCostsNothing) {
    // Two references alike below m/z 100, of one weight, one of them with its molecular ion; the unknown has the ion.
    // Where the limits leave the ion out, neither the ion nor its absence in the unknown's compared peaks may count.
    const std::vector<formats::Peak> below = {{50, 200}, {60, 500}, {70, 999}, {80, 300}, {90, 100}};
    std::vector<formats::Peak> withIon = below;
    withIon.push_back({150, 400});
    const Spectrum unknown =
        EiSpectrum("", "", 150, {{50, 200}, {60, 300}, {70, 999}, {80, 500}, {90, 100}, {150, 400}});
    const Spectrum ion = EiSpectrum("", "", 150, withIon);
    const Spectrum none = EiSpectrum("", "", 150, below);
    for (const PeakLimits limits : {PeakLimits{.maximumMz = 100}, PeakLimits{.maximumMz = 149}}) {
        SCOPED_TRACE(limits.maximumMz);
        EXPECT_EQ(MatchOf(unknown, ion, {.type = SearchType::Normal, .limits = limits}),
                  MatchOf(unknown, none, {.type = SearchType::Normal, .limits = limits}));
    }
    // Within the limits the unknown's ion speaks for the reference that has it, against the one that lacks it.
    EXPECT_GT(MatchOf(unknown, ion, {.type = SearchType::Normal}),
              MatchOf(unknown, none, {.type = SearchType::Normal}));
}

TEST(Scores, ShiftingSearchesSeeThroughASubstituent) {
    const auto match = [](SearchType type) { return MatchOf(Chloroacetophenone(), Acetophenone(), {.type = type}); };
    EXPECT_LT(match(SearchType::Simple), 100);
    EXPECT_EQ(match(SearchType::Hybrid), 999);
    // The acetyl ion is a loss of 77 from the one and out of range in the other.
    EXPECT_EQ(match(SearchType::NeutralLoss), 969);
    EXPECT_LT(MatchOf(Chloroacetophenone(), Acetophenone(), {.type = SearchType::Hybrid, .molecularWeight = 150}), 100);
    // An unknown that states neither weight nor formula ends in the isotope peak of its chlorine, no molecular ion.
    Spectrum unstated = WithPeak(Chloroacetophenone(), {156, 100});
    unstated.nominalMass = 0;
    unstated.formula.clear();
    EXPECT_GT(MatchOf(unstated, Acetophenone(), {.type = SearchType::Hybrid}), 900);

    EXPECT_LT(MatchOf(Theophylline(), Caffeine(), {.type = SearchType::HighResolution}), 150);
    EXPECT_EQ(MatchOf(Theophylline(), Caffeine(), {.type = SearchType::TandemHybrid}) / 10, 99);
}

TEST(Scores, AHybridPeakIsDividedBetweenItsTwoPlaces) {
    // The trace peak is not scored, but counts in the rows' peak numbers.
    const Spectrum reference = EiSpectrum("", "", 100, {{40, 0}, {50, 999}, {100, 400}});
    const Spectrum unknown = EiSpectrum("", "", 114, {{50, 750}, {64, 250}, {114, 400}});
    const Comparison comparison = Compare(unknown, reference, {.type = SearchType::Hybrid});
    EXPECT_EQ(comparison.scores.match, 999);
    EXPECT_THAT(comparison.shifts, ElementsAre(FieldsAre(1, 25, 64), FieldsAre(2, 100, 114)));
}

TEST(Scores, TandemInEiAllowsForTheProtonAndForFragmentsNotSeen) {
    const Spectrum protonated = EiSpectrum("", "", 121, {{43, 150}, {77, 750}, {105, 999}, {121, 300}});
    EXPECT_EQ(MatchOf(protonated, Acetophenone(), {.type = SearchType::TandemInEi}), 982);
}

TEST(Scores, AccuratePeaksMatchWithinTheTolerance) {
    const Spectrum unknown = TandemSpectrum("", 500, {{100.003, 999}});
    const Spectrum reference = TandemSpectrum("", 500, {{100.000, 999}});
    const auto match = [&](Tolerance tolerance, SearchType type) {
        return MatchOf(unknown, reference, {.type = type, .ionTolerance = tolerance});
    };
    EXPECT_EQ(match({25, ToleranceUnits::Ppm}, SearchType::Tandem), 0);
    EXPECT_EQ(match({0.0025, ToleranceUnits::Mz}, SearchType::Tandem), 0);
    EXPECT_EQ(match({0.5, ToleranceUnits::Mz}, SearchType::Tandem), 999);
    // Only the searches beyond the precursor's spectra lose points for mass errors.
    EXPECT_EQ(match({60, ToleranceUnits::Ppm}, SearchType::Tandem), 999);
    EXPECT_NEAR(match({60, ToleranceUnits::Ppm}, SearchType::HighResolution), 874, 1);
}

// A spectrum of the unknown's precursor that shares no fragment with it scores a point where the unknown was broken
// into lighter pieces than it shows, as at a collision energy beyond the reference's; where the unknown's fragments lie
// in the reference's range, sharing none of them tells the two apart. A noise peak of a few percent is no fragment of
// the compound's, even where raising the weak peaks of a spectrum of two makes it a fifth of the strongest.
TEST(Scores, ThePrecursorAloneCountsForAnUnknownBrokenFurther) {
    const Spectrum reference = TandemSpectrum("", 195.0877, {{110.0713, 300}, {138.0662, 999}, {195.0877, 500}});
    const struct {
        const char* what;
        Spectrum unknown;
        SearchOptions options;
        int match;
    } cases[] = {
        {"lighter fragments", TandemSpectrum("", 195.0877, {{42.0338, 400}, {53.0199, 999}}), {}, 1},
        {"fragments in the reference's range", TandemSpectrum("", 195.0877, {{42.0338, 400}, {150.0550, 999}}), {}, 0},
        {"noise in the reference's range",
         TandemSpectrum("", 195.0877, {{42.0338, 400}, {53.0199, 999}, {150.0550, 20}, {180.1102, 29}}),
         {},
         1},
        {"lighter fragments, one not far below the precursor",
         TandemSpectrum("", 195.0877, {{42.0338, 400}, {121.0600, 999}}),
         {},
         0},
        {"a weak fragment in the reference's range",
         TandemSpectrum("", 195.0877, {{42.0338, 400}, {53.0199, 999}, {150.0550, 30}}),
         {},
         0},
        {"another precursor", TandemSpectrum("", 195.1877, {{42.0338, 400}, {53.0199, 999}}), {}, 0},
        {"glycan scores",
         TandemSpectrum("", 195.0877, {{42.0338, 400}, {53.0199, 999}}),
         {.glycanScore = GlycanScore::Sequence},
         0},
        {"shared fragments", TandemSpectrum("", 195.0877, {{53.0199, 999}, {138.0662, 20}}), {}, 379},
    };
    for (const auto& [what, unknown, options, match] : cases) {
        SearchOptions tandem = options;
        tandem.type = SearchType::Tandem;
        EXPECT_EQ(MatchOf(unknown, reference, tandem), match) << what;
        if (match <= 1) {
            tandem.type = SearchType::HighResolution;
            EXPECT_EQ(MatchOf(unknown, reference, tandem), 0)
                << what << ": the precursor counts only where it is sought";
        }
    }
}

TEST(Scores, APeakSplitByTheCentroidingIsOnePeakAndLoneNoiseTakesNoPart) {
    const auto match = [](std::vector<formats::AccuratePeak> unknown, std::vector<formats::AccuratePeak> reference) {
        return MatchOf(TandemSpectrum("", 500, unknown), TandemSpectrum("", 500, reference),
                       {.type = SearchType::Tandem});
    };
    EXPECT_EQ(match({{100.000, 999}, {150.000, 400}, {150.010, 400}}, {{100.000, 999}, {150.005, 800}}), 999);
    // 0.6% of the base peak is noise alone, but not beside another such peak.
    EXPECT_EQ(match({{100.000, 999}, {150.000, 400}, {230.000, 6}}, {{100.000, 999}, {150.000, 400}}), 999);
    EXPECT_EQ(match({{100.000, 999}, {150.000, 400}, {230.000, 6}, {230.015, 6}}, {{100.000, 999}, {150.000, 400}}),
              match({{100.000, 999}, {150.000, 400}, {230.007, 12}}, {{100.000, 999}, {150.000, 400}}));
    EXPECT_LT(match({{100.000, 999}, {150.000, 400}, {230.007, 12}}, {{100.000, 999}, {150.000, 400}}), 999);
}

TEST(Scores, ThePrecursorAndIsotopePeaksCanBeIgnored) {
    const Spectrum spent = TandemSpectrum("", 195.0877, {{69.0447, 60}, {110.0713, 250}, {138.0662, 999}});
    const Spectrum isotopes =
        TandemSpectrum("", 195.0877, {{69.0447, 60}, {110.0713, 250}, {138.0662, 999}, {139.0696, 70}});
    EXPECT_EQ(MatchOf(spent, Caffeine(), {.type = SearchType::Tandem}), 999);
    EXPECT_LT(MatchOf(spent, Caffeine(), {.type = SearchType::Tandem, .ignoreAroundPrecursor = std::nullopt}), 850);
    // Only the searches beyond the precursor's spectra drop carbon-13 peaks.
    EXPECT_EQ(MatchOf(isotopes, Caffeine(), {.type = SearchType::HighResolution}), 999);
    EXPECT_LT(MatchOf(isotopes, Caffeine(), {.type = SearchType::Tandem}), 990);
}

TEST(Scores, PeptideAndGlycanScoresGoByTheAnnotations) {
    const Spectrum reference = TandemSpectrum("", 900,
                                              {{204.09, 999, "HexNAc"},
                                               {300.2, 400, "y2/0.1"},
                                               {400.3, 400, "b4-H2O"},
                                               {600.1, 900, "?"},
                                               {800.4, 500, "Y1"}});
    const Spectrum bare = TandemSpectrum("", 900, {{300.2, 400}, {400.3, 400}});
    SearchOptions options{.type = SearchType::Tandem};
    const int plain = MatchOf(bare, reference, options);
    options.peptideScoring = true;
    EXPECT_GT(MatchOf(bare, reference, options), plain + 200);
    EXPECT_EQ(MatchOf(reference, reference, options), 999);

    options.glycanScore = GlycanScore::Sequence;
    EXPECT_THAT(ScoresOf(bare, reference, options), FieldsAre(999, 999, 999, 999, 2, 2, 2, 0, 2));
    options.glycanScore = GlycanScore::Glycan;
    EXPECT_EQ(MatchOf(bare, reference, options), 0);
    options.glycanScore = GlycanScore::SequenceAndGlycan;
    EXPECT_THAT(MatchOf(bare, reference, options), testing::AllOf(testing::Gt(plain), testing::Lt(900)));
}

TEST(Scores, ADifferingRetentionIndexCostsPoints) {
    using formats::ColumnType;
    const struct {
        int index;
        ColumnType column;
        RetentionOptions options;
        int match;
    } cases[] = {
        {1020, ColumnType::SemiStandardNonPolar, {.penalize = true, .window = 20, .penalty = 50}, 999},
        {1060, ColumnType::SemiStandardNonPolar, {.penalize = true, .window = 20, .penalty = 50}, 899},
        {940, ColumnType::StandardNonPolar, {.penalize = true, .window = 20, .penalty = 50}, 899},
        {940, ColumnType::StandardNonPolar, {.penalize = true, .useOtherNonPolar = false, .window = 20}, 999},
        {1600, ColumnType::Polar, {.penalize = true, .window = 20}, 999},
        {1021,
         ColumnType::Unspecified,
         {.penalize = true, .window = 20, .penalty = RetentionOptions::infinitePenalty},
         0},
        {1500, ColumnType::SemiStandardNonPolar, {.penalize = false, .window = 20}, 999},
    };
    for (const auto& [index, column, options, match] : cases) {
        const Spectrum reference = WithRetentionIndex(Acetophenone(), index, column);
        EXPECT_EQ(MatchOf(WithRetentionIndex(Acetophenone(), 1000), reference, {.retention = options}), match) << index;
    }
}

TEST(Scores, ALabelledReferenceScoresAsTheBetterOfItselfAndItsUnlabelledForm) {
    // Naphthalene-d8 has 8 of labels. The unknown lacks naphthalene's peak at 127, which the labelled form has lost.
    const Spectrum unknown = EiSpectrum(
        "Naphthalene", "", 0, {{51, 100}, {63, 80}, {102, 120}, {120, 70}, {126, 60}, {128, 999}, {129, 110}});
    const auto labelled = [](std::string formula, int weight) {
        Spectrum spectrum = NaphthaleneD8();
        spectrum.formula = std::move(formula);
        spectrum.nominalMass = weight;
        return spectrum;
    };
    // Each peak at m moved down by round(8 m / 136), worked out by hand: 127 and 128 both come to 120, where the
    // stronger stays.
    const Spectrum unlabelled =
        EiSpectrum("Naphthalene-d8", "C10H8", 128,
                   {{51, 100}, {63, 80}, {102, 120}, {120, 70}, {126, 60}, {128, 999}, {129, 110}});
    for (const SearchType type : {SearchType::Normal, SearchType::Quick, SearchType::Simple}) {
        SCOPED_TRACE(static_cast<int>(type));
        const SearchOptions options{.type = type};
        const Scores asItIs = ScoresOf(unknown, labelled("", 136), options);
        ASSERT_LT(asItIs.match, 700);
        EXPECT_EQ(ScoresOf(unknown, labelled("C10H8", 136), options), ScoresOf(unknown, unlabelled, options));
        EXPECT_EQ(ScoresOf(unknown, unlabelled, options).match, 999);
        // The labelled form against itself.
        EXPECT_EQ(ScoresOf(labelled("C10H8", 136), labelled("C10H8", 136), options).match, 999);
        // Records that are not taken to be labelled: no formula, a formula of their weight, an element of no stable
        // isotope, a formula that cannot be read, or more than 40 of labels.
        for (const auto& [formula, weight] :
             {std::pair("", 136), {"C10H8", 128}, {"C10H8", 0}, {"C9H5Tc", 136}, {"C10H8Xx", 136}, {"C7H8", 136}}) {
            SCOPED_TRACE(formula);
            EXPECT_EQ(ScoresOf(unknown, labelled(formula, weight), options).match,
                      ScoresOf(unknown, labelled("", weight), options).match);
        }
    }
    // The searches that shift peaks by the difference in mass compare the reference as it is.
    for (const SearchType type : {SearchType::Hybrid, SearchType::NeutralLoss}) {
        const SearchOptions options{.type = type};
        EXPECT_EQ(ScoresOf(unknown, labelled("C10H8", 136), options), ScoresOf(unknown, labelled("", 136), options));
    }
}

TEST(Scores, TheUnlabelledFormMovesEachPeakByTheLabelsThatItsFragmentKeeps) {
    // Methyl-d3 benzoate: the benzoyl and phenyl ions lose the labelled methoxy group, the molecular ion keeps its
    // three labels. The rule of shares would move 105 and 77 down by 2, onto nothing of the unknown's.
    const Spectrum unknown =
        EiSpectrum("Methyl benzoate", "C8H8O2", 136, {{51, 250}, {77, 700}, {105, 999}, {136, 400}});
    const Spectrum labelled =
        EiSpectrum("Methyl-d3 benzoate", "C8H8O2", 139, {{51, 250}, {77, 700}, {105, 999}, {139, 400}});
    for (const SearchType type : {SearchType::Normal, SearchType::Quick, SearchType::Simple}) {
        SCOPED_TRACE(static_cast<int>(type));
        const SearchOptions options{.type = type};
        EXPECT_EQ(MatchOf(unknown, labelled, options), 999);
        // A heavier peak keeps no fewer labels than a lighter one: had the lighter ions kept them, they could not meet
        // the unknown's peaks, which would have to lie above the molecular ion's.
        const Spectrum reversed = EiSpectrum("Reversed", "C8H8O2", 139, {{54, 250}, {80, 700}, {108, 999}, {136, 400}});
        EXPECT_LT(MatchOf(unknown, reversed, options), 999);
    }
}

TEST(Scores, TheFittedUnlabelledFormIsASpectrumOfAscendingPeaksFromTheLabelledOnes) {
    // Random labelled references and unknowns, with peaks near m/z 1, near the highest m/z and above the molecular
    // weight; the room of the fit is kept from one reference to the next, as a search keeps it.
    std::mt19937 random(7);
    const auto draw = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    const auto peaksIn = [&](int low, int high) {
        std::vector<NominalPeak> peaks;
        for (int mz = low + draw(0, 3); mz <= high; mz += draw(1, 6))
            peaks.push_back({static_cast<std::uint16_t>(mz), static_cast<std::uint16_t>(draw(1, 999))});
        return peaks;
    };
    AlignmentWork kept;
    for (int trial = 0; trial < 2000; ++trial) {
        const int labels = draw(1, Traits::highestLabelMass);
        const int low = trial % 3 == 0 ? 1 : draw(1, highestNominalMz);
        const int high = std::min(highestNominalMz, low + draw(0, 300));
        const std::vector<NominalPeak> given = peaksIn(low, high);
        const std::vector<NominalPeak> unknown = peaksIn(std::max(1, low - 50), std::min(highestNominalMz, high + 50));
        const Reference labelled{.nominalPeaks = given,
                                 .traits = {.mass = static_cast<float>(draw(labels + 1, highestNominalMz + 1)),
                                            .labelMass = static_cast<std::uint8_t>(labels)}};
        SCOPED_TRACE(testing::Message() << trial << ": " << labels << " of labels, weight " << labelled.traits.mass);
        const std::vector<float> weights = AlignmentWeights(unknown);
        std::vector<NominalPeak> peaks;
        const Reference form = Unlabelled(labelled, weights, kept, peaks);
        AlignmentWork fresh;
        std::vector<NominalPeak> again;
        EXPECT_TRUE(std::ranges::equal(
            form.nominalPeaks, Unlabelled(labelled, weights, fresh, again).nominalPeaks,
            [](NominalPeak a, NominalPeak b) { return a.mz == b.mz && a.abundance == b.abundance; }));
        if (given.empty()) {
            EXPECT_TRUE(form.nominalPeaks.empty());
            continue;
        }
        ASSERT_FALSE(form.nominalPeaks.empty());
        EXPECT_EQ(form.traits.labelMass, 0);
        EXPECT_GE(form.nominalPeaks.front().mz, 1);
        EXPECT_TRUE(std::ranges::adjacent_find(form.nominalPeaks, std::greater_equal(), &NominalPeak::mz) ==
                    form.nominalPeaks.end());
        // Each peak is one of the labelled ones, moved down by no more than all of the labels.
        for (const NominalPeak peak : form.nominalPeaks) {
            EXPECT_TRUE(std::ranges::any_of(given, [&](NominalPeak from) {
                return from.abundance == peak.abundance && from.mz >= peak.mz && from.mz <= peak.mz + labels;
            })) << peak.mz;
        }
    }
}

TEST(Scores, EveryKindOfVectorGivesTheSameSimilarities) {
    // Peaks from m/z 30 to 900, so that the references have some above the table of masses, and lists long enough to
    // fill many vectors or shorter than one.
    std::mt19937 random(7);
    const auto spectrum = [&random](std::size_t peakCount) {
        std::vector<formats::Peak> peaks;
        for (int mz = 30; peaks.size() < peakCount && mz < 900; mz += 1 + static_cast<int>(random() % 9))
            peaks.push_back({mz, 1 + static_cast<int>(random() % 999)});
        return EiSpectrum("", "", peaks.back().mz, peaks);
    };
    const OwnedReference unknown(spectrum(90), PeakKind::Nominal);
    std::vector<OwnedReference> references;
    for (const std::size_t peakCount : {120, 3, 60, 17, 95, 1, 40, 150, 33, 64})
        references.emplace_back(spectrum(peakCount), PeakKind::Nominal);
    for (const SearchType type : {SearchType::Normal, SearchType::Quick, SearchType::Simple}) {
        for (const int weakest : {0, 200}) {
            const SearchOptions options{.type = type, .limits = {.minimumAbundance = weakest}};
            const auto portable = MakeCosineMatcher(unknown.View(), options, Vectors::Portable);
            for (const Vectors vectors : {Vectors::Avx2, Vectors::Avx512}) {
                SCOPED_TRACE(fmt::format("type {}, abundances from {}, vectors {}", static_cast<int>(type), weakest,
                                         static_cast<int>(vectors)));
                const auto matcher = MakeCosineMatcher(unknown.View(), options, vectors);
                for (const OwnedReference& reference : references) {
                    const Similarity expected = portable->Match(reference.View());
                    const Similarity found = matcher->Match(reference.View());
                    EXPECT_EQ(found.match, expected.match);
                    EXPECT_EQ(found.reverse, expected.reverse);
                    EXPECT_EQ(found.partial, expected.partial);
                    EXPECT_EQ(found.dot, expected.dot);
                    EXPECT_EQ(found.counts, expected.counts);
                }
            }
        }
    }
}

TEST(Modifications, FitTheMassAndTheFormula) {
    const auto best = [](double mass, std::optional<double> tolerance, std::string_view formula) {
        const auto found = ExplainMassDifference(mass, tolerance, formula, 1);
        return found.empty() ? "none" : found[0].difference + " " + found[0].predictedFormula;
    };
    EXPECT_EQ(best(0, std::nullopt, "C8H8O"), "0 C8H8O");
    EXPECT_EQ(best(28, std::nullopt, "C6H6"), "C2H4 C8H10");
    EXPECT_EQ(best(27.9949, 0.002, "C6H6"), "CO C7H6O");
    EXPECT_EQ(best(27.9, 0.002, "C6H6"), "none");
    EXPECT_EQ(best(-34, std::nullopt, "C6H5Cl"), "H-Cl C6H6");
    EXPECT_EQ(best(-33.961, 0.002, "C8H10"), "none");
    EXPECT_EQ(best(2.0157, 0.002, "C6H14"), "none");
    EXPECT_EQ(best(14, std::nullopt, ""), "CH2 ");

    double shares = 0;
    for (const Modification& each : ExplainMassDifference(28, std::nullopt, "C6H6", 100))
        shares += each.share;
    EXPECT_NEAR(shares, 1, 1e-9);
}

}  // namespace
}  // namespace zarnms::engine
