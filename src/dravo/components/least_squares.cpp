/*
 * Builds weighted normal equations for a sum of curves and two background ramps, and solves them
 * with no amount below 0. The constructor tabulates the terms once per scan, so `Solve` can be
 * repeated with other weights for the same window. `SolveNonNegative` settles which terms are free
 * by calling `SolveFor` for one choice after another, and `Solve` uses the final choice once more
 * for the variance.
 */
#include "dravo/components/least_squares.h"

#include <algorithm>
#include <bitset>
#include <cassert>
#include <numeric>

namespace zarnms::dravo {
namespace {

using TermSet = std::bitset<mostTerms>;

struct NormalEquations {
    std::size_t size = 0;
    std::array<Coefficients, mostTerms> matrix{};
    Coefficients right{};
};

/// With the amounts of the terms outside `free` held at 0.
Coefficients SolveFor(NormalEquations system, TermSet free) {
    auto& [size, matrix, right] = system;
    for (std::size_t pivot = 0; pivot < size; ++pivot) {
        for (std::size_t row = pivot + 1; free[pivot] && row < size; ++row) {
            if (!free[row])
                continue;
            // Only the entries on and right of the diagonal are kept up to date, so the factor
            // comes from the pivot's row, which symmetry makes equal to its column.
            const double factor = matrix[pivot][row] / matrix[pivot][pivot];
            for (std::size_t column = row; column < size; ++column)
                matrix[row][column] -= factor * matrix[pivot][column];
            right[row] -= factor * right[pivot];
        }
    }
    Coefficients solution{};
    // Going upwards, amounts not yet found are still 0, which cancels the diagonal and the
    // outdated entries left of it in the product.
    for (std::size_t row = size; row-- > 0;) {
        if (free[row])
            solution[row] =
                (right[row] - std::inner_product(solution.begin(), solution.end(), matrix[row].begin(), 0.0)) /
                matrix[row][row];
    }
    return solution;
}

/// Murty's pivoting: the first term that is negative, or that would lower the residual, changes sides.
Coefficients SolveNonNegative(const NormalEquations& system, TermSet& free) {
    constexpr int mostSteps = 40;
    Coefficients solution{};
    for (int step = 0; step < mostSteps; ++step) {
        solution = SolveFor(system, free);
        const auto isMisplaced = [&](std::size_t term) {
            const Coefficients& row = system.matrix[term];
            return free[term] ? solution[term] < 0
                              : std::inner_product(row.begin(), row.end(), solution.begin(), 0.0) < system.right[term];
        };
        std::size_t term = 0;
        while (term < system.size && !isMisplaced(term))
            ++term;
        if (term == system.size)
            break;
        free.flip(term);
    }
    // Running out of steps can leave a negative amount.
    for (double& amount : solution)
        amount = std::max(amount, 0.0);
    return solution;
}

}  // namespace

CurveFit::CurveFit(ScanRange window, std::span<const Series* const> curves) : terms(curves.size() + 2) {
    assert(terms <= mostTerms);
    for (int scan = window.first; scan <= window.last; ++scan) {
        Coefficients& row = rows.emplace_back();
        std::ranges::transform(curves, row.begin(), [&](const Series* curve) { return curve->At(scan); });
        // A rising and a falling ramp make up every straight line that stays above 0.
        row[terms - 2] = (scan - window.first + 0.5) / window.Size();
        // In a window of 4 scans the rising ramp is 0.125, 0.375, 0.625, 0.875 and this one is its
        // mirror image, so equal amounts of both give a level background.
        row[terms - 1] = 1 - row[terms - 2];
    }
}

CurveFit::Result CurveFit::Solve(std::span<const double> values, std::span<const double> weights) const {
    NormalEquations system{terms};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t term = 0; term < terms; ++term) {
            const double weighted = weights[i] * rows[i][term];
            system.right[term] += weighted * values[i];
            for (std::size_t other = 0; other < mostTerms; ++other)
                system.matrix[term][other] += weighted * rows[i][other];
        }
    }
    // Keeps the equations solvable when two curves are alike or one is 0 throughout.
    constexpr double ridge = 1e-9;
    // A curve that is 0 throughout has a diagonal of 0, which a relative ridge leaves at 0; this
    // avoids dividing by it.
    constexpr double tiny = 1e-100;
    for (std::size_t term = 0; term < terms; ++term)
        system.matrix[term][term] += ridge * system.matrix[term][term] + tiny;

    TermSet free = TermSet().set();
    const Coefficients amounts = SolveNonNegative(system, free);
    // With a unit vector on the right, the first element of the solution is the first diagonal
    // element of the inverse matrix, which is the variance. The first term is freed for this even
    // if its amount was held at 0.
    system.right = {1};
    return {amounts, SolveFor(system, free.set(0))[0]};
}

double CurveFit::ValueAt(const Result& result, std::size_t index) const {
    return std::inner_product(rows[index].begin(), rows[index].end(), result.amounts.begin(), 0.0);
}

}  // namespace zarnms::dravo
