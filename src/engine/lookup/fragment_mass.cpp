#include "engine/lookup/fragment_mass.h"

#include <algorithm>
#include <span>
#include <vector>

#include "chem/elements.h"
#include "chem/formula.h"

namespace zarnms::engine {
namespace {

/// The atoms of one kind in a formula.
struct Stock {
    int count = 0;
    int nominalMass = 0;
    double exactMass = 0;
    /// The nominal mass of all lighter atoms together.
    int lighterMass = 0;
};

/// Tries each number of the heaviest atoms that leaves the lighter ones a chance to make up the rest.
bool CanFill(std::span<const Stock> stocks, int missing, double mass, const MassWindow& window) {
    if (missing == 0 || stocks.empty())
        return missing == 0 && window.Contains(mass);
    const Stock& atom = stocks.back();
    for (int n = std::min(atom.count, missing / atom.nominalMass); n >= 0; --n) {
        const int rest = missing - n * atom.nominalMass;
        if (rest > atom.lighterMass)
            break;
        if (CanFill(stocks.first(stocks.size() - 1), rest, mass + n * atom.exactMass, window))
            return true;
    }
    return false;
}

}  // namespace

bool HasFragment(const chem::Formula& formula, int nominalMass, const MassWindow& window) {
    std::vector<Stock> stocks;
    stocks.reserve(formula.Terms().size());
    int total = 0;
    for (const chem::Formula::Term& term : formula.Terms()) {
        const chem::Element& element = chem::ElementByNumber(term.element);
        const chem::Isotope* label = element.FindIsotope(term.isotope);
        stocks.push_back({term.count, label ? label->massNumber : element.nominalMass,
                          label ? label->mass : element.exactMass, total});
        total += term.count * stocks.back().nominalMass;
    }
    return nominalMass > 0 && CanFill(stocks, nominalMass, 0, window);
}

}  // namespace zarnms::engine
