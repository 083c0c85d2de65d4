#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "formats/run_scan.h"

// Whole instrument runs: netCDF, mzML, mzXML and mzData. Only the console programs link this library.
namespace zarnms::formats {

class RunError : public Error {
public:
    enum class Cause {
        NotFound,
        Unsupported,  ///< An instrument maker's own format, or no run at all.
        Damaged,      ///< Unreadable, truncated, corrupted, or not what its extension says.
    };

    RunError(Cause cause, const std::string& text) : Error("{}", text), cause(cause) {}

    Cause cause;
};

/// What a run's reading left out, which a user should be told of.
struct RunReading {
    /// Scans that repeat an earlier one in its time, level, precursor and every point, as a run joined from files
    /// that overlap or a converter that wrote a scan twice has them.
    int repeatedScans = 0;
    /// Points whose intensity is not a number, which some converters write where the instrument gave no value.
    int pointsWithoutValue = 0;

    /// "Scans repeated in the file, taken once: 3" and the like; none where nothing was left out.
    std::vector<std::string> Notes() const;
};

/// Streams the scans of a run in file order, each once. Each has a number, an MS level of 1 or more, and centroids
/// with intensities above 0 in ascending m/z. Throws `RunError`, perhaps after some scans: keep no result until it has
/// returned. What the sink throws passes through unchanged.
RunReading ReadRun(const std::filesystem::path& path, const ScanSink& sink);

/// The same for a file in memory, which has the name `path`.
RunReading ReadRun(const std::filesystem::path& path, std::string_view bytes, const ScanSink& sink);

}  // namespace zarnms::formats
