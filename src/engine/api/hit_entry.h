#pragma once

#include "engine/api/unaligned.h"

namespace zarnms {

/// Where a spectrum or a structure lives: the packed form of a locator.
struct EngineHitEntry {
    PackedInt32 number;
    /// For a spectrum, a code that the engine gives and takes back unchanged; for a structure, a `storeCode`.
    std::uint8_t kind;
    /// Index into the library list; negative for what the program holds itself, or a `structureSource`.
    std::int8_t library;

    friend bool operator==(const EngineHitEntry& a, const EngineHitEntry& b) {
        return a.number == b.number && a.kind == b.kind && a.library == b.library;
    }
};

ZARNMS_FIELD_AT(EngineHitEntry, kind, 4);
ZARNMS_FIELD_AT(EngineHitEntry, library, 5);
static_assert(sizeof(EngineHitEntry) == 6);

/// The stores that a structure locator can name.
namespace storeCode {
inline constexpr std::uint8_t mainLibrary = 6;
inline constexpr std::uint8_t scratch = 27;
inline constexpr std::uint8_t userLibrary = 28;
inline constexpr std::uint8_t temporary = 'M';
inline constexpr std::uint8_t openFile = 'N';
inline constexpr std::uint8_t data = 'O';
}  // namespace storeCode

/// The sources of structures that are in no library.
namespace structureSource {
inline constexpr std::int8_t none = -1;
inline constexpr std::int8_t temporary = -101;
inline constexpr std::int8_t userFile = -102;
}  // namespace structureSource

}  // namespace zarnms
