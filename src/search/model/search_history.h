#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <vector>

#include "common/libraries/search_kind.h"

namespace zarnms {

struct HistoryEntry {
    /// Of a hit-list file in the work folder.
    QString fileName;
    QString title;

    bool operator==(const HistoryEntry&) const = default;
};

/// The past searches of one window, newest first. Between runs it is a text file with a line for each: the file name,
/// a blank and the title, between comment lines that mark where a written one starts and ends.
class CSearchHistory {
public:
    static constexpr std::size_t maxEntries = 100;
    static constexpr const char* librarySearchFile = "Library.his";
    static constexpr const char* otherSearchFile = "Other.his";

    const std::vector<HistoryEntry>& Entries() const { return entries; }

    /// The oldest entry makes room when the history is full: the name of its hit-list file, which nothing reaches any
    /// longer, is returned.
    std::optional<QString> Add(const QString& fileName, const QString& title);
    void Clear() { entries.clear(); }

    /// What the window's combo box offers: "1. Caffeine" and so on.
    QStringList NumberedTitles() const;
    QStringList FileNames() const;

    /// The history that keeps the searches of a kind.
    static const char* FileOf(SearchKind kind);

    /// Takes the entries whose hit-list files are still in the folder. Without a file the entries stay as they are. A
    /// damaged file, or one that cannot be read, is followed by the searches of its kind whose hit-list files it no
    /// longer names, newest first.
    void Load(const QString& folder, const QString& fileName);
    /// Puts the searches of the history's kind whose hit-list files were written after the whole file that was loaded,
    /// as the searches of a batch between two writes of its history, before the entries, newest first, within its
    /// room; every search of its kind when no such file had been written, as in a first run that was killed before
    /// its first write. Once after a load; nothing after a damaged file, whose searches are listed again already.
    void TakeBackNewer(const QString& folder, const QString& fileName);

    /// The path of the loaded file if that was cut, held something else or could not be read; empty otherwise.
    const QString& DamagedFile() const { return damagedFile; }
    /// How many entries of a damaged file were found again from their hit-list files.
    int RecoveredCount() const { return recovered; }
    /// The hit-list files of the folder that a damaged file may have named beyond its entries: those of the searches
    /// of its kind, listed again or beyond its room, and those whose search cannot be told. Empty for a whole file.
    const QStringList& SparedFiles() const { return spared; }

    /// Throws `Error`, with the earlier file as it was, on failure.
    void Save(const QString& folder, const QString& fileName) const;

    void DropMissing(const QString& folder);

private:
    struct Unnamed {
        std::filesystem::file_time_type written;
        HistoryEntry entry;
    };
    /// The hit-list files of the folder that the entries do not name and that hold searches of the history's kind,
    /// newest first. Those whose search cannot be told are added to `unknown`, when given.
    std::vector<Unnamed> UnnamedSearches(const QString& folder, const QString& fileName, QStringList* unknown) const;
    void AddUnnamed(const QString& folder, const QString& fileName);

    std::vector<HistoryEntry> entries;
    QString damagedFile;
    /// The searches whose files were written from this time on ended after the history was last written: when the
    /// whole file that was loaded was written, or the earliest time when none had been. Empty after a damaged file,
    /// and once they are taken.
    std::optional<std::filesystem::file_time_type> newerFrom;
    int recovered = 0;
    QStringList spared;
};

}  // namespace zarnms
