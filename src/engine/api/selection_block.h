#pragma once

#include "engine/api/unaligned.h"

namespace zarnms {

/// The values of `LibrarySelectionBlock::kinds`.
namespace selectionKind {
inline constexpr std::uint8_t main = 1;
inline constexpr std::uint8_t user = 2;
inline constexpr std::uint8_t replicates = 4;
inline constexpr std::uint8_t temporaryStore = 8;
/// The engine's answer on opening: a read-only user library, which may hold a tandem tree.
inline constexpr std::uint8_t tandemStatus = 16;
/// The engine's answer on opening: an evaluation library.
inline constexpr std::uint8_t evaluationStatus = 32;
inline constexpr std::uint8_t structureFile = 32;
}  // namespace selectionKind

/// The libraries that an operation works on, in search order. The three texts are set only for opening them.
struct LibrarySelectionBlock {
    static constexpr int capacity = 128;

    /// Each library's folder, followed by a carriage return.
    PackedPointer<const char> folders;
    PackedInt32 indexes[capacity];
    std::uint8_t kinds[capacity];
    PackedPointer<const char> libraryFolder;
    PackedPointer<const char> workFolder;
    PackedInt32 count;
};

ZARNMS_FIELD_AT(LibrarySelectionBlock, indexes, 8);
ZARNMS_FIELD_AT(LibrarySelectionBlock, kinds, 520);
ZARNMS_FIELD_AT(LibrarySelectionBlock, libraryFolder, 648);
ZARNMS_FIELD_AT(LibrarySelectionBlock, workFolder, 656);
ZARNMS_FIELD_AT(LibrarySelectionBlock, count, 664);
static_assert(sizeof(LibrarySelectionBlock) == 668);

}  // namespace zarnms
