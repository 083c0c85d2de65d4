#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/id_ranges.h"

// The texts of the searches by number: a list, or "f=" and the path of a file of such lists (docs/constraints.md).
// Both throw `Error` for a text that is neither, and for a file that cannot be read.
namespace zarnms::engine {

IdRanges ReadIdList(std::string_view text);
std::vector<std::uint32_t> ReadCasList(std::string_view text);

}  // namespace zarnms::engine
