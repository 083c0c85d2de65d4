#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/spectrum_reader.h"

// The scans of mzXML and mzData files. A reader of whole runs parses the spans of `FindXmlElements` with these
// functions, in any order and on any thread.

namespace zarnms::formats {

/// One scan as the instrument recorded it. A number that is 0 is absent.
struct XmlScan {
    int number = 0;
    int msLevel = 0;
    double retentionTime = 0;  ///< In minutes.
    std::optional<Polarity> polarity;
    double precursorMz = 0;
    double precursorIntensity = 0;
    int charge = 0;
    double collisionEnergy = 0;
    /// Of equal length, as in the file: perhaps a profile, perhaps with zeros.
    std::vector<double> mz;
    std::vector<double> intensities;

    /// Throws `Error` when the two arrays differ in length.
    void CheckArrays() const;
};

inline constexpr std::string_view mzXmlScanElement = "scan";
inline constexpr std::string_view mzDataScanElement = "spectrum";

// Both throw `Error` for a malformed scan.
XmlScan ParseMzXmlScan(std::string_view span);
XmlScan ParseMzDataScan(std::string_view span);

/// The scan with its raw peaks, as `SpectrumReader::Parse` gives a spectrum.
Spectrum ToSpectrum(const XmlScan& scan);

std::unique_ptr<SpectrumReader> OpenMzXml(std::string_view text);
std::unique_ptr<SpectrumReader> OpenMzData(std::string_view text);

}  // namespace zarnms::formats
