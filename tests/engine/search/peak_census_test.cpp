#include "engine/search/matchers/peak_census.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zarnms::engine {

void PrintTo(const PeakCensus& census, std::ostream* out) {
    *out << "{peaks " << census.peaks << ", weakest " << census.weakest << ", base peak at " << census.basePeakMz
         << "}";
}

namespace {

/// A reference whose peaks lie at m/z 30 on, one apart, of the abundances given.
std::vector<NominalPeak> PeaksOf(const std::vector<int>& abundances) {
    std::vector<NominalPeak> peaks;
    for (std::size_t i = 0; i < abundances.size(); ++i)
        peaks.push_back({static_cast<std::uint16_t>(30 + i), static_cast<std::uint16_t>(abundances[i])});
    return peaks;
}

/// Ties of the base peak at 150 and 299, many vectors apart; the weakest, 2, several times, in either half of the
/// vectors.
std::vector<int> LongAbundances() {
    std::vector<int> abundances;
    for (int i = 0; i < 300; ++i)
        abundances.push_back(3 + (i * 37) % 900);
    for (const int weakest : {5, 12, 13, 200})
        abundances[weakest] = 2;
    abundances[150] = abundances[299] = formats::baseAbundance;
    return abundances;
}

// The census of all peaks, by every kind of vector that this processor has, and for every start, end of the comparison
// and end of the held peaks (the longest reference at a few of them), and for weakest held abundances that keep every
// peak, some or none, each kind agrees with the one peak at a time.
TEST(PeakCensus, EveryKindOfVectorsCountsTheSame) {
    struct Case {
        std::string name;
        std::vector<int> abundances;
        PeakCensus whole;
    };
    const int base = formats::baseAbundance;
    const std::vector<Case> cases = {
        {"no peaks", {}, {0, base, 0}},
        {"one", {500}, {1, 500, 30}},
        {"seven with tied base peaks", {3, base, 40, 3, base, 12, 3}, {7, 3, 31}},
        {"eight with tied base peaks in either half", {20, 5, 5, 700, 5, 700, base, base}, {8, 5, 36}},
        {"nine, the base peak tied in the next vector", {base, 8, 8, 8, 8, 8, 8, 8, base}, {9, 8, 30}},
        {"seventeen", {9, 40, 9, 40, 60, 9, 1, 999, 60, 999, 1, 1, 40, 999, 9, 1, 999}, {17, 1, 37}},
        {"three hundred", LongAbundances(), {300, 2, 180}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::vector<NominalPeak> all = PeaksOf(each.abundances);
        const std::size_t size = all.size();
        EXPECT_EQ(CensusOf(all, 0, size, size, 1, Vectors::Portable), each.whole);
        std::vector<std::size_t> places;
        for (std::size_t place = 0; place <= size; ++place) {
            if (size <= 17 || place <= 17 || place == 150 || place + 2 >= size)
                places.push_back(place);
        }
        for (const Vectors vectors : {Vectors::Avx2, Vectors::Avx512}) {
            if (!Has(vectors))
                continue;
            for (const int weakestHeld : {1, 9, 700, base}) {
                for (const std::size_t first : places) {
                    for (const std::size_t afterBoth : places) {
                        for (const std::size_t afterHeld : places) {
                            if (first > afterBoth || afterBoth > afterHeld)
                                continue;
                            SCOPED_TRACE(testing::Message() << "from " << first << " to " << afterBoth << " and "
                                                            << afterHeld << ", weakest held " << weakestHeld);
                            EXPECT_EQ(CensusOf(all, first, afterBoth, afterHeld, weakestHeld, vectors),
                                      CensusOf(all, first, afterBoth, afterHeld, weakestHeld, Vectors::Portable));
                        }
                    }
                    const std::span<const NominalPeak> from = std::span(all).subspan(first);
                    EXPECT_EQ(CountAtLeast(from, weakestHeld, vectors),
                              CountAtLeast(from, weakestHeld, Vectors::Portable));
                }
            }
        }
    }
}

}  // namespace
}  // namespace zarnms::engine
