/*
 * Tabulates powers of abundance and m/z once per weighting, so that weighing a peak takes two
 * lookups and a product, and derives from an unknown's peaks the extra power that damps its weak
 * ones.
 */
#include "engine/search/matchers/weighting.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

/// (n / unit) to the power, for n from 0 to `last`.
std::vector<float> Powers(int last, double unit, double power) {
    std::vector<float> powers;
    for (int n = 0; n <= last; ++n) {
        // With a power of 0 each entry is 1, the one for n = 0 included, so such a table leaves
        // weights unchanged.
        powers.push_back(static_cast<float>(std::pow(n / unit, power)));
    }
    return powers;
}

constexpr double typicalMz = 100;

}  // namespace

Weighting::Weighting(double abundancePower, double massPower)
    : abundances(Powers(formats::baseAbundance, formats::baseAbundance, abundancePower)),
      masses(Powers(highestNominalMz, typicalMz, massPower)) {}

const Weighting& Weighting::Identity() {
    static const Weighting weighting(0.25, 0.6);
    return weighting;
}

const Weighting& Weighting::Similarity() {
    static const Weighting weighting(0.5, 0);
    return weighting;
}

NoiseDamping::NoiseDamping(std::span<const NominalPeak> unknown) {
    // A compound leaves gaps between its clusters of ions, even at these crowded masses; background fills them.
    constexpr int firstMz = 50;
    constexpr int width = 50;
    constexpr int gaps = 15;
    constexpr float mostPower = 0.5F;

    // Takes the front peak as the lightest, so the peaks must ascend; a scan that starts above 50
    // gets no false gaps below its start.
    const int first = unknown.empty() ? firstMz : std::max<int>(firstMz, unknown.front().mz);
    std::array<int, width> abundances{};
    for (const NominalPeak peak : unknown) {
        if (peak.mz >= first && peak.mz < first + width)
            abundances[peak.mz - first] = peak.abundance;
    }
    // Masses without a peak count as 0, so the value at index 15 exceeds 0 only if at least 35 of
    // the 50 masses hold peaks.
    std::ranges::nth_element(abundances, abundances.begin() + gaps);
    const auto background = static_cast<float>(abundances[gaps]);
    // A background of 0 gives 0, 1 gives 0.25 and 9 gives 0.45.
    power = mostPower * background / (background + 1);
}

float NoiseDamping::Of(int abundance) const {
    return IsActive() ? std::pow(static_cast<float>(abundance) / formats::baseAbundance, power) : 1;
}

}  // namespace zarnms::engine
