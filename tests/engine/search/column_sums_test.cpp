#include "engine/search/indexes/column_sums.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "engine/search/indexes/tally.h"

namespace zarnms::engine {
namespace {

/// Random columns of 4-bit weights, large factors or tables of what each weight adds, scales, and scores that the lists
/// left.
struct Columns {
    /// With `listless`, the scores are 0 and said to be.
    Columns(std::size_t spectra, std::size_t count, bool byTable, bool listless = false)
        : scales(spectra), scores(spectra), listless(listless) {
        std::mt19937 random(static_cast<unsigned>(spectra + count));
        std::uniform_int_distribution<int> byte(0, 255);
        bytes.resize(count, std::vector<std::uint8_t>(spectra / 2));
        for (std::vector<std::uint8_t>& column : bytes) {
            for (std::uint8_t& both : column)
                both = static_cast<std::uint8_t>(byte(random));
            columns.push_back(column.data());
            factors.push_back(static_cast<std::uint16_t>(std::uniform_int_distribution<int>(1, 230)(random)));
            if (byTable)
                std::ranges::generate(tables.emplace_back(), [&] { return static_cast<std::uint8_t>(byte(random)); });
        }
        for (std::size_t i = 0; i < spectra; ++i) {
            scales[i] = static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, 65535)(random));
            scores[i] = listless ? std::uint16_t{0} : static_cast<std::uint16_t>(byte(random));
        }
    }

    /// The sums one spectrum at a time, from how a column lays out its spectra.
    std::vector<std::uint16_t> Expected() const {
        std::vector<std::uint16_t> expected = scores;
        for (std::size_t row = 0; row < expected.size(); ++row) {
            const std::size_t block = row / Tally::blockSize;
            const std::size_t place = row % Tally::blockSize;
            const std::size_t half = Tally::blockSize / 2;
            for (std::size_t column = 0; column < columns.size(); ++column) {
                const std::uint8_t both = bytes[column][block * half + place % half];
                const int weight = place < half ? both & 0x0F : both >> 4;
                const int term = tables.empty() ? weight * factors[column] : tables[column][weight];
                expected[row] = static_cast<std::uint16_t>(expected[row] + term);
            }
            expected[row] = static_cast<std::uint16_t>(std::uint32_t{expected[row]} * scales[row] >> 11);
        }
        for (std::size_t first = 0; first < scores.size(); first += Tally::blockSize)
            expected.push_back(
                *std::max_element(expected.begin() + static_cast<std::ptrdiff_t>(first),
                                  expected.begin() + static_cast<std::ptrdiff_t>(first + Tally::blockSize)));
        return expected;
    }

    /// The blocks that `best` keeps, summed in two stretches that part at `parting`, as a presearch sums them.
    void Sum(Vectors vectors, std::size_t parting, BestBlocks& best) const {
        for (const auto& [first, end] : {std::pair<std::size_t, std::size_t>{0, parting}, {parting, scores.size()}}) {
            SumColumns({.columns = columns,
                        .factors = factors,
                        .tables = tables,
                        .scales = scales,
                        .firstBlock = first / Tally::blockSize,
                        .scores = std::span(scores).subspan(first, end - first),
                        .scoresAreZero = listless},
                       best, vectors);
        }
    }

    enum class Way { InTwoStretches, ByStretches, AddingByStretches };

    /// The sums, followed by the highest of each block, where every block may be kept; summed in two stretches, or
    /// by `SumColumnsByStretches` in its own, with the scores given or added where the sums lie. Each spectrum's
    /// score must be asked for once.
    std::vector<std::uint16_t> Sum(Vectors vectors, Way way = Way::InTwoStretches) const {
        BestBlocks best(scores.size(), scores.size() / Tally::blockSize);
        std::vector<int> asked(scores.size());
        const auto ask = [&](std::size_t first, std::size_t count) {
            for (std::size_t i = first; i < first + count; ++i)
                ++asked.at(i);
        };
        const StretchScores given = [&](std::size_t first, std::size_t count) {
            ask(first, count);
            return std::span(scores).subspan(first, count);
        };
        const StretchAdds added = [&](std::size_t first, std::size_t count, std::uint16_t* sums,
                                      std::span<const std::uint8_t, ColumnSum::groupSpectra> places) {
            ask(first, count);
            for (std::size_t i = 0; i < count; ++i) {
                std::uint16_t& sum = sums[i / places.size() * places.size() + places[i % places.size()]];
                sum = static_cast<std::uint16_t>(sum + scores[first + i]);
            }
        };
        if (way != Way::InTwoStretches) {
            SumColumnsByStretches(
                {.columns = columns, .factors = factors, .tables = tables, .scales = scales, .scoresAreZero = listless},
                scores.size(), given, best, vectors, way == Way::AddingByStretches ? &added : nullptr);
            EXPECT_EQ(std::ranges::count(asked, 1), std::ssize(asked));
        } else {
            Sum(vectors, scores.size() / Tally::blockSize / 2 * Tally::blockSize, best);
        }
        std::vector<std::uint16_t> summed(scores.size());
        std::vector<std::uint16_t> tops(scores.size() / Tally::blockSize);
        for (std::size_t kept = 0; kept < best.Blocks().size(); ++kept) {
            const std::size_t block = best.Blocks()[kept];
            std::ranges::copy(best.Scores()[kept],
                              summed.begin() + static_cast<std::ptrdiff_t>(block * Tally::blockSize));
            tops[block] = std::ranges::max(best.Scores()[kept]);
        }
        summed.insert(summed.end(), tops.begin(), tops.end());
        return summed;
    }

    std::vector<std::vector<std::uint8_t>> bytes;
    std::vector<const std::uint8_t*> columns;
    std::vector<std::uint16_t> factors;
    std::vector<ColumnSum::Table> tables;
    std::vector<std::uint16_t> scales;
    std::vector<std::uint16_t> scores;
    bool listless;
};

/// Every kind that this processor has.
std::vector<Vectors> KindsOfVectors() {
    std::vector<Vectors> kinds;
    for (const Vectors vectors : {Vectors::Portable, Vectors::Avx2, Vectors::Avx512}) {
        if (Has(vectors))
            kinds.push_back(vectors);
    }
    return kinds;
}

TEST(ColumnSums, EveryKindOfVectorsGivesTheSameSums) {
    const std::vector<Vectors> kinds = KindsOfVectors();
    // Lengths with and without a remainder of single blocks and of pairs, and of more than one stretch of 8,192 spectra
    // that the columns are added over a few at a time, the last of them too short for four blocks; an odd number of
    // columns, one more than are added at a time and just as many; and sums that wrap around.
    std::vector<std::pair<std::size_t, std::size_t>> cases = {{32, 1},    {96, 3},    {160, 5},    {4096, 24},
                                                              {4192, 40}, {4192, 23}, {16832, 13}, {16832, 12},
                                                              {8256, 13}, {20480, 25}};
    // Every number of columns from none to two turns and one more, as the loop over a turn's columns is written out
    // for each number of them.
    for (std::size_t count = 0; count <= 25; ++count)
        cases.emplace_back(4192, count);
    for (const auto& [spectra, count] : cases) {
        for (const auto& [byTable, listless] : {std::pair{false, false}, {true, false}, {false, true}}) {
            const Columns columns(spectra, count, byTable, listless);
            for (const Vectors vectors : kinds) {
                for (const Columns::Way way :
                     {Columns::Way::InTwoStretches, Columns::Way::ByStretches, Columns::Way::AddingByStretches}) {
                    EXPECT_EQ(columns.Sum(vectors, way), columns.Expected())
                        << spectra << " spectra, " << count << " columns, vectors " << int(vectors)
                        << (byTable ? ", by table" : "") << (listless ? ", no lists" : "") << ", way " << int(way);
                }
            }
        }
    }
}

TEST(ColumnSums, KeepABlockExactlyWhenItsScaledScoreReachesTheFloor) {
    // The vectors look at the high halves of the products first, whose 32nd of the floor a score reaching it must
    // reach: floors either side of a multiple of 32, scores just below, at and above them, and products beyond 27 bits,
    // whose 16 bits wrap around.
    struct Case {
        std::uint16_t floor;
        std::uint16_t score;
        std::uint16_t scale;
    };
    constexpr std::uint16_t one = 1 << ColumnSum::scaleBits;
    const std::vector<Case> cases = {{3200, 3199, one},     {3200, 3200, one},    {3231, 3230, one}, {3231, 3231, one},
                                     {3231, 3232, one},     {3199, 3198, one},    {3199, 3199, one}, {1, 1, one},
                                     {40000, 65535, 65535}, {40000, 4096, 32768}, {31, 31, one},     {32, 31, one},
                                     {65535, 65535, one},   {65535, 65534, one}};
    constexpr std::size_t spectra = 8 * Tally::blockSize;
    // In the second half of a block of the second group of four.
    constexpr std::size_t place = 5 * Tally::blockSize + 17;
    for (const auto [floor, score, scale] : cases) {
        std::vector<std::uint16_t> scores(spectra);
        std::vector<std::uint16_t> scales(spectra, one);
        scores[place] = score;
        scales[place] = scale;
        const auto scaled = static_cast<std::uint16_t>(std::uint32_t{score} * scale >> ColumnSum::scaleBits);
        const std::vector<std::uint32_t> expected =
            scaled >= floor ? std::vector<std::uint32_t>{place / Tally::blockSize} : std::vector<std::uint32_t>{};
        for (const Vectors vectors : KindsOfVectors()) {
            BestBlocks best(600, spectra / Tally::blockSize, floor);
            SumColumns({.scales = scales, .scores = scores}, best, vectors);
            EXPECT_THAT(best.Blocks(), testing::ElementsAreArray(expected))
                << score << " scaled by " << scale << " against " << floor << ", vectors " << int(vectors);
        }
    }
}

/// The best `count` spectra by sorting them all: by grades of 64, the higher first, then by number.
std::vector<int> SortedBest(std::span<const std::uint16_t> scores, std::size_t count) {
    std::vector<int> numbers;
    for (std::size_t row = 0; row < scores.size(); ++row)
        if (scores[row] > 0)
            numbers.push_back(static_cast<int>(row) + 1);
    std::ranges::stable_sort(numbers, std::greater(), [&](int number) { return scores[number - 1] / 64; });
    numbers.resize(std::min(count, numbers.size()));
    return numbers;
}

TEST(ColumnSums, KeepAllBlocksThatHoldTheBest) {
    for (const auto& [spectra, count, best] :
         {std::tuple<std::size_t, std::size_t, std::size_t>{96000, 24, 600}, {96000, 7, 10}, {4192, 24, 600}}) {
        for (const bool byTable : {false, true}) {
            const Columns columns(spectra, count, byTable);
            const std::vector<std::uint16_t> expected = columns.Expected();
            const std::span<const std::uint16_t> sums = std::span(expected).first(spectra);
            for (const Vectors vectors : KindsOfVectors()) {
                BestBlocks kept(best, spectra / Tally::blockSize);
                columns.Sum(vectors, spectra / 3 / Tally::blockSize * Tally::blockSize, kept);
                EXPECT_EQ(kept.Best(vectors), SortedBest(sums, best))
                    << spectra << " spectra, best " << best << (byTable ? ", by table" : "");
                // Each kept block has its sums, and every block that reaches the floor is kept.
                std::size_t reaching = 0;
                for (std::size_t block = 0; block < spectra / Tally::blockSize; ++block)
                    reaching += expected[spectra + block] >= kept.Floor() ? 1 : 0;
                for (std::size_t i = 0; i < kept.Blocks().size(); ++i) {
                    const std::size_t block = kept.Blocks()[i];
                    EXPECT_THAT(kept.Scores()[i],
                                testing::ElementsAreArray(sums.subspan(block * Tally::blockSize, Tally::blockSize)));
                    reaching -= expected[spectra + block] >= kept.Floor() ? 1 : 0;
                }
                EXPECT_EQ(reaching, 0U);
            }
        }
    }
}

TEST(Tally, TakesTheBestAsSortingThemAllWould) {
    std::mt19937 random(3);
    // Fewer blocks than are asked for, a few high scores among many low ones, and many zeros.
    for (const auto& [spectra, count, highest] : {std::tuple<std::size_t, std::size_t, int>{8256, 600, 65535},
                                                  {8256, 600, 40},
                                                  {96000, 600, 65535},
                                                  {96000, 10, 300},
                                                  {320, 400, 65535}}) {
        Tally tally(spectra);
        std::uniform_int_distribution<int> score(0, highest);
        for (std::uint16_t& each : tally.Scores())
            each = static_cast<std::uint16_t>(random() % 3 == 0 ? 0 : score(random));
        for (const Vectors vectors : KindsOfVectors())
            EXPECT_EQ(tally.Best(count, vectors), SortedBest(tally.Scores(), count))
                << spectra << " spectra, best " << count << ", vectors " << int(vectors);
    }
}

TEST(Tally, BlocksFromAFloorTakeTheBestOfWhatReachesIt) {
    std::mt19937 random(5);
    constexpr std::size_t spectra = 9600;
    std::vector<std::uint16_t> scores(spectra);
    for (std::uint16_t& each : scores)
        each = static_cast<std::uint16_t>(random() % 40000);
    for (const auto& [count, floor] : {std::pair<std::size_t, std::uint16_t>{50, 20000}, {600, 39500}, {600, 1}}) {
        for (const Vectors vectors : KindsOfVectors()) {
            BestBlocks best(count, spectra / Tally::blockSize, floor);
            for (std::size_t block = 0; block < spectra / Tally::blockSize; ++block) {
                const std::uint16_t* ofBlock = &scores[block * Tally::blockSize];
                const std::uint16_t top = *std::max_element(ofBlock, ofBlock + Tally::blockSize);
                if (top >= best.Floor())
                    best.Keep(block, ofBlock, top);
            }
            EXPECT_EQ(best.Highest(), std::ranges::max(scores));
            std::vector<std::uint16_t> reaching = scores;
            std::ranges::replace_if(
                reaching, [floor](std::uint16_t score) { return score < floor; }, 0);
            std::uint16_t least = 0;
            const std::vector<int> numbers = best.Best(least, vectors);
            // Where fewer reach the floor than are asked for, only those.
            EXPECT_EQ(numbers, SortedBest(reaching, count)) << count << " from " << floor;
            // What the last of them reaches, to the grade.
            ASSERT_FALSE(numbers.empty());
            EXPECT_LE(least, scores[numbers.back() - 1]);
            EXPECT_GT(least + BestBlocks::scoresPerGrade, scores[numbers.back() - 1]);
        }
    }
}

}  // namespace
}  // namespace zarnms::engine
