#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "runkelpa/survey.h"

namespace zarnms::sorbix {

/// An MS/MS spectrum, and what it was identified as; that may be empty.
struct NamedScan {
    int number = 0;
    std::string name;

    bool operator==(const NamedScan&) const = default;
};

struct Request {
    std::filesystem::path dataFile;
    std::vector<NamedScan> scans;
    std::string heading;
};

/// The arguments are "FILE FORMULAS TYPES SCANS HEADING" or "FILE [NAMES] SCANS", with "|" between the items of a list.
/// Throws `Error` for any others.
Request ParseRequest(std::span<const std::string> arguments);

/// The intensity of one precursor in the MS1 scans of its polarity.
struct IonChromatogram {
    double mz = 0;
    /// Of the first of its scans that has one.
    std::string name;
    std::vector<kelpa::TracePoint> trace;
    /// When the requested spectra of this ion were recorded.
    std::vector<double> spectrumTimes;
};

/// Told of the number of scans read so far, after each; what it throws ends the reading and passes through.
using ReadingScans = std::function<void(int scans)>;

/// One for each different precursor, in the order of the request. Throws `Error` when the run cannot be read or lacks
/// one of the spectra.
std::vector<IonChromatogram> ExtractIonChromatograms(const Request& request, const ReadingScans& reading = {});

}  // namespace zarnms::sorbix
