/*
 * Turns the base 64 text of an array into doubles. `DecodeArray` leads: it decodes the digits,
 * inflates the bytes where the encoding asks for it, holds their number against the announced
 * count and converts them by width, kind and byte order. The inflation budget belongs to the
 * caller and shrinks with each inflated array, so arrays that share one also share its limit.
 */
#include "formats/xml/binary_array.h"

// The input is then declared as read-only, which it is.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#include "base/error.h"
#include "base/text.h"

namespace zarnms::formats {
namespace {

/// Measured files inflate to less than their own size; a compressed array of zeros to a thousand times it.
constexpr std::size_t mostInflatedPerByte = 8;
/// So that a small part may hold a sparse profile.
constexpr std::size_t leastBudget = 1 << 20;
constexpr int bitsPerDigit = 6;
constexpr int bitsPerByte = 8;

// Worked out at compile time; -1 marks the characters that are not digits.
constexpr auto digitValues = [] {
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<int, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < digits.size(); ++i)
        values[static_cast<unsigned char>(digits[i])] = static_cast<int>(i);
    return values;
}();

// Owns zlib's state from `inflateInit` to `inflateEnd`. It is not copied because that state points
// back to its `z_stream`, and two owners would free it twice. The compressed bytes are only
// pointed to, so they must outlive the stream.
class InflateStream {
public:
    explicit InflateStream(std::string_view compressed) {
        // zlib counts its input in `uInt`, so a longer size would be cut short by the cast below.
        if (compressed.size() > std::numeric_limits<uInt>::max() || inflateInit(&stream) != Z_OK)
            throw Error("the compressed array cannot be inflated");
        stream.next_in = reinterpret_cast<const Bytef*>(compressed.data());
        stream.avail_in = static_cast<uInt>(compressed.size());
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    ~InflateStream() { inflateEnd(&stream); }

    /// Fills the start of `block`; returns the bytes made and whether the data has ended.
    std::pair<std::size_t, bool> Next(std::span<char> block) {
        stream.next_out = reinterpret_cast<Bytef*>(block.data());
        stream.avail_out = static_cast<uInt>(block.size());
        // Input that stops early ends up here as `Z_BUF_ERROR`, once no more progress can be made,
        // and so counts as damaged.
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            throw Error("the compressed array is damaged");
        return {block.size() - stream.avail_out, status == Z_STREAM_END};
    }

private:
    z_stream stream{};
};

std::size_t ValueSize(const ArrayEncoding& encoding) {
    if (encoding.bits != 32 && encoding.bits != 64)
        throw Error("numbers of {} bits are not supported", encoding.bits);
    return static_cast<std::size_t>(encoding.bits / bitsPerByte);
}

/// The bytes of the compressed array, within what its scan announces and the budget.
std::string InflateWithin(std::string_view compressed, std::optional<std::size_t> announcedBytes,
                          InflationBudget& budget) {
    const std::size_t most = std::min(announcedBytes.value_or(budget.Remaining()), budget.Remaining());
    std::optional<std::string> bytes = Inflate(compressed, most);
    // Tells which limit was met. With 800 bytes announced and 500 left, the budget stopped it;
    // with 500 announced and 800 left, the announcement did.
    if (!bytes && announcedBytes && *announcedBytes <= budget.Remaining())
        throw Error("the compressed array holds more values than its scan announces");
    if (!bytes)
        throw Error("the compressed arrays inflate to more than {} times their size in the file", mostInflatedPerByte);
    budget.Spend(bytes->size());
    return std::move(*bytes);
}

template <typename Number>
std::vector<double> ToReals(std::string_view bytes, std::endian byteOrder) {
    std::vector<double> reals(bytes.size() / sizeof(Number));
    for (std::size_t i = 0; i < reals.size(); ++i) {
        // Copied out byte by byte, since a number in the string need not be aligned for its type.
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
        // Padding and white space are skipped wherever they stand, so an array may be broken over
        // lines.
        if (digit < 0) {
            if (c != '=' && !IsSpace(c))
                throw Error("the array is not in base 64");
            continue;
        }
        // "TW" gives 19 and 22: pending is 19 * 64 + 22 = 1238 with 12 bits, and 1238 >> 4 = 77 is
        // the byte "M", with 4 bits left over. Older bits stay above and are cut off by the cast
        // to `char`; fewer than 8 bits left at the end are dropped.
        pending = pending << bitsPerDigit | static_cast<unsigned>(digit);
        pendingBits += bitsPerDigit;
        if (pendingBits >= bitsPerByte) {
            pendingBits -= bitsPerByte;
            bytes += static_cast<char>(pending >> pendingBits);
        }
    }
    return bytes;
}

std::optional<std::string> Inflate(std::string_view compressed, std::size_t mostBytes) {
    constexpr std::size_t blockSize = 1 << 16;
    InflateStream stream(compressed);
    std::string bytes;
    std::array<char, blockSize> block;
    for (;;) {
        const auto [made, ended] = stream.Next(block);
        // `bytes` never outgrows `mostBytes`, so the subtraction cannot wrap, as a sum of the two
        // sizes could. Checking before appending keeps the excess to one block.
        if (made > mostBytes - bytes.size())
            return std::nullopt;
        bytes.append(block.data(), made);
        // What follows the end of the compressed stream is ignored.
        if (ended)
            return bytes;
    }
}

// A part of 100,000 bytes would get 800,000 and is raised to 1,048,576; one of 1,000,000 gets
// 8,000,000.
InflationBudget::InflationBudget(std::size_t partBytes)
    : remaining(std::max(leastBudget, mostInflatedPerByte * partBytes)) {}

std::vector<double> DecodeArray(std::string_view base64, const ArrayEncoding& encoding,
                                std::optional<std::size_t> count, InflationBudget& budget) {
    const std::size_t valueSize = ValueSize(encoding);
    // Keeps the product below from wrapping to a small size that the checks would then pass.
    if (count && *count > std::numeric_limits<std::size_t>::max() / valueSize)
        throw Error("the scan announces {} points", *count);
    const std::optional<std::size_t> announcedBytes = count ? std::optional(*count * valueSize) : std::nullopt;
    std::string bytes = DecodeBase64(base64);
    // An empty array stays empty; zlib would call it damaged, as it lacks even a header.
    if (encoding.zlib && !bytes.empty())
        bytes = InflateWithin(bytes, announcedBytes, budget);
    if (announcedBytes && bytes.size() < *announcedBytes)
        throw Error("the array holds {} of the {} values that its scan announces", bytes.size() / valueSize, *count);
    // Only an array that was not compressed can have a surplus to cut here, as inflating stops at
    // the announced size.
    if (announcedBytes)
        bytes.resize(*announcedBytes);
    else if (bytes.size() % valueSize != 0)
        throw Error("the array ends within a number");
    // `ValueSize` has left only 4 and 8 as sizes, so what is not a float's size is a double's.
    if (valueSize == sizeof(float))
        return (encoding.integers ? ToReals<std::int32_t> : ToReals<float>)(bytes, encoding.byteOrder);
    return (encoding.integers ? ToReals<std::int64_t> : ToReals<double>)(bytes, encoding.byteOrder);
}

}  // namespace zarnms::formats
