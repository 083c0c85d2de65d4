#pragma once

#include <string_view>
#include <vector>

namespace zarnms::formats {

struct JcampOrdinates {
    std::vector<double> values;
    /// The abscissas that the first and the last line state, and the index of the value at which that line starts.
    double firstX = 0;
    double lastLineX = 0;
    std::size_t lastLineStart = 0;
};

/// Decodes the lines of an (X++(Y..Y)) table: plain, packed, squeezed, difference and duplicate forms in any mix.
/// Throws `Error` for a foreign character or a failed check value.
JcampOrdinates DecodeOrdinates(const std::vector<std::string_view>& lines);

}  // namespace zarnms::formats
