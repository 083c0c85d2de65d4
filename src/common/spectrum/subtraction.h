#pragma once

#include <optional>
#include <span>
#include <vector>

#include "common/spectrum/spectrum.h"

// A difference spectrum is A without B: B is scaled so that its strongest peak cancels the same peak of A, and what
// remains is normalised to 998; trace peaks alone stay as they are. When A lacks that peak, the difference is A itself.

namespace zarnms {

template <typename T>
struct Difference {
    T value;
    /// What the remaining intensities were multiplied by.
    double factor = 1.0;
};

Difference<std::vector<SpectrumPeak>> SubtractScaledPeaks(const std::vector<SpectrumPeak>& a,
                                                          const std::vector<SpectrumPeak>& b);

/// The peaks of B are first moved up by `shift`.
Difference<CSpectrum> SubtractSpectra(const CSpectrum& a, const CSpectrum& b, int shift = 0);

struct PeakPoint {
    double position = 0;
    double intensity = 0;
};

/// For each point of A, the index of the strongest point of B within `tolerance` of it. Both are in ascending order.
std::vector<std::optional<std::size_t>> MatchPeaksInWindow(std::span<const PeakPoint> a, std::span<const PeakPoint> b,
                                                           double tolerance);

/// The precursor ion is never the peak that B is scaled by. `tolerance` is in m/z when `absolute`, else a fraction of
/// the m/z.
Difference<std::vector<AnnotatedPeak>> SubtractAccuratePeaks(const std::vector<AnnotatedPeak>& a,
                                                             const std::vector<AnnotatedPeak>& b, double precursorMz,
                                                             double tolerance, bool absolute);

Difference<CSpectrum> SubtractAccurateSpectra(const CSpectrum& a, const CSpectrum& b, double tolerance, bool absolute);

}  // namespace zarnms
