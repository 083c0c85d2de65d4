#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

#include "common/libraries/search_kind.h"

namespace zarnms {

class BinaryReader;
class BinaryWriter;

/// `None` is the kind of an entry that was read from the profile or from a hit-list file.
enum class LibraryKind : std::uint8_t { None = 0, Main = 1, User = 2, Replicates = 4 };

enum class LibraryFlag : std::uint32_t {
    MayHoldTandemTree = 1,  ///< such a library never becomes writable
    Tandem = 2,             ///< the tandem library itself
    RegistryIndex = 4,
    ExactMassIndex = 8,
    PrecursorIndex = 16,
    Evaluation = 32,
    Writable = 64,
    RegistryCompoundIndex = 128,
    ExtraIndex = 256,
};

/// One installed library.
struct LibraryEntry {
    QString folder;
    QString name;  ///< in lower case
    LibraryKind kind = LibraryKind::None;
    std::uint32_t flags = 0;
    std::array<std::int32_t, searchKindCount> searchOrder{};
    bool isSubLibrary = false;  ///< a member of another library's group
    bool isLinkedPart = false;  ///< the "#2" or "#3" part of another library
    QStringList subLibraries;
    QStringList linkedParts;

    bool Has(LibraryFlag flag) const { return (flags & static_cast<std::uint32_t>(flag)) != 0; }
    void Set(LibraryFlag flag, bool on = true);

    /// The library's place in the order of a kind of search: 1 is searched first, 0 not at all.
    int Position(SearchKind search) const;
    void SetPosition(SearchKind search, int position);

    bool operator==(const LibraryEntry&) const = default;
};

/// A hit-list file's copy of the library list: names, folders and search orders only.
void WriteLibraryEntries(BinaryWriter& stream, const std::vector<LibraryEntry>& entries);
std::vector<LibraryEntry> ReadLibraryEntries(BinaryReader& stream);

}  // namespace zarnms
