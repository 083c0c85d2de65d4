#pragma once

#include <algorithm>
#include <string_view>

namespace zarnms {

/// Whether there are codes below the blank, other than white space: no text file has them unless it is damaged.
inline bool HasControlCodes(std::string_view text) {
    return std::ranges::any_of(text, [](unsigned char code) { return code < ' ' && (code < '\t' || code > '\r'); });
}

}  // namespace zarnms
