#pragma once

#include <span>
#include <string>
#include <string_view>

#include "formats/run_scan.h"

// Small instrument runs for tests, as the bytes of their files.
namespace zarnms::test {

/// As XML files hold arrays: in base 64, and compressed with zlib.
std::string ToBase64(std::string_view bytes);
std::string Compressed(std::string_view bytes);

/// With 64-bit arrays, uncompressed, and times in minutes.
std::string ToMzMl(std::span<const formats::Scan> scans);

/// The layouts of netCDF 3, by their version numbers.
enum class NetCdfLayout { Classic = 1, LongOffsets = 2, LongData = 5 };

/// It holds only the times and the points.
std::string ToNetCdf(std::span<const formats::Scan> scans, NetCdfLayout layout = NetCdfLayout::Classic);

}  // namespace zarnms::test
