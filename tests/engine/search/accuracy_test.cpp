// How often the searches identify measured unknowns, through the engine's entry point and with the default options.
// Each search prints its row of the table in docs/scoring.md.

#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <optional>

#include "engine/library_builder.h"
#include "engine/search/known_unknowns.h"
#include "engine/search/search_client.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

using Region = EngineSearchOptions;

// What one search gave for one unknown. The rank stays at the highest int where the right compound
// is not among the hits, so it lies within no limit asked for.
struct Outcome {
    /// Of the right compound's first hit, from 0.
    int rank = 0;
    // Number of the first hit among the references, from 1, or 0 where the search found nothing.
    int firstHit = 0;
    double percentGiven = 0;
};

class SearchAccuracy : public testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_REAL_DATA(); }

    // Hit number n has to mean references[n - 1], so the library is built from this very vector in
    // its order. The client starts on the folder only after that.
    void Open(const std::string& set) {
        references = formats::ReadSpectra(test::RealData("library/" + set + "-reference.msp"));
        // Making the structures would take most of the time.
        for (formats::Spectrum& spectrum : references)
            spectrum.tags.Remove(formats::Tag::Smiles);
        BuildLibrary(folder / "library", LibraryKind::User, references);
        client.emplace(folder.Path());
        unknowns = test::ReadKnownUnknowns(set);
    }

    std::vector<Outcome> SearchAll(const Region& options) {
        std::vector<Outcome> outcomes;
        for (const test::KnownUnknown& unknown : unknowns) {
            const int count = client->Search(unknown.spectrum, options);
            EXPECT_GE(count, 0);
            Outcome& outcome = outcomes.emplace_back(Outcome{.rank = std::numeric_limits<int>::max()});
            // Going from the last hit to the first leaves hit 0 in firstHit and percentGiven and
            // the best place in rank: with right hits at 5 and 2, rank ends as 2. A negative count
            // skips the loop and counts as a miss.
            for (int i = count - 1; i >= 0; --i) {
                outcome.firstHit = client->hits[i].number;
                // The client gives hundredths of a percent: 8750 is 87.5.
                outcome.percentGiven = client->probabilities[i] / 100.0;
                if (test::SkeletonOf(references.at(outcome.firstHit - 1).InchiKey()) == unknown.skeleton)
                    outcome.rank = i;
            }
        }
        return outcomes;
    }

    // Ranks count from 0, so a limit of 3 takes in ranks 0, 1 and 2. Without outcomes this is 0 /
    // 0, a NaN, which fails an EXPECT_GE.
    static double PercentWithin(int hits, const std::vector<Outcome>& outcomes) {
        const auto right = std::ranges::count_if(outcomes, [hits](const Outcome& each) { return each.rank < hits; });
        return 100.0 * static_cast<double>(right) / static_cast<double>(outcomes.size());
    }

    static void PrintRow(std::string_view search, const std::vector<Outcome>& outcomes) {
        std::cout << fmt::format("| {} | {:.1f}% | {:.1f}% | {:.1f}% |\n", search, PercentWithin(1, outcomes),
                                 PercentWithin(3, outcomes), PercentWithin(10, outcomes));
    }

    // Compares the probability that the first hits were given with how often they are right, in
    // bands of 20 points.
    static void ExpectCalibrated(const std::vector<Outcome>& outcomes) {
        constexpr int bandWidth = 20;
        for (int low = 0; low < 100; low += bandWidth) {
            std::vector<Outcome> band;
            double given = 0;
            for (const Outcome& each : outcomes) {
                // A given 57.3 belongs to the band from 40, as 57 / 20 * 20 is 40; 100 is lowered
                // to 99 to join the band from 80. Searches without a hit gave no probability and
                // stay out.
                if (each.firstHit != 0 &&
                    std::min(static_cast<int>(each.percentGiven), 99) / bandWidth * bandWidth == low) {
                    band.push_back(each);
                    given += each.percentGiven;
                }
            }
            // Among 50 outcomes a single one already shifts the rate by 2 points, so smaller bands
            // would be too noisy to judge.
            if (band.size() >= 50) {
                EXPECT_NEAR(PercentWithin(1, band), given / static_cast<double>(band.size()), 10) << "from " << low;
            }
        }
    }

    test::TempFolder folder;
    std::vector<formats::Spectrum> references;
    std::vector<test::KnownUnknown> unknowns;
    // Empty until Open has built the library, and declared after the folder so that it is
    // destroyed before it.
    std::optional<test::SearchClient> client;
};

TEST_F(SearchAccuracy, EiNormal) {
    Open("ei");
    Region options = test::DefaultSearchRegion();
    const std::vector<Outcome> outcomes = SearchAll(options);
    PrintRow("EI Normal", outcomes);
    EXPECT_GE(PercentWithin(1, outcomes), 80);
    EXPECT_GE(PercentWithin(3, outcomes), 90.5);
    ExpectCalibrated(outcomes);

    options.singlePass = 1;
    const std::vector<Outcome> exhaustive = SearchAll(options);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        kept += outcomes[i].firstHit == exhaustive[i].firstHit;
    // This is 99.5% in whole numbers: of 200 unknowns, one may get another first hit than in the
    // single pass.
    EXPECT_GE(kept * 1000, outcomes.size() * 995);
}

TEST_F(SearchAccuracy, EiSimpleAndQuick) {
    Open("ei");
    // The two numbers are the least percentages of unknowns whose right compound comes first and
    // among the first three.
    const struct {
        const char* name;
        std::int32_t type;
        double first;
        double inThree;
        bool showsProbabilities;
    } searches[] = {{"EI Simple", Region::Type::simple, 67.5, 82.5, false},
                    {"EI Quick", Region::Type::quick, 72.5, 87, true},
                    {"MS/MS in EI", Region::Type::tandemInEi, 64, 77, true}};
    for (const auto& search : searches) {
        const std::vector<Outcome> outcomes = SearchAll(test::DefaultSearchRegion(search.type));
        PrintRow(search.name, outcomes);
        EXPECT_GE(PercentWithin(1, outcomes), search.first) << search.name;
        EXPECT_GE(PercentWithin(3, outcomes), search.inThree) << search.name;
        if (search.showsProbabilities) {
            SCOPED_TRACE(search.name);
            ExpectCalibrated(outcomes);
        }
    }
}

TEST_F(SearchAccuracy, TandemWithAndWithoutThePrecursor) {
    Open("msms");
    Region options = test::DefaultSearchRegion(Region::Type::tandem);
    options.matchIonMode = 1;
    const std::vector<Outcome> inPpm = SearchAll(options);
    PrintRow("MS/MS, with the profile's 40 ppm for the ions", inPpm);
    EXPECT_GE(PercentWithin(1, inPpm), 94);

    options.ionTolerance = static_cast<float>(0.01 * Region::toleranceScale);
    // The exclusive or clears the bit only because the default options set it; the tolerance just
    // given is not meant in ppm.
    options.tandemBits ^= Region::TandemBit::ionsInPpm;
    const std::vector<Outcome> withPrecursor = SearchAll(options);
    PrintRow("MS/MS", withPrecursor);
    EXPECT_GE(PercentWithin(1, withPrecursor), 95.5);
    ExpectCalibrated(withPrecursor);

    // The options carry over from search to search: the hybrid search below also runs without
    // presearch bits and with singlePass at 0, and matchIonMode stays 1 throughout.
    options.tandemVariant = Region::TandemVariant::noPrecursor;
    options.tandemPresearchBits = 0;
    options.singlePass = 0;
    const std::vector<Outcome> withoutPrecursor = SearchAll(options);
    PrintRow("HiRes NoPrecursor", withoutPrecursor);
    EXPECT_GE(PercentWithin(1, withoutPrecursor), 67);
    ExpectCalibrated(withoutPrecursor);

    options.tandemVariant = Region::TandemVariant::hybrid;
    const std::vector<Outcome> hybrid = SearchAll(options);
    PrintRow("MS/MS Hybrid", hybrid);
    EXPECT_GE(PercentWithin(1, hybrid), 62);
    ExpectCalibrated(hybrid);
}

}  // namespace
}  // namespace zarnms::engine
