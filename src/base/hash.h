#pragma once

#include <cstdint>
#include <string_view>

namespace zarnms {

/// FNV-1a. Unlike `std::hash` it is the same in every build, so it may be kept in files.
constexpr std::uint64_t StableHash(std::string_view bytes) {
    constexpr std::uint64_t offsetBasis = 0xCBF29CE484222325;
    constexpr std::uint64_t prime = 0x100000001B3;
    std::uint64_t hash = offsetBasis;
    for (const char byte : bytes)
        hash = (hash ^ static_cast<unsigned char>(byte)) * prime;
    return hash;
}

}  // namespace zarnms
