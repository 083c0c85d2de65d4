/*
 * Builds the isotope cluster of a formula by multiplying the clusters of its atoms. A term starts
 * as the cluster of one atom, whose powers are multiplied into the running pattern. A peak's index
 * is its distance from the cluster's lightest nominal mass, so clusters must stay without gaps
 * until the end. Only then are abundances scaled to the largest peak and small peaks removed.
 */
#include "chem/isotope_pattern.h"

#include <algorithm>

#include "chem/elements.h"

namespace zarnms::chem {

namespace {

/// Peaks at consecutive nominal masses, with probabilities for abundances.
using Cluster = std::vector<IsotopePeak>;

/// Tails below this share of the largest peak are dropped while multiplying, which bounds the work for any formula.
constexpr double negligible = 1e-12;

double Largest(const Cluster& cluster) {
    return std::ranges::max(cluster, {}, &IsotopePeak::abundance).abundance;
}

Cluster Convolve(const Cluster& a, const Cluster& b) {
    Cluster product(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            const double abundance = a[i].abundance * b[j].abundance;
            product[i + j].nominalMass = a[i].nominalMass + b[j].nominalMass;
            product[i + j].abundance += abundance;
            // Holds a sum weighted by abundance until the loop below divides it by the peak's
            // total.
            product[i + j].mass += abundance * (a[i].mass + b[j].mass);
        }
    }
    for (IsotopePeak& peak : product)
        peak.mass = peak.abundance > 0 ? peak.mass / peak.abundance : 0;

    const auto matters = [floor = Largest(product) * negligible](const IsotopePeak& p) { return p.abundance > floor; };
    // Only the ends are trimmed, as a gap inside would break the indexing; the largest peak stops
    // both searches.
    while (!matters(product.back()))
        product.pop_back();
    product.erase(product.begin(), std::ranges::find_if(product, matters));
    return product;
}

Cluster OneAtom(const Formula::Term& term) {
    const Element& element = ElementByNumber(term.element);
    Cluster cluster;
    for (const Isotope& isotope : element.isotopes) {
        if (term.isotope != 0 || isotope.abundance <= 0)
            continue;
        // Chlorine, with isotopes 35 and 37, gets an empty peak at 36.
        while (!cluster.empty() && cluster.back().nominalMass + 1 < isotope.massNumber)
            cluster.push_back({cluster.back().nominalMass + 1, 0, 0});
        cluster.push_back({isotope.massNumber, isotope.mass, isotope.abundance});
    }
    if (!cluster.empty())
        return cluster;
    Formula pure;
    pure.Add(term.element, 1, term.isotope);
    return {{pure.NominalMass(), pure.ExactMass(), 1}};
}

}  // namespace

std::vector<IsotopePeak> IsotopePattern(const Formula& formula, double minAbundance) {
    if (formula.Empty())
        return {};
    Cluster pattern{{0, 0, 1}};
    for (const Formula::Term& term : formula.Terms()) {
        if (term.count < 0)
            return {};
        Cluster power = OneAtom(term);
        // Squares repeatedly: a count of 5 multiplies in the first and the fourth power.
        for (int count = term.count; count > 0; count /= 2) {
            if (count % 2)
                pattern = Convolve(pattern, power);
            if (count > 1)
                power = Convolve(power, power);
        }
    }
    const double largest = Largest(pattern);
    for (IsotopePeak& peak : pattern)
        peak.abundance /= largest;
    // The first test drops the empty filler peaks even when `minAbundance` is 0.
    std::erase_if(pattern,
                  [&](const IsotopePeak& peak) { return peak.abundance <= 0 || peak.abundance < minAbundance; });
    return pattern;
}

}  // namespace zarnms::chem
