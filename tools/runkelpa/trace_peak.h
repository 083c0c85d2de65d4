#pragma once

#include <cstddef>
#include <span>

#include "runkelpa/survey.h"

namespace zarnms::kelpa {

/// A peak of an ion's chromatogram. Positions count the points of the trace, and times are minutes.
struct TracePeak {
    std::size_t apex = 0;
    /// The points at half height or above.
    std::size_t firstOfTop = 0;
    std::size_t lastOfTop = 0;
    double height = 0;
    double area = 0;
    /// At half height.
    double width = 0;
    /// The level of the trace beside the peak, and its standard deviation.
    double baseline = 0;
    double noise = 0;
};

/// The peak on which the point `start` lies. All points of one peak give the same answer.
TracePeak MeasurePeak(std::span<const TracePoint> trace, std::size_t start);

}  // namespace zarnms::kelpa
