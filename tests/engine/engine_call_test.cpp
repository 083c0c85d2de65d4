/*
 * Calls EngineCall with a request and an operation code and checks which result code comes back. A
 * missing request, a code without a handler, an engine that is not running and damaged peak lines
 * must be told by a result rather than by a crash. The tests that need a running engine hold a
 * RunningEngine for as long as they call.
 */
#include "engine/api/engine_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/running_engine.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

// Kept by hand, so a new operation is covered once its code is added here.
constexpr int operationCodes[] = {-1,  1,   2,   3,   5,   6,   8,   9,   10,  14,  15,  16,  17,  18,  19, 20, 23, 24,
                                  26,  27,  32,  33,  34,  35,  36,  38,  39,  40,  42,  43,  44,  45,  46, 47, 48, 49,
                                  50,  51,  52,  53,  54,  55,  56,  58,  59,  61,  62,  66,  68,  69,  70, 71, 72, 73,
                                  75,  78,  79,  80,  81,  82,  86,  87,  88,  89,  90,  91,  92,  94,  95, 96, 97, 98,
                                  100, 102, 103, 104, 105, 107, 108, 110, 111, 113, 115, 116, 117, 118, 121};

TEST(EngineCall, EveryOperationHasAHandlerThatSurvivesAnEmptyRequest) {
    const test::TempFolder temp;
    for (const int code : operationCodes) {
        // A fresh engine for each code, so that what one operation leaves behind cannot decide the
        // result of the next.
        const test::RunningEngine engine(temp.Path(), temp.Path());
        EngineRequest request{};
        // An empty request may well be refused; the test asks for a handler and for a return.
        EXPECT_NE(EngineCall(&request, static_cast<EngineOp>(code)), engineResult::unknownOperation) << code;
    }
}

TEST(EngineCall, RefusesUnknownOperationsAndCallsBeforeTheStart) {
    EngineRequest request{};
    // No engine runs here, yet code 4 is told as unknown rather than as not initialised, so the
    // code is checked first.
    EXPECT_EQ(EngineCall(&request, static_cast<EngineOp>(4)), engineResult::unknownOperation);
    EXPECT_EQ(EngineCall(&request, EngineOp::CountSpectra), engineResult::notInitialized);
    EXPECT_EQ(EngineCall(nullptr, EngineOp::Initialize), engineResult::badRequest);
}

/// Peak lines that lead outside their pool, or that the list counts beyond its room, are refused before anything reads
/// them.
TEST(EngineCall, RefusesPeakLinesThatLeadOutsideTheirPool) {
    static const char outside[] = "110.071\t20.5";
    const std::pair<const char*, std::function<void(EngineAnnotatedPeaks&)>> damages[] = {
        {"nothing", [](EngineAnnotatedPeaks&) {}},
        {"a missing line", [](EngineAnnotatedPeaks& list) { list.lines.Get()[1] = nullptr; }},
        {"a line elsewhere", [](EngineAnnotatedPeaks& list) { list.lines.Get()[0] = const_cast<char*>(outside); }},
        {"a line that runs off the end of the pool",
         [](EngineAnnotatedPeaks& list) {
             // The last four bytes become digits without a terminator, so reading this line as
             // text would run on past the pool.
             char* const end = list.pool.Get() + list.poolSize;
             std::fill(end - 4, end, '7');
             list.lines.Get()[1] = end - 4;
         }},
        {"more lines than room", [](EngineAnnotatedPeaks& list) { list.count = list.capacity + 1; }},
        {"no pool", [](EngineAnnotatedPeaks& list) { list.pool = nullptr; }},
    };
    const test::TempFolder temp;
    const test::RunningEngine engine(temp.Path(), temp.Path());
    formats::Spectrum spectrum;
    spectrum.name = "Caffeine";
    spectrum.accuratePeaks = {{110.071, 20.5, ""}, {138.0662, 999, "C7H8N3O+"}};
    for (const auto& [what, damage] : damages) {
        const OwnedSpectrumBuffer buffer;
        engine::WriteSpectrumBuffer(spectrum, *buffer);
        EngineRequest request{};
        request.spectrum = buffer.Get();
        // Done after the buffer is written, which would otherwise undo it. The first case changes
        // nothing and shows that the list is accepted as written.
        damage(buffer->annotated);
        EXPECT_EQ(EngineCall(&request, EngineOp::CheckSpectrum),
                  what == damages[0].first ? engineResult::ok : engineResult::badRequest)
            << what;
    }
}

}  // namespace
}  // namespace zarnms
