#pragma once

#include <filesystem>
#include <vector>

#include "formats/run_scan.h"
#include "formats/tic.h"

namespace zarnms::dravo {

/// The full scans of a run, held compactly.
struct Recording {
    struct Point {
        float mz;
        float intensity;
    };

    /// For each scan, in ascending m/z.
    std::vector<std::vector<Point>> scans;
    std::vector<formats::TicPoint> chromatogram;

    /// Leaves out MS/MS scans. Throws `Error` for a scan that is earlier than the one before.
    void Add(const formats::Scan& scan);
};

/// Throws `Error` when the file cannot be read, or holds no chromatogram.
Recording ReadRecording(const std::filesystem::path& path);

}  // namespace zarnms::dravo
