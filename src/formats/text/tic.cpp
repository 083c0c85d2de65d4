#include "formats/tic.h"

#include <fmt/format.h>

#include "formats/text/outside_text.h"

namespace zarnms::formats {

std::string ToTic(std::span<const TicPoint> points) {
    std::string text = fmt::format("Scan\tRT\tTIC{}", lineEnd);
    for (const auto& [scan, time, abundance] : points)
        text += fmt::format("{}\t{:.5f}\t{:.7g}{}", scan, time, abundance, lineEnd);
    return text;
}

}  // namespace zarnms::formats
