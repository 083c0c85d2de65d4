#pragma once

#include <string>
#include <string_view>

namespace zarnms {

/// A stored name with its Greek letters spelt out between points: ".alpha.-Pinene".
std::string SpellOutName(std::string_view storedName);

}  // namespace zarnms
