#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zarnms {

/// The value that a `share` of the values lie below; 0 when there are none.
inline double Quantile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::ranges::nth_element(values, nth);
    return *nth;
}

inline double Median(std::vector<double> values) {
    return Quantile(std::move(values), 0.5);
}

}  // namespace zarnms
