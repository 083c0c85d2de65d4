#pragma once

#include <QPointF>

#include <map>
#include <vector>

#include "common/molecule/molecule_data.h"

namespace zarnms {

inline QPointF ToPoint(const MoleculePoint& point) {
    return QPointF(point.x, point.y);
}

/// Which bonds of a drawn structure meet: points that coincide are one atom.
class BondGraph {
public:
    explicit BondGraph(const CMoleculeData& molecule);

    std::size_t BondCount() const { return bonds.size(); }
    /// The length of the median bond; 0 without bonds.
    double TypicalBondLength() const;

    /// The vectors from a point to the atoms bonded to it.
    std::vector<QPointF> BondsAt(const MoleculePoint& point) const;

    /// Where the second line of a double bond belongs: 1 on the side of (-dy, dx), -1 on the other, which is the
    /// inside of its ring or the side of its neighbours; 0 for a bond whose two lines are centred.
    int InnerSide(std::size_t bond) const;

private:
    struct Atom {
        QPointF position;
        std::vector<int> neighbours;
        bool hasDoubleBond = false;
    };

    /// The neighbour of `to` in the ring through both atoms, preferring small and then unsaturated rings; or -1.
    int NextInRing(int from, int to) const;

    std::map<std::pair<int, int>, int> atomAt;
    std::vector<Atom> atoms;
    std::vector<std::pair<int, int>> bonds;
};

}  // namespace zarnms
