#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "formats/run_scan.h"

namespace zarnms::kelpa {

struct Centroid {
    float mz = 0;
    float intensity = 0;
};

/// An MS1 scan.
struct SurveyScan {
    explicit SurveyScan(const formats::Scan& scan);

    /// Those within `tolerance` of the m/z.
    std::span<const Centroid> Around(double mz, double tolerance) const;
    /// The strongest of them; all zero when there is none.
    Centroid StrongestAround(double mz, double tolerance) const;

    double retentionTime = 0;
    /// The weakest intensity that was recorded: an ion below it looks absent.
    double threshold = 0;
    std::vector<Centroid> centroids;
};

struct TracePoint {
    double retentionTime = 0;
    double intensity = 0;
};

/// The MS1 scans of one polarity, in order of time.
class Survey {
public:
    explicit Survey(std::vector<SurveyScan> scans);

    std::span<const SurveyScan> Scans() const { return scans; }
    /// The position of the first scan later than a time.
    std::size_t FirstAfter(double retentionTime) const;

    /// How far one ion's m/z strays from scan to scan, as measured on this run's base peaks.
    double ToleranceAt(double mz) const { return mz * relativeTolerance; }

    /// The chromatogram of an ion over the scans from `first` to before `end`.
    std::vector<TracePoint> Trace(double mz, std::size_t first, std::size_t end) const;

private:
    std::vector<SurveyScan> scans;
    double relativeTolerance;
};

}  // namespace zarnms::kelpa
