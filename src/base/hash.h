#pragma once

#include <cstdint>
#include <string_view>

namespace zarnms {

inline constexpr std::uint64_t stableHashStart = 0xCBF29CE484222325;

/// FNV-1a. Unlike `std::hash` it is the same in every build, so it may be kept in files. Given the hash of the bytes
/// before, it goes on from there: that of two texts one after the other is that of the whole.
constexpr std::uint64_t StableHash(std::string_view bytes, std::uint64_t hash = stableHashStart) {
    constexpr std::uint64_t prime = 0x100000001B3;
    for (const char byte : bytes)
        hash = (hash ^ static_cast<unsigned char>(byte)) * prime;
    return hash;
}

}  // namespace zarnms
