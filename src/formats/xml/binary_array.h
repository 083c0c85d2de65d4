#pragma once

#include <bit>
#include <string>
#include <string_view>
#include <vector>

namespace zarnms::formats {

/// How an XML file holds an array of reals in base 64.
struct ArrayEncoding {
    int bits = 32;  ///< 32 or 64.
    std::endian byteOrder = std::endian::little;
    bool zlib = false;
    bool integers = false;
};

// Each throws `Error` for damaged data.

std::string DecodeBase64(std::string_view text);
std::string Inflate(std::string_view compressed);
std::vector<double> DecodeArray(std::string_view base64, const ArrayEncoding& encoding);

}  // namespace zarnms::formats
