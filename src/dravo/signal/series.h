#pragma once

#include <cstddef>
#include <vector>

namespace zarnms::dravo {

/// The scans from `first` to `last`, both included, counted from 0.
struct ScanRange {
    int first = 0;
    int last = -1;

    int Size() const { return last - first + 1; }
    bool Contains(int scan) const { return scan >= first && scan <= last; }
};

/// A value for each scan of a range.
class Series {
public:
    Series() = default;
    explicit Series(ScanRange range) : range(range), values(static_cast<std::size_t>(range.Size())) {}

    ScanRange Range() const { return range; }
    const std::vector<double>& Values() const { return values; }

    double& operator[](int scan) { return values[static_cast<std::size_t>(scan - range.first)]; }
    /// 0 outside the range.
    double At(int scan) const {
        return range.Contains(scan) ? values[static_cast<std::size_t>(scan - range.first)] : 0;
    }

private:
    ScanRange range;
    std::vector<double> values;
};

}  // namespace zarnms::dravo
