/*
 * Estimates a retention index from structure alone by adding up a tabulated increment for every
 * group found in the molecule. `RI_Estm` first turns away molecules that the increments do not
 * cover, then derives the expected error from the number of heteroatoms.
 */
#include "engine/estimates/retention_estimate.h"

#include <algorithm>
#include <climits>

#include "base/numbers.h"
#include "chem/elements.h"
#include "chem/group_matcher.h"
#include "chem/skeleton.h"
#include "engine/tables.h"

namespace zarnms::engine {

namespace {

/// The median error as a share of the index. It grows with the number of groups that can disturb one another.
struct CompoundClass {
    int maxHeteroatoms;
    double relativeDeviation;
    std::string_view label;
};
// Ascending by limit, as the first class that fits is taken. The last limit, `INT_MAX`, makes sure
// that one does.
constexpr CompoundClass classes[] = {
    {0, 0.02, "rough estimate, hydrocarbons"},
    {2, 0.03, "rough estimate, simple compounds"},
    {INT_MAX, 0.07, "rough estimate, polyfunctional compounds"},
};

bool HasIncrement(const chem::Atom& atom) {
    using namespace chem::element;
    constexpr int covered[] = {H, C, N, O, F, Si, P, S, Cl, Br, I};
    return atom.label.empty() && std::ranges::count(covered, atom.element) > 0;
}

// The table and its matcher are built once. The patterns keep the order of the rows, so
// `counts[i]` belongs to `rows[i]`.
double SumIncrements(const chem::Molecule& molecule) {
    static const auto rows = TableRows(embedded::retentionIncrements);
    static const chem::GroupMatcher matcher([] {
        std::vector<std::string> patterns;
        patterns.reserve(rows.size());
        for (const auto& row : rows)
            patterns.emplace_back(row[0]);
        return patterns;
    }());
    const std::vector<int> counts = matcher.Count(molecule);
    double sum = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        sum += counts[i] * LeadingNumber<double>(rows[i].at(1));
    return sum;
}

}  // namespace

std::optional<RetentionEstimate> RI_Estm(const chem::Molecule& molecule) {
    if (molecule.glycan || !std::ranges::all_of(molecule.atoms, HasIncrement))
        return std::nullopt;
    const chem::Formula formula = chem::FormulaOf(molecule);
    // Needs carbon, no net charge and a single connected structure.
    if (formula.Count(chem::element::C) == 0 || formula.Charge() != 0 || chem::FindRings(molecule).fragments != 1)
        return std::nullopt;

    const double index = SumIncrements(molecule);
    if (index <= 0)
        return std::nullopt;
    const auto heteroatoms = std::ranges::count_if(molecule.atoms, [](const chem::Atom& atom) {
        return atom.element != chem::element::C && atom.element != chem::element::H;
    });
    const CompoundClass& kind =
        *std::ranges::find_if(classes, [&](const auto& c) { return heteroatoms <= c.maxHeteroatoms; });
    // An index of 1200 with one oxygen falls into the second class and gets a deviation of 36.
    return RetentionEstimate{index, index * kind.relativeDeviation, std::string(kind.label)};
}

}  // namespace zarnms::engine
