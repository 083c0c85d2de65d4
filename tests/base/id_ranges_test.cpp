/*
 * Text is parsed into sorted ranges with both ends included, from which the count and membership
 * follow; text that is no list gives no value.
 */
#include "base/id_ranges.h"

#include <gtest/gtest.h>

namespace zarnms {
namespace {

TEST(IdRanges, AreSortedAndMergedWhereTheyOverlap) {
    const struct {
        const char* text;
        std::vector<IdRange> ranges;
        std::int64_t count;
    } cases[] = {
        {" 10\r\n", {{10, 10}}, 1},
        {"5-1; 3, 9", {{1, 5}, {9, 9}}, 6},
        {"4 - 5, 1-3", {{1, 3}, {4, 5}}, 5},
        {"1-5-9", {{1, 9}}, 9},
        {"2, 7-", {{2, 2}}, 1},
        {"1-2147483647", {{1, 2147483647}}, 2147483647},
    };
    for (const auto& [text, ranges, count] : cases) {
        const auto parsed = ParseIdRanges(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->ranges, ranges) << text;
        EXPECT_EQ(parsed->Count(), count) << text;
    }
}

TEST(IdRanges, KnowTheirMembers) {
    const IdRanges list = *ParseIdRanges("3-5, 9");
    for (int number = 1; number <= 10; ++number) {
        EXPECT_EQ(list.Contains(number), (number >= 3 && number <= 5) || number == 9) << number;
    }
}

TEST(IdRanges, RefuseWhatIsNoList) {
    // The last number is too large for 32 bits.
    for (const char* text : {"", " ", "0", "-3", "1,,2", "1--2", "1 2", "12a", "99999999999"}) {
        EXPECT_FALSE(ParseIdRanges(text)) << text;
    }
}

}  // namespace
}  // namespace zarnms
