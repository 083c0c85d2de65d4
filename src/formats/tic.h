#pragma once

#include <span>
#include <string>

namespace zarnms::formats {

/// One scan of a total-ion chromatogram.
struct TicPoint {
    int scan = 0;
    double retentionTime = 0;  ///< In minutes.
    double abundance = 0;
};

/// The content of a TIC file.
std::string ToTic(std::span<const TicPoint> points);

}  // namespace zarnms::formats
