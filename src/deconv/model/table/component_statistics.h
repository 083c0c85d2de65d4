#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "deconv/model/table/result_rows.h"
#include "formats/spectrum_record.h"

// What is worked out for the components of an EI run when they are loaded.
namespace zarnms {

/// Sets `pkUncertPct`, `abUncertPct`, `max2Med`, `sumAb` and `integerPeakCount`.
void ComputePeakStatistics(const formats::Spectrum& spectrum, EiResultRow& row);

/// The retention index as a parabola in the retention time.
struct RetentionIndexFit {
    double c0 = 0;
    double c1 = 0;
    double c2 = 0;
    /// The root mean square of the residuals.
    double sigma = 0;
    /// The latest time of the components that the fit went by, or the top of a parabola that bends down before it.
    /// Beyond it a parabola is no guide: one that bends down would give later components ever smaller indexes.
    double lastTime = std::numeric_limits<double>::infinity();

    double At(double time) const { return c0 + c1 * time + c2 * time * time; }
};

/// Fits the library indexes of the abundant, well identified components, and once more without the outliers. Nothing
/// when there are too few of them, or when the fit falls from time 0.
[[nodiscard]] std::optional<RetentionIndexFit> FitRetentionIndex(const std::vector<EiResultRow>& rows);

/// Sets `estimatedRi`, and lowers the score of a hit whose library index is far from it. A component later than the fit
/// reaches keeps an `estimatedRi` of 0 and its score.
void ApplyRetentionIndexFit(EiResultRow& row, const RetentionIndexFit& fit);

}  // namespace zarnms
