#pragma once

#include <memory>
#include <string_view>

#include "formats/scan.h"
#include "formats/spectrum_reader.h"

// The scans of mzXML and mzData files: one by one, from the spans of `FindXmlElements`, or all in their order.

namespace zarnms::formats {

inline constexpr std::string_view mzXmlScanElement = "scan";
inline constexpr std::string_view mzDataScanElement = "spectrum";

// Both throw `Error` for a malformed scan.
Scan ParseMzXmlScan(std::string_view span);
Scan ParseMzDataScan(std::string_view span);

// Both throw `Error` when any part of the document is malformed or missing.
void ReadMzXmlScans(std::string_view document, const ScanSink& sink);
void ReadMzDataScans(std::string_view document, const ScanSink& sink);

std::unique_ptr<SpectrumReader> OpenMzXml(std::string_view text);
std::unique_ptr<SpectrumReader> OpenMzData(std::string_view text);

}  // namespace zarnms::formats
