#include "chem/layout_faults.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace zarnms::chem {

namespace {

double Distance(const Point2& a, const Point2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// Twice the signed area of the triangle a, b, c: positive when c lies left of the line from a to b.
double Turn(const Point2& a, const Point2& b, const Point2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// Whether the segments cross at a point inside both, with a margin of `slack` (an area) against rounding: bonds that
/// only touch, or run along one line, are counted by the crowded atoms if at all.
bool Cross(const Point2& a, const Point2& b, const Point2& c, const Point2& d, double slack) {
    const double c1 = Turn(a, b, c);
    const double c2 = Turn(a, b, d);
    const double c3 = Turn(c, d, a);
    const double c4 = Turn(c, d, b);
    return ((c1 > slack && c2 < -slack) || (c1 < -slack && c2 > slack)) &&
           ((c3 > slack && c4 < -slack) || (c3 < -slack && c4 > slack));
}

}  // namespace

LayoutFaults CountLayoutFaults(std::span<const Point2> points, std::span<const std::pair<int, int>> bonds) {
    LayoutFaults faults;
    const auto valid = [&](const std::pair<int, int>& bond) {
        return bond.first >= 0 && bond.second >= 0 && static_cast<std::size_t>(bond.first) < points.size() &&
               static_cast<std::size_t>(bond.second) < points.size() && bond.first != bond.second;
    };
    double sum = 0;
    int count = 0;
    for (const auto& bond : bonds) {
        if (!valid(bond))
            continue;
        sum += Distance(points[bond.first], points[bond.second]);
        ++count;
    }
    const double mean = count > 0 ? sum / count : standardBondLength;
    if (!(mean > 0))
        return faults;
    const double crowded = crowdedFraction * mean;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j)
            faults.crowdedAtoms += Distance(points[i], points[j]) < crowded;
    }
    for (const auto& bond : bonds) {
        if (!valid(bond))
            continue;
        const double length = Distance(points[bond.first], points[bond.second]);
        faults.oddBonds += length < shortestFraction * mean || length > longestFraction * mean;
    }
    const double slack = 1e-6 * mean * mean;
    for (std::size_t i = 0; i < bonds.size(); ++i) {
        if (!valid(bonds[i]))
            continue;
        const auto [a, b] = bonds[i];
        for (std::size_t j = i + 1; j < bonds.size(); ++j) {
            if (!valid(bonds[j]))
                continue;
            const auto [c, d] = bonds[j];
            if (a == c || a == d || b == c || b == d)
                continue;
            faults.crossingBonds += Cross(points[a], points[b], points[c], points[d], slack);
        }
    }
    return faults;
}

LayoutFaults CountLayoutFaults(const Molecule& molecule) {
    std::vector<Point2> points;
    points.reserve(molecule.atoms.size());
    for (const Atom& atom : molecule.atoms)
        points.push_back({atom.x, atom.y});
    std::vector<std::pair<int, int>> bonds;
    bonds.reserve(molecule.bonds.size());
    for (const Bond& bond : molecule.bonds)
        bonds.emplace_back(bond.from, bond.to);
    return CountLayoutFaults(points, bonds);
}

}  // namespace zarnms::chem
