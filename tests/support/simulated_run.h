#pragma once

#include <limits>
#include <utility>
#include <vector>

#include "formats/run_scan.h"

namespace zarnms::test {

/// A compound as it leaves the column. Positions and widths are in scans.
struct Elution {
    /// Pairs of m/z and intensity, on any scale.
    std::vector<std::pair<double, double>> peaks;
    double apex = 0;
    /// Of the base peak.
    double height = 100'000;
    /// At half height, without the tail.
    double width = 5;
    /// Beyond this many standard deviations after the apex the peak decays exponentially; 0 for no tail.
    double tailStart = 0;
};

/// The peaks of a spectrum, for `Elution::peaks`.
std::vector<std::pair<double, double>> PeaksOf(const formats::Spectrum& spectrum);

/// A GC-MS run with counting noise, air, and column bleed that grows with time.
struct SimulatedRun {
    std::vector<Elution> elutions{};
    int scanCount = 200;
    double secondsPerScan = 0.5;
    /// The standard deviation of an intensity is this times its square root.
    double noise = 2;
    /// Of the strongest ion of the bleed, at the end of the run.
    double background = 3000;
    /// Smaller intensities are not recorded.
    double threshold = 20;
    /// The detector saturates here.
    double ceiling = std::numeric_limits<double>::infinity();
    /// By how many scans m/z 300 is measured later than m/z 0.
    double skew = 0;
    double mzErrorPpm = 0;
    unsigned seed = 1;

    double MinutesAt(double scan) const { return 1 + scan * secondsPerScan / 60; }
    /// Numbered from 1; an elution with the apex 0 is highest in the first.
    std::vector<formats::Scan> Scans() const;
};

/// A run whose polarity switches from scan to scan, the positive scans first, each half a scan before the negative
/// scan of the same place. The two runs have the same number of scans.
std::vector<formats::Scan> AlternatingPolarities(const SimulatedRun& positive, const SimulatedRun& negative);

}  // namespace zarnms::test
