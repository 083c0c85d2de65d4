#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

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

    /// Takes the entries whose hit-list files are still in the folder. Without a readable file nothing changes.
    void Load(const QString& folder, const QString& fileName);

    /// The path of the loaded file if that was cut or held something else; empty otherwise.
    const QString& DamagedFile() const { return damagedFile; }

    /// Throws `Error`, with the earlier file as it was, on failure.
    void Save(const QString& folder, const QString& fileName) const;

    void DropMissing(const QString& folder);

private:
    std::vector<HistoryEntry> entries;
    QString damagedFile;
};

}  // namespace zarnms
