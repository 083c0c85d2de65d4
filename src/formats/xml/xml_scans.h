#pragma once

#include <memory>
#include <string_view>

#include "formats/run_scan.h"
#include "formats/spectrum_reader.h"

// The scans of mzXML and mzData files: one by one, from the spans of `FindXmlElements`, or all in their order.

namespace zarnms::formats {

// Both throw `Error` when any part of the document is malformed or missing.
void ReadMzXmlScans(std::string_view document, const ScanSink& sink);
void ReadMzDataScans(std::string_view document, const ScanSink& sink);

std::unique_ptr<SpectrumReader> OpenMzXml(std::string_view text);
std::unique_ptr<SpectrumReader> OpenMzData(std::string_view text);

}  // namespace zarnms::formats
