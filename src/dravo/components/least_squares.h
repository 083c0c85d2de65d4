#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "dravo/signal/series.h"

namespace zarnms::dravo {

inline constexpr std::size_t mostTerms = 8;
using Coefficients = std::array<double, mostTerms>;

/// Fits a series as a sum of a straight background and a few curves, none of them negative.
class CurveFit {
public:
    struct Result {
        /// In the order in which the curves were added; those of the background follow.
        Coefficients amounts{};
        /// The variance of the first curve's amount, if the weights are the inverse variances of the values.
        double firstVariance = 0;
    };

    /// There may be `mostTerms` - 2 curves.
    CurveFit(ScanRange window, std::span<const Series* const> curves);

    /// Both have an element for each scan of the window.
    [[nodiscard]] Result Solve(std::span<const double> values, std::span<const double> weights) const;

    /// The fitted value at an index into the window.
    double ValueAt(const Result& result, std::size_t index) const;

private:
    std::size_t terms;
    std::vector<Coefficients> rows;
};

}  // namespace zarnms::dravo
