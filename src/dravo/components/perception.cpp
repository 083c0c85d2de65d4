#include "dravo/components/perception.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "dravo/components/least_squares.h"
#include "dravo/signal/statistics.h"

namespace zarnms::dravo {
namespace {

/// Within one scan the masses are not measured at once, so closer maxima cannot be told apart.
constexpr double leastSeparationInScans = 0.35;
/// A peak this many times as wide as another is a different one, even with the same apex.
constexpr double differentWidth = 2.5;

template <typename Key>
std::vector<std::size_t> OrderBy(std::size_t count, Key key) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, key);
    return order;
}

double PeakBluntness(const IonPeak* peak) {
    return Bluntness(peak->shape.width, peak->signal);
}

double Tolerance(double width, const Settings& settings) {
    return std::max(settings.Separation() * width, leastSeparationInScans);
}

class Grouping {
public:
    Grouping(std::span<const IonPeak> peaks, const Settings& settings)
        : peaks(peaks), settings(settings), taken(peaks.size()) {}

    /// Takes the peaks that coincide with the sharpest one near `seed`, and returns those fit to make a model of, the
    /// sharpest first. Nothing when the seed has been taken. A seed as sharp as that peak is no ion shared with a
    /// neighbour; when their apexes differ, the sharper one is a weak ion whose top noise has narrowed and shifted, or
    /// another compound, and the seed leads its own group.
    std::vector<const IonPeak*> TakeGroup(std::size_t seed) {
        if (taken[seed] || peaks[seed].clipped)
            return {};
        const IonPeak* leader = std::ranges::min(Around(peaks[seed]), {}, PeakBluntness);
        if (IsAsSharp(peaks[seed], *leader) && !FollowsLeader(peaks[seed], *leader))
            leader = &peaks[seed];
        std::vector<const IonPeak*> best{leader};
        for (const IonPeak* peak : Around(*leader)) {
            taken[static_cast<std::size_t>(peak - peaks.data())] = true;
            if (peak != leader && FollowsLeader(*peak, *leader))
                best.push_back(peak);
        }
        return best;
    }

private:
    static bool IsAsSharp(const IonPeak& peak, const IonPeak& sharpest) {
        constexpr double alikeBluntness = 1.15;
        return PeakBluntness(&peak) <= alikeBluntness * PeakBluntness(&sharpest);
    }

    /// Whether a peak is as sharp as the leader of its group, and has the same apex.
    bool FollowsLeader(const IonPeak& peak, const IonPeak& leader) const {
        return &peak == &leader || (IsAsSharp(peak, leader) && std::abs(peak.shape.apex - leader.shape.apex) <=
                                                                   Tolerance(leader.shape.width, settings) / 2);
    }

    /// The free peaks that coincide with `centre`, itself among them.
    std::vector<const IonPeak*> Around(const IonPeak& centre) const {
        const auto apexOf = [](const IonPeak& peak) { return peak.shape.apex; };
        const double width = centre.shape.width;
        const double tolerance = Tolerance(width, settings);
        std::vector<const IonPeak*> around;
        for (auto peak = std::ranges::lower_bound(peaks, centre.shape.apex - width, {}, apexOf);
             peak != peaks.end() && peak->shape.apex <= centre.shape.apex + width; ++peak) {
            const auto [narrower, wider] = std::minmax(width, peak->shape.width);
            if (!taken[static_cast<std::size_t>(peak - peaks.begin())] && !peak->clipped &&
                wider < differentWidth * narrower &&
                std::abs(peak->shape.apex - centre.shape.apex) <= std::hypot(tolerance, width / peak->signal))
                around.push_back(&*peak);
        }
        return around;
    }

    std::span<const IonPeak> peaks;
    const Settings& settings;
    std::vector<bool> taken;
};

/// The peak without its background. Where it ends in the valley before another, a bell curve carries it on.
Series IsolatedPeak(const IonTraces& traces, const IonPeak& peak, ScanRange range) {
    constexpr double highFoot = 0.1;
    const PeakShape& shape = peak.shape;
    const Series measured = traces.ions[peak.ion].Intensities(range);
    const auto [first, last] = shape.extent;
    const auto isValley = [&](int foot) { return measured.At(foot) - shape.base > highFoot * shape.height; };
    const double startLevel = isValley(first) ? shape.base : measured.At(first);
    const double endLevel = isValley(last) ? shape.base : measured.At(last);

    Series isolated(range);
    for (int scan = range.first; scan <= range.last; ++scan) {
        const double bell = shape.height * std::exp2(-Square(2 * (scan - shape.apex) / shape.width));
        if (scan > first && scan < last)
            isolated[scan] = measured.At(scan) - std::lerp(startLevel, endLevel, 1.0 * (scan - first) / (last - first));
        else if (isValley(scan <= first ? first : last))
            isolated[scan] = std::clamp(measured.At(scan) - shape.base, 0.0, bell);
    }
    return isolated;
}

/// What is left of a model when its neighbours are fitted to it, as a share of it.
double Unexplained(std::span<const Model> models, std::size_t index) {
    constexpr int neighboursOnEachSide = 3;
    // Enough small peaks add up to any shape, but they do not account for a large one.
    constexpr double weakestShare = 0.07;
    std::vector<const Series*> curves;
    for (const std::size_t neighbour : Neighbours(models, index, neighboursOnEachSide)) {
        if (models[neighbour].signal > weakestShare * models[index].signal)
            curves.push_back(&models[neighbour].profile);
    }
    if (curves.empty())
        return 1;
    const Model& model = models[index];
    const int margin = static_cast<int>(model.width) + 1;
    const ScanRange window{model.profile.Range().first - margin, model.profile.Range().last + margin};
    std::vector<double> values;
    for (int scan = window.first; scan <= window.last; ++scan)
        values.push_back(model.profile.At(scan));

    const CurveFit fit(window, curves);
    const CurveFit::Result result = fit.Solve(values, std::vector<double>(values.size(), 1));
    double left = 0;
    double whole = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        left += Square(values[i] - fit.ValueAt(result, i));
        whole += Square(values[i]);
    }
    return std::sqrt(left / whole);
}

}  // namespace

std::vector<Model> PerceiveModels(const IonTraces& traces, std::span<const IonPeak> peaks, const Settings& settings) {
    std::vector<Model> models;
    Grouping grouping(peaks, settings);
    for (const std::size_t seed : OrderBy(peaks.size(), [&](std::size_t i) { return -peaks[i].signal; })) {
        const std::vector<const IonPeak*> group = grouping.TakeGroup(seed);
        if (group.empty())
            continue;
        const IonPeak& leader = *group.front();
        const int margin = static_cast<int>(2 * leader.shape.width);
        const ScanRange range = traces.Clamped({leader.shape.extent.first - margin, leader.shape.extent.last + margin});
        Series sum(range);
        for (const IonPeak* peak : group) {
            const Series isolated = IsolatedPeak(traces, *peak, range);
            for (int scan = range.first; scan <= range.last; ++scan)
                sum[scan] += isolated.At(scan) * Square(peak->signal) / peak->shape.height;
        }
        const IonPeak& strongest = *std::ranges::max(group, {}, &IonPeak::signal);
        Model model{.profile = {}, .ion = strongest.ion, .signal = strongest.signal};
        if (model.SetProfile(sum))
            models.push_back(std::move(model));
    }
    std::ranges::stable_sort(models, {}, &Model::apex);
    return models;
}

void RemoveRedundantModels(std::vector<Model>& models, const Settings& settings) {
    // Two bell curves that lie a small share of their width apart differ by this many times that share.
    constexpr double misfitPerSeparation = 1.4;
    constexpr double misfitOfNoise = 2;
    std::ranges::stable_sort(models, {}, &Model::apex);
    const auto bluntestFirst = [&](std::size_t i) { return -Bluntness(models[i].width, models[i].signal); };
    for (const std::size_t index : OrderBy(models.size(), bluntestFirst)) {
        Model& model = models[index];
        const double separation = Tolerance(model.width, settings) / model.width;
        if (Unexplained(models, index) < std::hypot(misfitPerSeparation * separation, misfitOfNoise / model.signal))
            model.profile = {};
    }
    std::erase_if(models, [](const Model& model) { return model.profile.Values().empty(); });
}

}  // namespace zarnms::dravo
