#include "formats/xml/binary_array.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/error.h"
#include "base/text.h"

namespace zarnms::formats {
namespace {

/// Far more than any one scan needs.
constexpr std::size_t mostInflatedBytes = 256 << 20;
constexpr int bitsPerDigit = 6;
constexpr int bitsPerByte = 8;

constexpr auto digitValues = [] {
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<int, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < digits.size(); ++i)
        values[static_cast<unsigned char>(digits[i])] = static_cast<int>(i);
    return values;
}();

template <typename Number>
std::vector<double> ToReals(std::string_view bytes, std::endian byteOrder) {
    if (bytes.size() % sizeof(Number) != 0)
        throw Error("the array ends within a number");
    std::vector<double> reals(bytes.size() / sizeof(Number));
    for (std::size_t i = 0; i < reals.size(); ++i) {
        std::array<char, sizeof(Number)> raw{};
        bytes.copy(raw.data(), raw.size(), i * raw.size());
        if (byteOrder != std::endian::native)
            std::ranges::reverse(raw);
        reals[i] = static_cast<double>(std::bit_cast<Number>(raw));
    }
    return reals;
}

}  // namespace

std::string DecodeBase64(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * bitsPerDigit / bitsPerByte);
    unsigned pending = 0;
    int pendingBits = 0;
    for (const char c : text) {
        const int digit = digitValues[static_cast<unsigned char>(c)];
        if (digit < 0) {
            if (c != '=' && !IsSpace(c))
                throw Error("the array is not in base 64");
            continue;
        }
        pending = pending << bitsPerDigit | static_cast<unsigned>(digit);
        pendingBits += bitsPerDigit;
        if (pendingBits >= bitsPerByte) {
            pendingBits -= bitsPerByte;
            bytes += static_cast<char>(pending >> pendingBits);
        }
    }
    return bytes;
}

std::string Inflate(std::string_view compressed) {
    constexpr std::size_t growth = 4;
    for (std::size_t room = (compressed.size() + 1) * growth;; room *= growth) {
        std::string bytes(std::min(room, mostInflatedBytes), '\0');
        uLongf size = bytes.size();
        const int status = uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size,
                                      reinterpret_cast<const Bytef*>(compressed.data()), compressed.size());
        if (status == Z_OK) {
            bytes.resize(size);
            return bytes;
        }
        if (status != Z_BUF_ERROR || room >= mostInflatedBytes)
            throw Error("the compressed array is damaged");
    }
}

std::vector<double> DecodeArray(std::string_view base64, const ArrayEncoding& encoding) {
    std::string bytes = DecodeBase64(base64);
    if (encoding.zlib && !bytes.empty())
        bytes = Inflate(bytes);
    switch (encoding.bits) {
        case 32: return (encoding.integers ? ToReals<std::int32_t> : ToReals<float>)(bytes, encoding.byteOrder);
        case 64: return (encoding.integers ? ToReals<std::int64_t> : ToReals<double>)(bytes, encoding.byteOrder);
        default: throw Error("numbers of {} bits are not supported", encoding.bits);
    }
}

}  // namespace zarnms::formats
