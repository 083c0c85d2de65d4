#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <optional>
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

/// What the compressed arrays of a part of a file, a scan or the whole, may inflate to together: a small multiple of
/// that part's size, so that a small file cannot take more than a small share of memory.
class InflationBudget {
public:
    explicit InflationBudget(std::size_t partBytes);

    std::size_t Remaining() const { return remaining; }
    void Spend(std::size_t bytes) { remaining -= std::min(bytes, remaining); }

private:
    std::size_t remaining;
};

// Each throws `Error` for damaged data.

std::string DecodeBase64(std::string_view text);

/// Empty when the data would inflate to more than `mostBytes`.
std::optional<std::string> Inflate(std::string_view compressed, std::size_t mostBytes);

/// `count` is the number of values that the scan announces for the array. An array may hold more, whose surplus is
/// ignored, but not fewer; a compressed one may not inflate to more than it announces, or than `budget` allows.
std::vector<double> DecodeArray(std::string_view base64, const ArrayEncoding& encoding,
                                std::optional<std::size_t> count, InflationBudget& budget);

}  // namespace zarnms::formats
