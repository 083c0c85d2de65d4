#pragma once

#include <string_view>

#include "formats/run_scan.h"

// Each passes on the scans as the file has them, and throws `Error` when any part of it is malformed or missing.
namespace zarnms::formats {

void ReadNetCdfScans(std::string_view bytes, const ScanSink& sink);
void ReadMzMlScans(std::string_view document, const ScanSink& sink);

}  // namespace zarnms::formats
