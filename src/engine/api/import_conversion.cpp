/*
 * Turns the packed fields of a file-reading request into the option set of the `formats` readers,
 * without changing the request or checking its values.
 */
#include "engine/api/import_conversion.h"

#include "engine/api/request_block.h"
#include "engine/api/spectrum_conversion.h"

namespace zarnms::engine {

formats::ImportOptions ImportOptionsOf(const EngineRequest& request) {
    using namespace requestMode;
    using formats::WithoutPrecursor;
    // Each byte holds the number of decimals plus one, or 0 to leave the values as they are.
    const auto decimals = [&](int shift) {
        // The cast keeps just the eight bits at the shift, so neighbouring bytes and the flags
        // from bit 24 up fall away: a mode of 0x0503 gives 4 decimals for product ions, 2 for the
        // precursor and none set for the third byte.
        const int byte = static_cast<std::uint8_t>(request.mode >> shift);
        return byte == 0 ? std::nullopt : std::optional(byte - 1);
    };
    // With both accurate MS1 bits set, the first one tested wins. A zero-filled request comes to
    // factor 1 and offset 0.
    return {.synonyms = (request.mode & importSynonyms) != 0,
            .requirePeaks = false,
            .withoutPrecursor = request.mode & importAccurateMs1Mode1   ? WithoutPrecursor::InSource
                                : request.mode & importAccurateMs1Mode2 ? WithoutPrecursor::Accurate
                                                                        : WithoutPrecursor::Nominal,
            .mzFactor = 1 + request.shared.importing.firstCoefficient,
            .mzOffset = request.shared.importing.secondCoefficient,
            .productDecimals = decimals(importProductAccuracyShift),
            .precursorDecimals = decimals(importPrecursorAccuracyShift),
            .noPrecursorDecimals = decimals(importInSourceAccuracyShift),
            .relativeThreshold = request.shared.importing.relativeThreshold,
            .absoluteThreshold = request.shared.importing.absoluteThreshold,
            .unspecifiedColumn = UnspecifiedColumnOf(request.options.riBits)};
}

}  // namespace zarnms::engine
