/*
 * Computes one checksum in two ways, through the processor's CRC instruction or through a table of
 * 256 entries. Both start from all ones and return the complement, so they agree for the same
 * bytes, and empty input gives 0.
 */
#include "engine/library/block_checksum.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zarnms::engine {
namespace {

/// Castagnoli's polynomial, reflected.
constexpr std::uint32_t polynomial = 0x82F63B78;

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < table.size(); ++byte) {
        // An entry is what eight single-bit steps make of the byte, which lets the loop over the
        // bytes replace those steps with one lookup.
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? crc >> 1 ^ polynomial : crc >> 1;
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> table = MakeTable();

#if defined(__x86_64__)
// Compiled for SSE 4.2 even where the rest of the program is not, so it may be called only after
// the processor was asked.
[[gnu::target("sse4.2")]] std::uint32_t WithInstruction(std::string_view bytes) {
    std::uint64_t crc = 0xFFFFFFFF;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= bytes.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        // Copied because the bytes need not be aligned for a 64-bit read. Of 21 bytes, two words
        // are taken here and the last five go one by one.
        std::memcpy(&word, bytes.data() + i, sizeof word);
        crc = _mm_crc32_u64(crc, word);
    }
    auto crc32 = static_cast<std::uint32_t>(crc);
    for (; i < bytes.size(); ++i)
        crc32 = _mm_crc32_u8(crc32, static_cast<std::uint8_t>(bytes[i]));
    return ~crc32;
}
#endif

}  // namespace

std::uint32_t PortableBlockChecksum(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ crc >> 8;
    return ~crc;
}

std::uint32_t BlockChecksum(std::string_view bytes) {
#if defined(__x86_64__)
    // The processor is asked at the first call and the answer kept.
    static const bool hasInstruction = __builtin_cpu_supports("sse4.2");
    if (hasInstruction)
        return WithInstruction(bytes);
#endif
    return PortableBlockChecksum(bytes);
}

}  // namespace zarnms::engine
