/*
 * Builds an LC-MS/MS run of 80 cycles as mzML text, with a full scan in each cycle and fragment
 * scans added near the tops of the two peaks.
 */
#pragma once

#include <cmath>

#include "support/run_files.h"

namespace zarnms::test {

// Fragments and intensities belong together by position, so both lists need the same length.
struct Precursor {
    double mz;
    int charge;
    std::vector<double> fragments;
    std::vector<double> intensities;
};

inline const Precursor caffeine{
    195.0877, 1, {83.0604, 110.0713, 123.0427, 138.0662, 195.0877}, {300, 1400, 350, 9990, 8000}};

/// One peak of a compound, fragmented three times, and later one of an ion that no library has.
inline std::string LcRun(const Precursor& ion) {
    constexpr double unknownMz = 812.2500;
    // Grows with the neutral mass: for caffeine 195.0877 * 1 / 1900 is about 0.10, a tenth of the
    // main peak.
    const double isotopeShare = ion.mz * ion.charge / 1900;
    std::vector<formats::Scan> scans;
    for (int cycle = 0; cycle < 80; ++cycle) {
        // A precursor of 0 makes a full scan. Fragment scans come 0.005 later, less than the 1/60
        // between cycles, so times keep rising.
        const auto add = [&](double precursor, std::vector<double> mz, std::vector<double> intensities) {
            scans.push_back({.number = static_cast<int>(scans.size()) + 1,
                             .msLevel = precursor > 0 ? 2 : 1,
                             .retentionTime = 1 + cycle / 60.0 + (precursor > 0 ? 0.005 : 0),
                             .polarity = formats::Polarity::Positive,
                             .precursorMz = precursor,
                             .mz = std::move(mz),
                             .intensities = std::move(intensities)});
        };
        const auto peak = [cycle](int apex) { return 100 + 1e6 * std::exp(-std::pow((cycle - apex) / 4.0, 2)); };
        add(0, {ion.mz, ion.mz + 1.0034 / ion.charge, 700.1, unknownMz},
            {peak(30), peak(30) * isotopeShare, 2000, peak(60)});
        if (std::abs(cycle - 30) <= 1)
            add(ion.mz, ion.fragments, ion.intensities);
        if (cycle == 60)
            add(unknownMz, {101.1, 202.2, 303.3}, {500, 9000, 700});
    }
    return ToMzMl(scans);
}

}  // namespace zarnms::test
