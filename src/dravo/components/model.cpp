/*
 * Turns a raw curve into a profile of height 1 with a single maximum, and ranks other models by
 * how much they disturb a given one. Both public setters share one routine and differ only in
 * where they look for the top; it replaces profile, apex and width together, or leaves all three
 * alone when it fails. `Neighbours` builds its ranking on `Overlap`.
 */
#include "dravo/components/model.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zarnms::dravo {

bool Model::SetProfile(const Series& curve) {
    return SetProfileAround(curve, curve.Range());
}

bool Model::AdjustProfile(const Series& curve) {
    // Needs an apex and width from an earlier call: 20.4 and 3 give the scans 17 to 24.
    return SetProfileAround(curve,
                            {static_cast<int>(std::floor(apex - width)), static_cast<int>(std::ceil(apex + width))});
}

bool Model::SetProfileAround(const Series& curve, ScanRange candidates) {
    // The retention time of a tailing or overloaded peak is at its top, not in its middle.
    constexpr double summitLevel = 0.85;
    constexpr double negligible = 0.002;
    int top = candidates.first;
    for (int scan = top; scan <= candidates.last; ++scan)
        top = curve.At(scan) > curve.At(top) ? scan : top;
    const double height = curve.At(top);
    if (!(height > 0))
        return false;
    ScanRange range{top, top};
    while (curve.At(range.first - 1) > negligible * height)
        --range.first;
    while (curve.At(range.last + 1) > negligible * height)
        ++range.last;

    profile = Series(range);
    profile[top] = 1;
    for (const int step : {-1, 1}) {
        // Half of a rise is kept as noise on the scan before, which would otherwise drag the whole flank down.
        for (int scan = top + step; range.Contains(scan); scan += step) {
            const double level = std::max(curve.At(scan), (curve.At(scan) + curve.At(scan + step)) / 2) / height;
            // The cap is the level one scan nearer the top, so each flank must be filled outwards.
            // With a height of 100 followed by 40, 60, 20, the 40 becomes 0.5 and the 60 is cut
            // from 0.6 to 0.5.
            profile[scan] = std::min(level, profile[scan - step]);
        }
    }
    const PeakShape shape = MeasurePeak(profile, top, {range.first - 1, range.last + 1});
    apex = Summit(profile, shape, summitLevel);
    width = shape.width;
    return true;
}

double Overlap(const Model& a, const Model& b) {
    const auto product = [](const Series& x, const Series& y) {
        double sum = 0;
        const int last = std::min(x.Range().last, y.Range().last);
        for (int scan = std::max(x.Range().first, y.Range().first); scan <= last; ++scan)
            sum += x.At(scan) * y.At(scan);
        return sum;
    };
    const double shared = product(a.profile, b.profile);
    // Profiles without a common scan, or an empty one, give 0 here without a division by 0.
    return shared > 0 ? shared / std::sqrt(product(a.profile, a.profile) * product(b.profile, b.profile)) : 0;
}

std::vector<std::size_t> Neighbours(std::span<const Model> models, std::size_t index, int count) {
    constexpr std::size_t furthestPosition = 24;
    std::vector<std::size_t> neighbours;
    for (const bool later : {false, true}) {
        std::vector<std::pair<double, std::size_t>> side;
        for (std::size_t distance = 1; distance <= furthestPosition; ++distance) {
            // Before the first model the unsigned subtraction wraps to a huge number, so the one
            // check below ends the search on both sides.
            const std::size_t other = later ? index + distance : index - distance;
            if (other >= models.size())
                break;
            // A strong neighbour disturbs from further away than a weak one.
            if (const double overlap = Overlap(models[index], models[other]); overlap > 0)
                side.emplace_back(overlap * std::sqrt(models[other].signal), other);
        }
        // An overlap of 0.2 with a signal of 400 scores 4 and goes ahead of 0.5 with a signal of
        // 25, which scores 2.5.
        std::ranges::sort(side, std::greater());
        for (std::size_t i = 0; i < std::min(side.size(), static_cast<std::size_t>(count)); ++i)
            neighbours.push_back(side[i].second);
    }
    return neighbours;
}

double Bluntness(double width, double signal) {
    constexpr double margin = 4;
    // A width of 5 counts as 7.5 at a signal of 8, but as 5.25 at 80.
    return width * (1 + margin / signal);
}

}  // namespace zarnms::dravo
