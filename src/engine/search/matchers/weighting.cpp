#include "engine/search/matchers/weighting.h"

#include <cmath>

#include "formats/spectrum.h"

namespace zarnms::engine {
namespace {

/// (n / unit) to the power, for n from 0 to `last`.
std::vector<float> Powers(int last, double unit, double power) {
    std::vector<float> powers;
    for (int n = 0; n <= last; ++n) {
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

}  // namespace zarnms::engine
