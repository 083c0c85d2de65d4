#pragma once

#include <span>
#include <vector>

#include "dravo/signal/peak_shape.h"

namespace zarnms::dravo {

/// How one compound elutes: the curve that each of its ions follows.
struct Model {
    /// It rises to 1 and falls again, with no other maximum.
    Series profile;
    double apex = 0;
    double width = 0;
    /// The ion that shows the curve best, and that ion's signal-to-noise ratio.
    std::size_t ion = 0;
    double signal = 0;
    /// It is the sum of several pieces. Its ions follow no one curve, so they cannot refine it, and are judged
    /// leniently.
    bool joined = false;

    /// Takes the shape of a curve without background around its highest point. False when none is above 0.
    [[nodiscard]] bool SetProfile(const Series& curve);
    /// The same around its highest point near the present apex: a larger peak further off is another compound.
    [[nodiscard]] bool AdjustProfile(const Series& curve);

private:
    [[nodiscard]] bool SetProfileAround(const Series& curve, ScanRange candidates);
};

/// The cosine of the two profiles.
double Overlap(const Model& a, const Model& b);

/// The positions of the models that overlap `models[index]` most, up to `count` on each side. The models are in order
/// of their apexes; those with an empty profile are passed over.
std::vector<std::size_t> Neighbours(std::span<const Model> models, std::size_t index, int count);

/// The width with a margin for how well the noise lets it be known. An ion that two compounds share is broader than
/// one of either alone, so the least blunt peak is the purest.
double Bluntness(double width, double signal);

}  // namespace zarnms::dravo
