/*
 * ParallelFor must run each item exactly once, even when nested or short of threads, and pass on
 * what an item throws.
 */
#include "base/parallel.h"

#include <gmock/gmock.h>

#include <cerrno>

#include "base/error.h"
#include "support/failing_calls.h"

namespace zarnms {
namespace {

TEST(ParallelFor, DoesEachItemOnceAlsoWhenNested) {
    std::vector<int> visits(100);
    // Each row and column pair has its own element, as row 3, column 4 has 34, so the increments
    // need no lock.
    ParallelFor(10,
                [&](std::size_t row) { ParallelFor(10, [&](std::size_t column) { ++visits[row * 10 + column]; }); });
    EXPECT_THAT(visits, testing::Each(1));
}

TEST(ParallelFor, ThreadsThatTheSystemCannotGiveLeaveTheWorkToTheOthers) {
    // Starting fails from the first thread on, then from the second, so that one helper may run.
    for (const int first : {1, 2}) {
        std::vector<int> visits(1000);
        const test::FailingCall noThreads(test::SystemCall::StartThread, EAGAIN, first);
        ParallelFor(visits.size(), [&](std::size_t item) { ++visits[item]; });
        EXPECT_THAT(visits, testing::Each(1)) << "from thread " << first;
    }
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
