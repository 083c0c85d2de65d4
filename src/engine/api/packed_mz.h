#pragma once

#include <bit>
#include <cstdint>

namespace zarnms {

/// The 32-bit form of a precursor m/z or an exact mass. Small words count hundredths; words from `firstDouble` on are
/// the middle bits of a double from 1 to `largest`.
namespace packedMz {
inline constexpr std::uint32_t firstDouble = 0x40000000;
inline constexpr std::uint32_t lastDouble = 0xFFFFFFFE;
inline constexpr std::uint64_t exponentBias = 0x3F70000000000000;
inline constexpr int droppedBits = 25;
inline constexpr double largest = 16777215.875;
/// Hundredths that stand for no value, and the start of the words below `firstDouble` that hold none either.
inline constexpr std::uint32_t firstUnusedHundredth = 75;
inline constexpr std::uint32_t lastUnusedHundredth = 99;
inline constexpr std::uint32_t firstUnusedWord = 0x3C000000;
}  // namespace packedMz

constexpr bool IsPackedMzDouble(std::uint32_t word) {
    return word >= packedMz::firstDouble && word <= packedMz::lastDouble;
}

/// 0 when the word holds no value.
constexpr double DecodePackedMz(std::uint32_t word) {
    if (IsPackedMzDouble(word)) {
        return std::bit_cast<double>((std::uint64_t{word} << packedMz::droppedBits) + packedMz::exponentBias);
    }
    const bool unused = (word >= packedMz::firstUnusedHundredth && word <= packedMz::lastUnusedHundredth) ||
                        (word >= packedMz::firstUnusedWord && word < packedMz::firstDouble);
    return unused ? 0.0 : word / 100.0;
}

/// The nearest word of the double form; 0 for an m/z that the form cannot hold.
constexpr std::uint32_t EncodePackedMz(double mz) {
    if (!(mz >= 1 && mz < packedMz::largest)) {
        return 0;
    }
    const std::uint64_t half = std::uint64_t{1} << (packedMz::droppedBits - 1);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(mz) - packedMz::exponentBias;
    return static_cast<std::uint32_t>((bits + half) >> packedMz::droppedBits);
}

}  // namespace zarnms
