#pragma once

#include <string>
#include <string_view>

namespace zarnms::engine {

enum class NameOrder {
    Alphabetical,  ///< By the letters alone, so that "2-Butanone" stands under B.
    Alphanumeric,  ///< By letters and digits.
    Verbatim,      ///< By the name as it is; synonyms have no place in this order.
};

/// What a name is sorted by, and what has to be typed to find it.
std::string NameKey(std::string_view storedName, NameOrder order);

}  // namespace zarnms::engine
