#include "engine/api/engine_call.h"

#include <gtest/gtest.h>

#include "engine/running_engine.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

constexpr int operationCodes[] = {-1,  1,   2,   3,   5,   6,   8,   9,   10,  14,  15,  16,  17,  18,  19, 20, 23, 24,
                                  26,  27,  32,  33,  34,  35,  36,  38,  39,  40,  42,  43,  44,  45,  46, 47, 48, 49,
                                  50,  51,  52,  53,  54,  55,  56,  58,  59,  61,  62,  66,  68,  69,  70, 71, 72, 73,
                                  75,  78,  79,  80,  81,  82,  86,  87,  88,  89,  90,  91,  92,  94,  95, 96, 97, 98,
                                  100, 102, 103, 104, 105, 107, 108, 110, 111, 113, 115, 116, 117, 118, 121};

TEST(EngineCall, EveryOperationHasAHandlerThatSurvivesAnEmptyRequest) {
    const test::TempFolder temp;
    for (const int code : operationCodes) {
        const test::RunningEngine engine(temp.Path(), temp.Path());
        EngineRequest request{};
        EXPECT_NE(EngineCall(&request, static_cast<EngineOp>(code)), engineResult::unknownOperation) << code;
    }
}

TEST(EngineCall, RefusesUnknownOperationsAndCallsBeforeTheStart) {
    EngineRequest request{};
    EXPECT_EQ(EngineCall(&request, static_cast<EngineOp>(4)), engineResult::unknownOperation);
    EXPECT_EQ(EngineCall(&request, EngineOp::CountSpectra), engineResult::notInitialized);
    EXPECT_EQ(EngineCall(nullptr, EngineOp::Initialize), engineResult::badRequest);
}

}  // namespace
}  // namespace zarnms
