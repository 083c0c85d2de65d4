/*
 * Picks one retention index from a spectrum's summary and turns the gap between two such indexes
 * into points that the scorer subtracts.
 */
#include "engine/search/retention.h"

#include <algorithm>
#include <cstdlib>

#include "engine/library/summary.h"
#include "engine/search/hit.h"

namespace zarnms::engine {

ChosenRetentionIndex ChooseRetentionIndex(const Summary& spectrum, const RetentionOptions& options) {
    const RetentionColumn column = options.column;
    const bool anyColumn = column == RetentionColumn::Any;
    const bool polar = column == RetentionColumn::Polar;
    const bool standard = column == RetentionColumn::StandardNonPolar;

    // In order of preference: the first allowed value above 0 wins. `Any` tries semi-standard,
    // standard, polar, then unspecified, whatever the two options say.
    const std::pair<bool, int> choices[] = {
        {!polar, standard ? spectrum.standardRi : spectrum.semiStandardRi},
        {!polar && (options.useOtherNonPolar || anyColumn), standard ? spectrum.semiStandardRi : spectrum.standardRi},
        {polar || anyColumn, spectrum.polarRi},
        {options.useUnspecified || anyColumn, spectrum.unspecifiedRi},
    };
    for (const auto& [allowed, value] : choices) {
        if (allowed && value > 0) {
            return {value, false};
        }
    }
    // A predicted index is the last resort, also for `Any`, but never stands in on a polar column.
    return !polar && spectrum.predictedRi > 0 ? ChosenRetentionIndex{spectrum.predictedRi, true}
                                              : ChosenRetentionIndex{};
}

float RetentionPenalty(int unknownIndex, int hitIndex, const RetentionOptions& options) {
    const int excess = std::abs(unknownIndex - hitIndex) - options.window;
    if (!options.penalize || unknownIndex <= 0 || hitIndex <= 0 || excess <= 0) {
        return 0;
    }
    // This must precede the formula, where the rate of -1 would add points.
    if (options.penalty == RetentionOptions::infinitePenalty) {
        return perfectScore;
    }
    // No index is measured better than this, however narrow the window.
    constexpr int narrowestWindow = 5;
    // Rate 50, window 10 and a difference of 25 cost 50 * 15 / 10 = 75 points. The minimum also
    // keeps a window of 0 from dividing by zero.
    return static_cast<float>(options.penalty * excess) / static_cast<float>(std::max(options.window, narrowestWindow));
}

}  // namespace zarnms::engine
