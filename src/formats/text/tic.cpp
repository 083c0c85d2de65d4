/*
 * Writes chromatogram points as tab-separated lines under a heading and reads them back, dropping
 * the first line unread.
 */
#include "formats/tic.h"

#include <fmt/format.h>

#include "base/numbers.h"
#include "base/text.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {

std::string ToTic(std::span<const TicPoint> points) {
    std::string text = fmt::format("Scan\tRT\tTIC{}", lineEnd);
    for (const auto& [scan, time, abundance] : points)
        text += fmt::format("{}\t{:.5f}\t{:.7g}{}", scan, time, abundance, lineEnd);
    return text;
}

std::vector<TicPoint> FromTic(std::string_view text) {
    // Cuts after the last line feed, so a half-written number is not taken for a whole one.
    // Without a line feed, `npos + 1` wraps to 0 and nothing is left.
    std::string_view rest = text.substr(0, text.rfind('\n') + 1);
    TakeLine(rest);
    std::vector<TicPoint> points;
    while (auto line = TakeLine(rest)) {
        const auto scan = TakeNumber<int>(*line);
        const auto time = TakeNumber<double>(*line);
        const auto abundance = TakeNumber<double>(*line);
        if (scan && time && abundance)
            points.push_back({*scan, *time, *abundance});
    }
    return points;
}

}  // namespace zarnms::formats
