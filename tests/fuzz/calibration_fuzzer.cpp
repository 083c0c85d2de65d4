/*
 * Hands the input to the calibration reader as a file and, if it is accepted, aborts on any index
 * below 1.
 */
#include <cstdint>
#include <cstdlib>

#include "base/error.h"
#include "dravo/calibration.h"
#include "fuzz_files.h"

/// A retention-index calibration, the CAL file that the deconvolution and cluster read, used across its range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    try {
        const auto calibration = dravo::Calibration::Read(test::WriteInput("input.CAL", data, size));
        const auto& points = calibration.Points();
        // The outer two times lie beyond the points, so extrapolation is tried as well. front()
        // and back() need an accepted calibration to have a point.
        for (const double time : {points.front().retentionTime - 1, points.front().retentionTime,
                                  (points.front().retentionTime + points.back().retentionTime) / 2,
                                  points.back().retentionTime, points.back().retentionTime + 1}) {
            if (calibration.IndexAt(time) < 1)
                std::abort();
        }
    } catch (const Error&) {
    }
    return 0;
}
