/*
 * Turns the end points of a molecule's bonds into numbered atoms with neighbour lists, then
 * answers questions of length and side from them. The constructor makes the one pass over the data
 * and keeps the bonds in the molecule's order, so a bond index means the same in both. `InnerSide`
 * first asks `NextInRing` for a ring and counts neighbours on each side when there is none.
 */
#include "drawing/structure/bond_graph.h"

#include <QLineF>
#include <queue>

#include <algorithm>

namespace zarnms {
namespace {

// The costs of a step around a ring, by which a benzene ring wins over a saturated five-membered one.
constexpr int unsaturatedStep = 2;
// For a bond shared by both rings, benzene costs five steps of 2, or 10; the five-membered ring
// costs three of 4 and a last one of 2 to the shared atom, or 14.
constexpr int saturatedStep = 4;
constexpr int costliestRing = 8 * saturatedStep;

}  // namespace

BondGraph::BondGraph(const CMoleculeData& molecule) {
    const auto atomOf = [this](const MoleculePoint& point) {
        const auto [found, isNew] = atomAt.try_emplace({point.x, point.y}, static_cast<int>(atoms.size()));
        if (isNew) {
            atoms.push_back({ToPoint(point), {}});
        }
        return found->second;
    };
    for (std::size_t bond = 0; bond < std::min(molecule.bondBytes.size(), molecule.points.size() / 2); ++bond) {
        const int from = atomOf(molecule.points[2 * bond]);
        const int to = atomOf(molecule.points[2 * bond + 1]);
        bonds.emplace_back(from, to);
        atoms[from].neighbours.push_back(to);
        atoms[to].neighbours.push_back(from);
        if (BondCode::FromByte(molecule.bondBytes[bond]).type == BondCode::Double) {
            atoms[from].hasDoubleBond = atoms[to].hasDoubleBond = true;
        }
    }
}

double BondGraph::TypicalBondLength() const {
    std::vector<double> lengths;
    lengths.reserve(bonds.size());
    for (const auto& [from, to] : bonds) {
        lengths.push_back(QLineF(atoms[from].position, atoms[to].position).length());
    }
    std::ranges::sort(lengths);
    // For an even count this is the upper of the two middle lengths: 14 out of 10, 12, 14 and 30.
    return lengths.empty() ? 0 : lengths[lengths.size() / 2];
}

std::vector<QPointF> BondGraph::BondsAt(const MoleculePoint& point) const {
    std::vector<QPointF> vectors;
    if (const auto found = atomAt.find({point.x, point.y}); found != atomAt.end()) {
        for (const int neighbour : atoms[found->second].neighbours) {
            vectors.push_back(atoms[neighbour].position - ToPoint(point));
        }
    }
    return vectors;
}

int BondGraph::NextInRing(int from, int to) const {
    using Path = std::tuple<int, int, int>;  // cost, last atom, first atom
    std::priority_queue<Path, std::vector<Path>, std::greater<>> paths;
    std::vector<char> reached(atoms.size());
    paths.emplace(0, to, -1);
    while (!paths.empty()) {
        const auto [cost, atom, first] = paths.top();
        paths.pop();
        if (atom == from) {
            return first;
        }
        // Atoms are marked when taken from the queue, not when added, so a cheaper path found
        // later still wins. Atoms beyond the cost limit are not extended, which keeps the search
        // from wandering through a large structure.
        if (cost > costliestRing || std::exchange(reached[atom], true)) {
            continue;
        }
        for (const int next : atoms[atom].neighbours) {
            // The bond itself must not count as the way back, or it would pass for a ring.
            if (!reached[next] && (atom != to || next != from)) {
                paths.emplace(cost + (atoms[next].hasDoubleBond ? unsaturatedStep : saturatedStep), next,
                              first < 0 ? next : first);
            }
        }
    }
    return -1;
}

int BondGraph::InnerSide(std::size_t bond) const {
    const int from = bonds[bond].first;
    const int to = bonds[bond].second;
    const QPointF along = atoms[to].position - atoms[from].position;
    const auto sideOf = [&](int atom) {
        const QPointF offset = atoms[atom].position - atoms[from].position;
        const double cross = along.x() * offset.y() - along.y() * offset.x();
        // Along (10, 0), an atom at offset (5, 8) gives 80 and so side 1. Atoms in line with the
        // bond, its own ends included, give 0.
        return (cross > 0) - (cross < 0);
    };
    if (const int next = NextInRing(from, to); next >= 0) {
        return sideOf(next);
    }
    int balance = 0;
    int firstSide = 0;
    for (const int end : {from, to}) {
        for (const int neighbour : atoms[end].neighbours) {
            balance += sideOf(neighbour);
            firstSide = firstSide != 0 ? firstSide : sideOf(neighbour);
        }
    }
    if (balance != 0) {
        return balance > 0 ? 1 : -1;
    }
    // With both sides equal, C=O between two substituents is centred, while a bond with further
    // neighbours at both ends takes the side of the first that lies off its line.
    const bool terminal = atoms[from].neighbours.size() == 1 || atoms[to].neighbours.size() == 1;
    return terminal ? 0 : firstSide;
}

}  // namespace zarnms
