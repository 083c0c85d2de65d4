/*
 * Finds the fewest decimals that still fall on the same packed value. It starts with enough of
 * them to resolve one packing step and drops one at a time while the rounded number stays within
 * half a step.
 */
#include "common/spectrum/mass_decimals.h"

#include <cmath>

#include "engine/api/packed_mz.h"

namespace zarnms {

int CountSignificantDecimals(std::uint32_t packed) {
    // The top five bits are the exponent; with this one the step between two packed values is 1.
    constexpr int mantissaBits = 27;
    constexpr int unitStepExponent = 35;
    const int stepExponent = static_cast<int>(packed >> mantissaBits) - unitStepExponent;
    const double halfStep = std::ldexp(0.5, stepExponent);

    double whole = 0;
    const double fraction = std::modf(DecodePackedMz(packed), &whole);
    const auto isExactWith = [&](int decimals) {
        const double scale = std::pow(10.0, decimals);
        const double scaled = fraction * scale;
        const double rounded = std::floor(scaled + 0.5);
        return rounded >= scaled - halfStep * scale && rounded < scaled + halfStep * scale;
    };

    // Five bits hold at most 31, so `stepExponent` is at most -4 and the search starts at 2 or
    // more. At -10 the step is 1/1024 and the start is 4; a fraction of 0.25 then comes down to 2,
    // since 2.5 is too far from a whole number.
    auto decimals = static_cast<int>(std::ceil(-stepExponent * std::log10(2.0)));
    while (decimals > 1 && isExactWith(decimals - 1)) {
        --decimals;
    }
    return decimals;
}

}  // namespace zarnms
