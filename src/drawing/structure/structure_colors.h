#pragma once

#include <QColor>

namespace zarnms {

struct StructureColors {
    QColor bonds = Qt::black;
    /// Atom labels, the caption, and the formula that stands in for a structure.
    QColor text = Qt::black;
};

}  // namespace zarnms
