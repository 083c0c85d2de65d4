/*
 * Turns a typed list of numbers into sorted, disjoint ranges, which the counting and the binary
 * search both depend on.
 */
#include "base/id_ranges.h"

#include <algorithm>

#include "base/numbers.h"

namespace zarnms {
namespace {

std::vector<IdRange> MergeOverlapping(std::vector<IdRange> ranges) {
    std::ranges::sort(ranges);
    std::vector<IdRange> merged;
    for (const IdRange& range : ranges) {
        // Sorted by low end, a range can only overlap the last merged one. Ranges that merely
        // touch, such as 1-2 and 3-4, stay apart.
        if (!merged.empty() && range.low <= merged.back().high) {
            merged.back().high = std::max(merged.back().high, range.high);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

}  // namespace

std::int64_t IdRanges::Count() const {
    std::int64_t count = 0;
    for (const IdRange& range : ranges) {
        // Widened before subtracting, so 0 to 2147483647 counts as 2147483648 without overflow.
        count += std::int64_t{range.high} - range.low + 1;
    }
    return count;
}

bool IdRanges::Contains(std::int32_t number) const {
    // The first range ending at or after the number is the only one that can hold it: with 1-5 and
    // 9-9, 7 finds 9-9, whose low end rules it out.
    const auto range = std::ranges::lower_bound(ranges, number, {}, &IdRange::high);
    return range != ranges.end() && range->low <= number;
}

std::optional<IdRanges> ParseIdRanges(std::string_view text) {
    std::vector<IdRange> ranges;
    std::optional<std::int32_t> rangeStart;
    for (text = Trim(text); !text.empty();) {
        const auto number = TakeNumber<std::int32_t>(text);
        if (!number || *number <= 0) {
            return std::nullopt;
        }
        text = Trim(text);
        const char separator = text.empty() ? ',' : text.front();
        if (separator != ',' && separator != ';' && separator != '-') {
            return std::nullopt;
        }
        text.remove_prefix(text.empty() ? 0 : 1);

        // For "5-1; 3", 5 is held back by its dash, 1 completes 1-5, and 3 stands alone, later
        // merged into 1-5.
        if (rangeStart) {
            ranges.push_back({std::min(*rangeStart, *number), std::max(*rangeStart, *number)});
        } else if (separator != '-') {
            ranges.push_back({*number, *number});
        }
        rangeStart = separator == '-' ? number : std::nullopt;
    }
    if (ranges.empty() && !rangeStart) {
        return std::nullopt;
    }
    return IdRanges{MergeOverlapping(std::move(ranges))};
}

}  // namespace zarnms
