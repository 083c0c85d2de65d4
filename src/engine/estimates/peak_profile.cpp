/*
 * Holds a spectrum as a scaled abundance for each whole m/z and measures how well the isotope
 * pattern of some chlorine and bromine atoms fits it at a given place. The patterns are computed
 * once and shared by all callers.
 */
#include "engine/estimates/peak_profile.h"

#include <algorithm>
#include <cmath>

#include "chem/elements.h"
#include "chem/isotope_pattern.h"

namespace zarnms::engine {

namespace {

// The least that a recorded peak is given. Being above 0, it keeps a very small peak distinct from
// no peak.
constexpr double traceAbundance = 0.5;

HalogenCluster MakeCluster(Halogens halogens) {
    constexpr double smallestPeak = 0.01;
    chem::Formula formula;
    formula.Add(chem::element::Cl, halogens.chlorine);
    formula.Add(chem::element::Br, halogens.bromine);
    HalogenCluster cluster{halogens, formula.NominalMass()};
    for (const chem::IsotopePeak& peak : chem::IsotopePattern(formula, smallestPeak))
        cluster.abundances.push_back(peak.abundance);
    return cluster;
}

}  // namespace

PeakProfile::PeakProfile(std::span<const formats::Peak> peaks) {
    // Starting from 1 avoids a division by zero when all abundances are 0.
    int base = 1;
    for (const formats::Peak& peak : peaks)
        base = std::max(base, peak.abundance);
    for (const formats::Peak& peak : peaks) {
        if (peak.mz < 1 || peak.mz > formats::maxPeakMz)
            continue;
        abundances.resize(std::max<std::size_t>(abundances.size(), peak.mz + 1));
        // Peaks that share an m/z are added up, but their mass is listed once.
        if (abundances[peak.mz] == 0)
            masses.push_back(peak.mz);
        const double scaled = static_cast<double>(peak.abundance) * formats::baseAbundance / base;
        abundances[peak.mz] += static_cast<float>(std::max(traceAbundance, scaled));
    }
    std::ranges::sort(masses);
}

// Searches from the heavy end. If no peak is high enough the heaviest one is returned, and 0 if
// there are none.
int PeakProfile::LastAbove(double abundance) const {
    const auto last = std::find_if(masses.rbegin(), masses.rend(), [&](int mz) { return abundances[mz] >= abundance; });
    return last != masses.rend() ? *last : masses.empty() ? 0 : masses.back();
}

double HalogenCluster::FitAt(const PeakProfile& profile, int mz) const {
    // The error of a peak: a share of itself, a share of the cluster for what overlaps it, and the noise.
    constexpr double relativeError = 0.12, overlapError = 0.03, noise = 2;
    // The first two peaks of the cluster must be there, which also makes `height` positive.
    if (mz < nominalMass || profile[mz] == 0 || profile[mz + 2] == 0)
        return 0;

    const int count = static_cast<int>(abundances.size());
    double product = 0, norm = 0;
    for (int i = 0; i < count; ++i) {
        product += abundances[i] * profile[mz + 2 * i];
        norm += abundances[i] * abundances[i];
    }
    // The least-squares scale of the pattern: abundances of 1 and 0.32 against peaks of 100 and 32
    // give a height of 100.
    const double height = product / norm;
    const auto misfit = [&](double deviation, double expected) {
        // Grows slowly, so that one peak overlaid by another ion does not hide a long cluster.
        return 1.5 * std::log1p(std::pow(deviation / (relativeError * expected + overlapError * height + noise), 2));
    };
    // Carbon, oxygen, sulfur and silicon add to each peak a little of the one before.
    const double secondIsotope = std::min(0.1, 0.00015 * (mz - nominalMass));
    double chiSquare = 0;
    // Goes one step past the pattern, where almost nothing is expected, so that a further strong
    // peak counts against a cluster that is too short.
    for (int i = 0; i <= count; ++i) {
        const double expected =
            height * ((i < count ? abundances[i] : 0) + (i > 0 ? secondIsotope * abundances[i - 1] : 0));
        chiSquare += misfit(profile[mz + 2 * i] - expected, expected);
    }
    // Ions that have lost hydrogen may stand before and between the isotope peaks, but should not tower over them.
    const double first = height * abundances[0];
    chiSquare += misfit(std::max(0.0, profile[mz - 2] - 0.2 * first), 2 * height);
    chiSquare += misfit(std::max(0.0, profile[mz + 1] - 0.3 * first), 3 * height);
    // Dividing by the count keeps long clusters from losing merely by having more peaks. The last
    // factor discounts weak ones: a height of 4 halves the fit.
    return std::exp(-chiSquare / count) * height / (height + 2 * noise);
}

int HalogenCluster::Width() const {
    constexpr double visible = 0.1;
    int last = static_cast<int>(abundances.size()) - 1;
    while (abundances[last] < visible)
        --last;
    return 2 * last;
}

// Callers match their own lists to this one by position, so its order matters: Cl1 to Cl10 come
// first, then Br1 at index 10 and Cl1Br1 at 11.
std::span<const HalogenCluster> HalogenClusters() {
    static const std::vector<HalogenCluster> clusters = [] {
        constexpr Halogens mostOfOne{10, 6}, mostMixed{4, 3};
        std::vector<HalogenCluster> all;
        for (int bromine = 0; bromine <= mostOfOne.bromine; ++bromine) {
            for (int chlorine = 0; chlorine <= mostOfOne.chlorine; ++chlorine) {
                const Halogens halogens{chlorine, bromine};
                if (halogens.Atoms() > 0 && (chlorine == 0 || bromine == 0 || mostMixed.Contains(halogens)))
                    all.push_back(MakeCluster(halogens));
            }
        }
        return all;
    }();
    return clusters;
}

}  // namespace zarnms::engine
