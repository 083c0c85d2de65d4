#include "base/parallel.h"

#include <gmock/gmock.h>

#include "base/error.h"

namespace zarnms {
namespace {

TEST(ParallelFor, DoesEachItemOnceAlsoWhenNested) {
    std::vector<int> visits(100);
    ParallelFor(10,
                [&](std::size_t row) { ParallelFor(10, [&](std::size_t column) { ++visits[row * 10 + column]; }); });
    EXPECT_THAT(visits, testing::Each(1));
}

TEST(ParallelFor, AFailureReachesTheCaller) {
    const auto work = [](std::size_t item) {
        if (item == 42)
            throw Error("item {}", item);
    };
    EXPECT_THROW(ParallelFor(100, work), Error);
}

}  // namespace
}  // namespace zarnms
