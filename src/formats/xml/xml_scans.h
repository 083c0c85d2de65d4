#pragma once

#include <memory>
#include <string_view>

#include "formats/run_scan.h"
#include "formats/spectrum_reader.h"
#include "formats/xml/xml_parser.h"

// The scans of mzXML and mzData files: one by one, from the spans of `FindXmlElements`, or all in their order.

namespace zarnms::formats {

/// Whether the start of a file is mzXML or mzData: the rule by which both runs and spectrum files are recognised.
inline bool IsMzXml(std::string_view start) {
    return HoldsXmlElement(start, "mzXML") || HoldsXmlElement(start, "msRun");
}
inline bool IsMzData(std::string_view start) {
    return HoldsXmlElement(start, "mzData");
}

// Both throw `Error` when any part of the document is malformed or missing.
void ReadMzXmlScans(std::string_view document, const ScanSink& sink);
void ReadMzDataScans(std::string_view document, const ScanSink& sink);

std::unique_ptr<SpectrumReader> OpenMzXml(std::string_view text);
std::unique_ptr<SpectrumReader> OpenMzData(std::string_view text);

}  // namespace zarnms::formats
