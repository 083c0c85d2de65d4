#pragma once

#include <QRect>
#include <QString>

#include <vector>

namespace zarnms {

/// The stick of a peak, and the tool tip to show over it.
struct PeakHotSpot {
    QRect rect;
    QString text;
};

using PeakHotSpotList = std::vector<PeakHotSpot>;

}  // namespace zarnms
