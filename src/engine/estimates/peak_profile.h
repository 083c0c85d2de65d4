#pragma once

#include <span>
#include <vector>

#include "formats/spectrum_record.h"

namespace zarnms::engine {

/// A spectrum as an abundance for every whole m/z, on the scale of 999.
class PeakProfile {
public:
    explicit PeakProfile(std::span<const formats::Peak> peaks);

    /// 0 where there is no peak, also outside the spectrum.
    double operator[](int mz) const { return mz > 0 && mz < std::ssize(abundances) ? abundances[mz] : 0; }

    /// The m/z of the peaks, ascending.
    const std::vector<int>& Masses() const { return masses; }
    bool Empty() const { return masses.empty(); }

    /// The highest m/z with at least that abundance, which the base peak always has.
    int LastAbove(double abundance) const;

private:
    std::vector<float> abundances;
    std::vector<int> masses;
};

/// A number of chlorine and bromine atoms.
struct Halogens {
    int chlorine = 0;
    int bromine = 0;

    int Atoms() const { return chlorine + bromine; }
    bool Contains(const Halogens& part) const { return chlorine >= part.chlorine && bromine >= part.bromine; }
    bool operator==(const Halogens&) const = default;
};

/// The isotope cluster of some chlorine and bromine atoms.
struct HalogenCluster {
    Halogens halogens;
    int nominalMass = 0;
    /// At steps of 2 from the lightest ion; the largest is 1.
    std::vector<double> abundances;

    /// How well the peaks from `mz` on show this cluster, 0 to 1. Peaks too weak to tell give little.
    double FitAt(const PeakProfile& profile, int mz) const;
    /// The m/z distance from the lightest ion to the last one that is a tenth of the largest.
    int Width() const;
};

/// Those that the estimates consider: up to Cl10, up to Br6, and mixtures up to Cl4Br3.
std::span<const HalogenCluster> HalogenClusters();

}  // namespace zarnms::engine
