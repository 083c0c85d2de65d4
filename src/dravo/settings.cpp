/*
 * Turns the stored choices of a `Settings` into the numbers that a deconvolution compares against,
 * with both signal limits following one curve of the sensitivity.
 */
#include "dravo/settings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zarnms::dravo {
namespace {

constexpr std::array sensitivities{Settings::mostSensitive, 60, 30, 10, 3, Settings::leastSensitive};

template <typename Value>
Value ByLevel(Level level, Value high, Value medium, Value low) {
    return level == Level::High ? high : level == Level::Medium ? medium : low;
}

/// 1 at the lowest sensitivity, falling towards 0.
double Strictness(int sensitivity) {
    // Zero would divide by zero and a negative number has no real root, so both count as 1.
    return 1 / std::sqrt(std::max(sensitivity, 1));
}

}  // namespace

int SensitivityOfLevel(int level) {
    // A negative level becomes a huge index in the cast, so it too ends at the last entry, 1.
    return sensitivities[std::min(static_cast<std::size_t>(level), sensitivities.size() - 1)];
}

int Settings::Width() const {
    return std::clamp(componentWidth, narrowestComponent, widestComponent);
}

double Settings::LeastIonSignal() const {
    constexpr double always = 3.5;
    constexpr double moreWhenStrictest = 6;
    // At a sensitivity of 10 this is 3.5 + 6 * 0.316, about 5.4; at 1 it is 9.5.
    return always + moreWhenStrictest * Strictness(sensitivity);
}

double Settings::LeastComponentSignal() const {
    constexpr double whenStrictest = 50;
    return whenStrictest * Strictness(sensitivity);
}

double Settings::Separation() const {
    return ByLevel(resolution, 0.12, 0.2, 0.4);
}

double Settings::ShapeTolerance() const {
    return ByLevel(shape, 0.12, 0.25, 0.5);
}

int Settings::LeastCertainIons() const {
    return ByLevel(shape, 4, 2, 1);
}

int Settings::NeighboursOnEachSide() const {
    // A cast would not do: `Two` is numbered 0 and `None` 2.
    return adjacentSubtraction == AdjacentSubtraction::Two   ? 2
           : adjacentSubtraction == AdjacentSubtraction::One ? 1
                                                             : 0;
}

}  // namespace zarnms::dravo
