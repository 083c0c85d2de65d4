#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarnms::formats {

/// One scan of a total-ion chromatogram.
struct TicPoint {
    int scan = 0;
    double retentionTime = 0;  ///< In minutes.
    double abundance = 0;
};

/// The content of a TIC file.
std::string ToTic(std::span<const TicPoint> points);

/// The points of a TIC file's content. Lines without their three numbers are passed over, and so is a last line that
/// has not been ended.
std::vector<TicPoint> FromTic(std::string_view text);

}  // namespace zarnms::formats
