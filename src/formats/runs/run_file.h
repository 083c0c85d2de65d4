#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

/// Streams the scans of a run in file order. Each has a number, an MS level of 1 or more, and centroids with
/// intensities above 0 in ascending m/z. Throws `RunError`, perhaps after some scans: keep no result until it has
/// returned. What the sink throws passes through unchanged.
void ReadRun(const std::filesystem::path& path, const ScanSink& sink);

/// The same for a file in memory, which has the name `path`.
void ReadRun(const std::filesystem::path& path, std::string_view bytes, const ScanSink& sink);

}  // namespace zarnms::formats
