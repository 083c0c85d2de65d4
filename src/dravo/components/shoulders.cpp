/*
 * Splits a model whose profile halts on its way down into a peak and a shoulder. Each model's two
 * flanks are tested in turn, the second on what the first split left. A split replaces the model
 * by its trimmed peak and appends the remainder; otherwise the model stays as it was.
 */
#include "dravo/components/shoulders.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zarnms::dravo {
namespace {

/// Whether the flank falls, all but halts and falls again, each time by more than the noise explains.
bool HasShelf(const Model& model, int step) {
    constexpr double haltShare = 0.4;
    constexpr double lowestShelf = 0.1;
    constexpr double highestShelf = 0.8;
    constexpr double significance = 6;
    const Series& profile = model.profile;
    const auto fallAfter = [&](int scan) { return profile.At(scan) - profile.At(scan + step); };
    const auto steepestFrom = [&](int scan) {
        double steepest = 0;
        for (; profile.Range().Contains(scan); scan += step)
            steepest = std::max(steepest, fallAfter(scan));
        return steepest;
    };
    double steepest = 0;
    for (int scan = static_cast<int>(std::lround(model.apex)); profile.At(scan) > lowestShelf; scan += step) {
        // The lesser of the steepest falls before and after, so a flank that only flattens out
        // does not count. With falls of 0.2, 0.05 and 0.15, `around` is 0.15 at the middle one:
        // 0.05 is below 0.06, and the missing 0.1 needs a signal above 60.
        const double around = std::min(steepest, steepestFrom(scan));
        if (profile.At(scan) < highestShelf && fallAfter(scan) < haltShare * around &&
            (around - fallAfter(scan)) * model.signal > significance)
            return true;
        steepest = std::max(steepest, fallAfter(scan));
    }
    return false;
}

// Interpolates, since an apex between scans mirrors to a fraction: about 10.3, scan 12 mirrors to
// 8.6.
double LevelAt(const Series& profile, double position) {
    const double before = std::floor(position);
    const int scan = static_cast<int>(before);
    return std::lerp(profile.At(scan), profile.At(scan + 1), position - before);
}

/// The peak is taken to mirror its other flank, and the rest is the shoulder. Both must be as wide as ordinary peaks,
/// which the pieces of an overloaded one are not.
std::optional<Model> TakeShoulder(Model& model, int step, double typicalWidth) {
    constexpr double widthRatio = 1.6;
    if (model.joined || !HasShelf(model, step))
        return std::nullopt;
    Series own = model.profile;
    Series rest(own.Range());
    for (int scan = own.Range().first; scan <= own.Range().last; ++scan) {
        // The lower of the two keeps `rest` from going negative.
        if ((scan - model.apex) * step > 0)
            own[scan] = std::min(own[scan], LevelAt(model.profile, 2 * model.apex - scan));
        rest[scan] = model.profile.At(scan) - own[scan];
    }
    const auto isOrdinary = [&](const Model& part) {
        return part.width < typicalWidth * widthRatio && part.width * widthRatio > typicalWidth;
    };
    Model peak = model;
    Model shoulder = model;
    // A remainder 0.25 high keeps half the signal.
    shoulder.signal *= std::sqrt(std::ranges::max(rest.Values()));
    // Tried on copies, so a rejected split leaves `model` untouched.
    if (!peak.SetProfile(own) || !shoulder.SetProfile(rest) || !isOrdinary(peak) || !isOrdinary(shoulder))
        return std::nullopt;
    model = std::move(peak);
    return shoulder;
}

}  // namespace

void SplitOffShoulders(std::vector<Model>& models, double typicalWidth) {
    // `count` is fixed beforehand, so appended shoulders are not split again.
    for (std::size_t i = 0, count = models.size(); i < count; ++i) {
        for (const int step : {-1, 1}) {
            if (std::optional<Model> shoulder = TakeShoulder(models[i], step, typicalWidth))
                models.push_back(std::move(*shoulder));
        }
    }
    // `Refined` searches the models by apex with a binary search, which needs this order.
    std::ranges::stable_sort(models, {}, &Model::apex);
}

}  // namespace zarnms::dravo
