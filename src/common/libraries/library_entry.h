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
    TandemSpectra = 512,  ///< holds spectra with a precursor m/z
    EiSpectra = 1024,     ///< holds spectra without a precursor m/z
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
    /// Tells the library from any other, one deleted and made anew under its name or a copy of another put in its
    /// place among them, as the engine gives it when it opens the libraries. 0 where it is not known, as in files
    /// written before they kept it.
    std::int64_t identity = 0;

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

/// The identities of the same entries, to follow what a file holds, where a reader that does not know them stops.
void WriteLibraryIdentities(BinaryWriter& stream, const std::vector<LibraryEntry>& entries);
/// Reads what `WriteLibraryIdentities` wrote into the same entries. Where the stream has come to its end, as in a file
/// written before, the identities stay unknown; anything else but them fails it.
void ReadLibraryIdentities(BinaryReader& stream, std::vector<LibraryEntry>& entries);

}  // namespace zarnms
