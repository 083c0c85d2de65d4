#include <gtest/gtest.h>

#include "common/engine_client/engine_request.h"

namespace zarnms::test {
namespace {

struct RiFieldsCase {
    const char* what;
    RiSearchSettings settings;
    std::uint8_t bits;
    std::int16_t penalty;
};

// The bytes as the engine reads them: 0x40 penalise, 1 semi-standard non-polar, 2 standard non-polar, 4 polar,
// 0x10 other non-polar and 0x20 unspecified indexes stand in.
TEST(RiFields, PenalisingComparesTheSemiStandardColumnAndTheOtherIndexesAlwaysStandIn) {
    const RiFieldsCase cases[] = {
        {"penalising on a polar column", {.useInSearch = true, .columnType = RetentionColumn::Polar}, 0x71, 10},
        {"penalising without stand-ins in the profile",
         {.useInSearch = true, .useOtherNonPolar = false, .libraryUnspecified = false, .slope = 5},
         0x71,
         -1},
        {"reporting the standard non-polar index",
         {.useOtherNonPolar = false, .columnType = RetentionColumn::StandardNonPolar, .slope = 3},
         0x32,
         100},
        {"reporting the polar index", {.libraryUnspecified = false, .columnType = RetentionColumn::Polar}, 0x34, 10},
    };
    for (const auto& [what, settings, bits, penalty] : cases) {
        Request request;
        request.SetRiFields(settings);
        EXPECT_EQ(request.options.riBits, bits) << what;
        EXPECT_EQ(request.options.riFieldsSet, 1) << what;
        EXPECT_EQ(request.options.riWindow.Get(), settings.window) << what;
        EXPECT_EQ(request.options.riPenalty.Get(), penalty) << what;
    }

    // A window from the profile beyond what the engine's 16 bits hold is the widest that they do, not a negative one.
    Request request;
    request.SetRiFields({.window = 40000});
    EXPECT_EQ(request.options.riWindow.Get(), 32767);
    request.SetRiFields({.window = -5});
    EXPECT_EQ(request.options.riWindow.Get(), 0);
}

}  // namespace
}  // namespace zarnms::test
