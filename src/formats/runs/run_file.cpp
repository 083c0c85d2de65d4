/*
 * Reads a mass spectrometry run from a path or from bytes in memory and hands its scans to the
 * sink one by one. The content picks a row of the format table, and that row's reader calls back
 * with each scan it has put together. The callback drops points, checks values, reduces peaks,
 * fills in number and level, and holds back copies, in that order, as later steps rely on earlier
 * ones. Reading failures leave as `RunError` with a cause, while errors from the sink pass through
 * unchanged.
 */
#include "formats/runs/run_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

#include "base/files.h"
#include "base/mapped_file.h"
#include "base/text.h"
#include "formats/runs/centroids.h"
#include "formats/runs/run_readers.h"
#include "formats/text/outside_text.h"
#include "formats/xml/xml_parser.h"
#include "formats/xml/xml_scans.h"

namespace zarnms::formats {
namespace {

using Cause = RunError::Cause;

// The recognisers see at most these 16,384 bytes, so a large file of another kind is refused
// without a search to its end.
constexpr std::size_t recognitionBytes = 16 << 10;

struct RunFormat {
    std::string_view name;
    std::string_view extension;
    bool (*recognises)(std::string_view start);
    void (*read)(std::string_view bytes, const ScanSink& sink);
    /// The format is text, which some programs close with the mark of its end.
    bool isText = true;
};

constexpr std::array<RunFormat, 4> runFormats{{
    {"netCDF", ".cdf", [](std::string_view s) { return s.starts_with("CDF"); }, ReadNetCdfScans, false},
    {"mzML", ".mzML", [](std::string_view s) { return HoldsXmlElement(s, "mzML"); }, ReadMzMlScans},
    {"mzXML", ".mzXML", IsMzXml, ReadMzXmlScans},
    {"mzData", ".mzData", IsMzData, ReadMzDataScans},
}};

constexpr std::array<std::string_view, 6> vendorExtensions{".raw", ".tdf", ".baf", ".wiff", ".ms", ".d"};

// Returns normally when no extension matches, so a caller must go on to an error of its own.
void RefuseVendorFormat(const fs::path& path) {
    if (std::ranges::any_of(vendorExtensions, [&](std::string_view e) { return HasExtension(path, e); })) {
        throw RunError(Cause::Unsupported,
                       fmt::format("{} is in an instrument maker's own format, whose layout is not published. Export "
                                   "the run as netCDF, mzML, mzXML or mzData.",
                                   path.string()));
    }
}

// Content decides before the extension: an mzML file named "run.raw" is still read. The extension
// only chooses the error once no recogniser has matched, so "run.mzML" with foreign content is
// Damaged and "run.txt" is Unsupported.
const RunFormat& FormatOf(const fs::path& path, std::string_view bytes) {
    if (bytes.starts_with("\x89HDF")) {
        throw RunError(Cause::Unsupported, fmt::format("{} is in the HDF5 layout of netCDF 4, which is not read. Save "
                                                       "the run as classic netCDF, mzML, mzXML or mzData.",
                                                       path.string()));
    }
    // UTF-16 puts a zero byte beside each ASCII letter, so the recognisers would miss the element
    // names and the file would pass for a damaged one.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        throw RunError(Cause::Unsupported,
                       fmt::format("{} is written in UTF-16, which is not read. Save it as UTF-8.", path.string()));
    }
    if (bytes.starts_with("\x1F\x8B")) {
        throw RunError(
            Cause::Unsupported,
            fmt::format("{} is compressed with gzip. Unpack it, and open the run that it holds.", path.string()));
    }
    for (const RunFormat& format : runFormats) {
        if (format.recognises(bytes.substr(0, recognitionBytes)))
            return format;
    }
    RefuseVendorFormat(path);
    for (const RunFormat& format : runFormats) {
        if (HasExtension(path, format.extension))
            throw RunError(Cause::Damaged, fmt::format("{} is not a valid {} file", path.string(), format.name));
    }
    throw RunError(Cause::Unsupported, fmt::format("{} is not a netCDF, mzML, mzXML or mzData file", path.string()));
}

/// Leaves out the points whose intensity is not a number, and tells how many. An m/z that is not a number is no
/// place on the axis, and the scan damaged.
int LeaveOutPointsWithoutValue(Scan& scan) {
    scan.CheckArrays();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < scan.mz.size(); ++i) {
        if (std::isnan(scan.intensities[i]))
            continue;
        // `kept` never runs ahead of `i`, so no value is overwritten before it is read.
        // Intensities 5, NaN, 7 become 5, 7 with their own m/z, and 1 is returned.
        scan.mz[kept] = scan.mz[i];
        scan.intensities[kept++] = scan.intensities[i];
    }
    const auto left = static_cast<int>(scan.mz.size() - kept);
    scan.mz.resize(kept);
    scan.intensities.resize(kept);
    return left;
}

/// What tells a scan from every other but a copy of it.
using ScanIdentity = std::tuple<int, double, double, std::optional<Polarity>, std::size_t>;

ScanIdentity IdentityOf(const Scan& scan) {
    const auto bytesOf = [](const std::vector<double>& values) {
        return std::string_view(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
    };
    const std::hash<std::string_view> hash;
    // The scan's number is left out, so a copy under another number still matches. Multiplying one
    // hash keeps the combination from being symmetric: swapped arrays give another value, and
    // equal arrays do not cancel to 0.
    return {scan.msLevel, scan.retentionTime, scan.precursorMz, scan.polarity,
            hash(bytesOf(scan.mz)) ^ (hash(bytesOf(scan.intensities)) * 0x9E3779B97F4A7C15ULL)};
}

void CheckValues(const Scan& scan) {
    constexpr double largestIntensity = 1e30;
    scan.CheckArrays();
    // The conditions state what is allowed, because every comparison with NaN is false and so NaN
    // fails here too.
    if (!std::ranges::all_of(scan.mz, [](double mz) { return mz >= 0 && mz <= maxPeakMz; }))
        throw Error("a scan has an impossible m/z");
    if (!std::ranges::all_of(scan.intensities, [](double value) { return std::abs(value) <= largestIntensity; }))
        throw Error("a scan has an impossible intensity");
    if (!std::isfinite(scan.retentionTime))
        throw Error("a scan has an impossible time");
}

}  // namespace

std::vector<std::string> RunReading::Notes() const {
    std::vector<std::string> notes;
    if (repeatedScans > 0)
        notes.push_back(fmt::format("Scans repeated in the file, taken once: {}", repeatedScans));
    if (pointsWithoutValue > 0)
        notes.push_back(fmt::format("Points without a value in the file, left out: {}", pointsWithoutValue));
    return notes;
}

RunReading ReadRun(const fs::path& path, const ScanSink& sink) {
    std::error_code ignored;
    if (!fs::exists(path, ignored))
        throw RunError(Cause::NotFound, fmt::format("{} does not exist", path.string()));
    if (fs::is_directory(path, ignored)) {
        // A run can be a folder, such as "sample.d/"; with the slash left on, the path would have
        // no extension to compare.
        RefuseVendorFormat(WithoutTrailingSlash(path));
        throw RunError(Cause::Unsupported, fmt::format("{} is a folder", path.string()));
    }
    MappedFile file;
    try {
        file = MappedFile(path);
    } catch (const Error& error) {
        throw RunError(Cause::Damaged, error.what());
    }
    // Outside the `try`, so that errors of the reading keep their own cause. `file` must live
    // until this returns, as the bytes are a view of its mapping.
    return ReadRun(path, file.Bytes(), sink);
}

RunReading ReadRun(const fs::path& path, std::string_view bytes, const ScanSink& sink) {
    const RunFormat& format = FormatOf(path, bytes);
    RunReading reading;
    std::set<ScanIdentity> identities;
    int count = 0;
    bool inSink = false;
    try {
        // Only text loses an end mark; in netCDF the last byte may belong to a value.
        format.read(format.isText ? WithoutEndOfFileMark(bytes) : bytes, [&](Scan&& scan) {
            reading.pointsWithoutValue += LeaveOutPointsWithoutValue(scan);
            // Must come before the reduction, which sorts by m/z: a NaN there would break the
            // ordering.
            CheckValues(scan);
            ReduceToCentroids(scan);
            ++count;
            scan.number = scan.number > 0 ? scan.number : count;
            // A scan that does not tell its level is of MS2 when it names a precursor.
            TakeImmediatePrecursor(scan);
            // Level 0 with a precursor at 445.1 becomes 2, without one 1. It is settled before the
            // identity is taken, which includes it.
            scan.msLevel = scan.msLevel > 0 ? scan.msLevel : scan.precursorMz > 0 ? 2 : 1;
            if (!identities.insert(IdentityOf(scan)).second) {
                ++reading.repeatedScans;
                return;
            }
            // Stays true when the sink throws, which is how the handler below tells the sink's
            // errors from the reader's.
            inSink = true;
            sink(std::move(scan));
            inSink = false;
        });
    } catch (const Error& error) {
        if (inSink)
            throw;
        // `count` includes repeated scans but not one that failed its checks: if the third scan
        // fails, the message says "beyond its first 2 scans". Those before it may already have
        // reached the sink.
        const std::string where = count == 0   ? std::string()
                                  : count == 1 ? " beyond its first scan"
                                               : fmt::format(" beyond its first {} scans", count);
        throw RunError(Cause::Damaged, fmt::format("Cannot read the {} file {}{}: {}", format.name, path.string(),
                                                   where, error.what()));
    }
    return reading;
}

}  // namespace zarnms::formats
