#include "engine/search/probability.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace zarnms::engine {
namespace {

struct Shown {
    SearchType type;
    bool rated;
};

// The types whose hit lists show probabilities, the normal search both by its ratings and by its scores.
constexpr Shown shown[] = {{SearchType::Quick, false},       {SearchType::Normal, true},
                           {SearchType::Normal, false},      {SearchType::TandemInEi, false},
                           {SearchType::Tandem, false},      {SearchType::HighResolution, false},
                           {SearchType::TandemHybrid, false}};

std::vector<double> Probabilities(Shown search, std::vector<double> scores) {
    ScoresToProbabilities(search.type, scores, search.rated);
    return scores;
}

TEST(Probabilities, FollowTheScoresAndLeaveRoomForWhatIsNotListed) {
    for (const Shown search : shown) {
        const std::vector<double> given = Probabilities(search, {999, 870, 870, 640, 300, 0});
        SCOPED_TRACE(static_cast<int>(search.type));
        EXPECT_EQ(given[1], given[2]);
        for (std::size_t i = 1; i < given.size(); ++i)
            EXPECT_LE(given[i], given[i - 1]) << i;
        EXPECT_GT(given.back(), 0);
        EXPECT_LT(std::accumulate(given.begin(), given.end(), 0.0), 1);
        // A lone weak hit is no certainty, but in MS/MS it may be the one compound of the unknown's precursor.
        if (search.type != SearchType::Tandem) {
            EXPECT_LT(Probabilities(search, {150}).at(0), 0.9);
        }
        EXPECT_TRUE(Probabilities(search, {}).empty());
    }
}

TEST(Probabilities, DoNotHangOnTheOrderOfTheScores) {
    for (const Shown search : shown) {
        SCOPED_TRACE(static_cast<int>(search.type));
        const std::vector<double> ordered = Probabilities(search, {999, 870, 640, 300});
        const std::vector<double> mixed = Probabilities(search, {640, 300, 999, 870});
        EXPECT_DOUBLE_EQ(mixed[0], ordered[2]);
        EXPECT_DOUBLE_EQ(mixed[1], ordered[3]);
        EXPECT_DOUBLE_EQ(mixed[2], ordered[0]);
        EXPECT_DOUBLE_EQ(mixed[3], ordered[1]);
    }
}

TEST(Probabilities, OfEiQuickAndNormalScoresLeaveTheUnlistedSomeShareOfAGoodLoneHit) {
    // Their known unknowns' first hits at high scores are wrong more often than the hits' leads over what is not
    // listed would say, while a lead over a listed compound means as much as ever.
    for (const Shown search : {Shown{SearchType::Quick, false}, Shown{SearchType::Normal, false}}) {
        SCOPED_TRACE(static_cast<int>(search.type));
        const double alone = Probabilities(search, {850}).at(0);
        EXPECT_GT(alone, 0.8);
        EXPECT_LT(alone, 0.98);
        EXPECT_GT(Probabilities(search, {999, 850}).at(0), 0.95);
    }
    EXPECT_LT(Probabilities({SearchType::Quick, false}, {999}).at(0), 0.98);
}

TEST(Probabilities, OfTheHybridSearchesWeighALeadByTheScoresItLiesAmong) {
    // Their known unknowns bear out a lead near a perfect match far more often than one among weak scores, so the
    // odds of two compounds 50 points apart, which what is not listed leaves alone, grow with the scores.
    const auto odds = [](SearchType type, double first) {
        const std::vector<double> given = Probabilities({type, false}, {first, first - 50});
        return given[0] / given[1];
    };
    for (const SearchType type : {SearchType::TandemHybrid, SearchType::TandemInEi})
        EXPECT_GT(odds(type, 950), 1.5 * odds(type, 550)) << static_cast<int>(type);
    EXPECT_NEAR(odds(SearchType::HighResolution, 950), odds(SearchType::HighResolution, 550), 1e-9);
}

}  // namespace
}  // namespace zarnms::engine
