#pragma once

#include <span>
#include <utility>

#include "chem/molecule.h"

namespace zarnms::chem {

/// What a reader sees wrong in the drawing of a structure, measured against the mean length of its bonds.
struct LayoutFaults {
    /// Pairs of atoms nearer to each other than `crowdedFraction` of a bond: drawn over each other.
    int crowdedAtoms = 0;
    /// Pairs of bonds without a common atom that cross.
    int crossingBonds = 0;
    /// Bonds shorter than `shortestFraction` or longer than `longestFraction` of the mean.
    int oddBonds = 0;

    int Total() const { return crowdedAtoms + crossingBonds + oddBonds; }
    bool operator==(const LayoutFaults&) const = default;
};

inline constexpr double crowdedFraction = 0.4;
inline constexpr double shortestFraction = 0.6;
inline constexpr double longestFraction = 1.5;

struct Point2 {
    double x = 0;
    double y = 0;
};

/// The faults of atoms at `points` joined by `bonds`, pairs of indexes into `points`.
LayoutFaults CountLayoutFaults(std::span<const Point2> points, std::span<const std::pair<int, int>> bonds);

LayoutFaults CountLayoutFaults(const Molecule& molecule);

}  // namespace zarnms::chem
