#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zarnms {

/// The numbers from `low` to `high`, both included.
struct IdRange {
    std::int32_t low = 0;
    std::int32_t high = 0;

    auto operator<=>(const IdRange&) const = default;
};

/// A list of ID or registry numbers.
struct IdRanges {
    /// Ascending, and no two overlap.
    std::vector<IdRange> ranges;

    std::int64_t Count() const;
    bool Contains(std::int32_t number) const;
};

/// Reads positive numbers and ranges separated by commas or semicolons, such as "5-1; 3, 9". Nothing for any other
/// text.
std::optional<IdRanges> ParseIdRanges(std::string_view text);

}  // namespace zarnms
