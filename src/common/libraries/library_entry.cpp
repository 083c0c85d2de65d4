/*
 * Keeps the flags and search positions of a library entry, and writes and reads lists of entries
 * in binary form. The identities travel in a block of their own that is matched to the entries by
 * order alone, so the entries must be read first and passed on in the same number and order.
 */
#include "common/libraries/library_entry.h"

#include "base/binary_stream.h"
#include "common/libraries/library_list.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

/// Marks the identities, so that bytes that some later version puts in their place are not taken for them.
constexpr std::int32_t identitiesTag = 0x4C444921;

}  // namespace

void LibraryEntry::Set(LibraryFlag flag, bool on) {
    const auto bit = static_cast<std::uint32_t>(flag);
    flags = on ? flags | bit : flags & ~bit;
}

// Search kinds count from 1 and columns from 0. Kind 0 wraps round to the largest unsigned value,
// so one comparison turns away both it and a kind that is too high.
int LibraryEntry::Position(SearchKind search) const {
    const std::size_t column = static_cast<std::size_t>(search) - 1;
    return column < searchOrder.size() ? searchOrder[column] : 0;
}

void LibraryEntry::SetPosition(SearchKind search, int position) {
    const std::size_t column = static_cast<std::size_t>(search) - 1;
    if (column < searchOrder.size())
        searchOrder[column] = position;
}

void WriteLibraryEntries(BinaryWriter& stream, const std::vector<LibraryEntry>& entries) {
    stream.WriteCount(entries.size());
    for (const LibraryEntry& entry : entries) {
        // Names are matched when the file is read, so like folders they keep every character.
        WritePath(stream, ToPath(entry.name));
        WritePath(stream, ToPath(entry.folder));
        stream.WriteCount(entry.searchOrder.size());
        stream.Write(entry.searchOrder);
    }
}

std::vector<LibraryEntry> ReadLibraryEntries(BinaryReader& stream) {
    // An entry takes at least three counts of four bytes, for its name, its folder and its
    // columns, which makes 12 bytes.
    constexpr std::size_t smallestEntry = 3 * sizeof(std::int32_t);
    std::vector<LibraryEntry> entries(stream.ReadCount(smallestEntry, CLibraryList::maxCount));
    for (LibraryEntry& entry : entries) {
        entry.name = FromPath(ReadPath(stream));
        entry.folder = FromPath(ReadPath(stream));
        const auto columns = static_cast<int>(stream.ReadCount(sizeof(std::int32_t)));
        // Columns beyond those known here are still read, to keep the stream in step, and
        // `SetPosition` ignores them.
        for (int kind = 1; kind <= columns; ++kind)
            entry.SetPosition(static_cast<SearchKind>(kind), stream.ReadInt());
    }
    return entries;
}

void WriteLibraryIdentities(BinaryWriter& stream, const std::vector<LibraryEntry>& entries) {
    stream.WriteInt(identitiesTag);
    stream.WriteCount(entries.size());
    for (const LibraryEntry& entry : entries)
        stream.Write(entry.identity);
}

void ReadLibraryIdentities(BinaryReader& stream, std::vector<LibraryEntry>& entries) {
    // Data that ends here has no identities, which is no error: the entries keep the ones they
    // have.
    if (stream.Remaining() == 0)
        return;
    // All checks come before the first assignment, so a failure changes no entry. Three entries,
    // for instance, need 24 bytes after the count.
    if (stream.ReadInt() != identitiesTag || stream.ReadInt() != static_cast<std::int32_t>(entries.size()) ||
        stream.Remaining() < entries.size() * sizeof(std::int64_t)) {
        stream.Fail();
        return;
    }
    for (LibraryEntry& entry : entries)
        entry.identity = stream.Read<std::int64_t>();
}

}  // namespace zarnms
