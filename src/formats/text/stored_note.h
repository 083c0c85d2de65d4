#pragma once

#include <string>
#include <string_view>

namespace zarnms::formats {

/// `ToStoredText` for all but names. These texts are shown as they are stored, so their Greek letters are spelt out.
std::string ToStoredNote(std::string_view text);

}  // namespace zarnms::formats
