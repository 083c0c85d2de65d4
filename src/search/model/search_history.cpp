#include "search/model/search_history.h"

#include <QDir>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "base/text_damage.h"
#include "common/engine_client/spectrum_texts.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

/// No hit-list file has such a name, so an older reader drops the marks as entries whose files are gone.
constexpr FileMarks marks{"; zarnms history", "; end of zarnms history"};

bool IsDamagedHistory(std::string_view text) {
    // A file without the marks, such as one written by hand, may well lack the last line end.
    return HasControlCodes(text) || marks.IsCutShort(text);
}

}  // namespace

std::optional<QString> CSearchHistory::Add(const QString& fileName, const QString& title) {
    entries.insert(entries.begin(), {fileName, title});
    if (entries.size() <= maxEntries)
        return std::nullopt;
    QString dropped = std::move(entries.back().fileName);
    entries.pop_back();
    return dropped;
}

QStringList CSearchHistory::NumberedTitles() const {
    QStringList titles;
    for (const HistoryEntry& entry : entries) {
        titles << Sprintf("%d. %s", titles.size() + 1, ConvertNameByEngine(entry.title));
    }
    return titles;
}

QStringList CSearchHistory::FileNames() const {
    QStringList names;
    for (const HistoryEntry& entry : entries) {
        names << entry.fileName;
    }
    return names;
}

void CSearchHistory::Load(const QString& folder, const QString& fileName) {
    const fs::path path = ToPath(folder) / ToPath(fileName);
    const auto text = TryReadFile(path);
    if (!text) {
        return;
    }
    entries.clear();
    damagedFile = IsDamagedHistory(*text) ? FromPath(path) : QString();
    for (const std::string_view line : Lines(*text)) {
        const std::string_view name = line.substr(0, line.find(' '));
        if (IsPlainFileName(name) && !name.starts_with(';') && entries.size() < maxEntries) {
            entries.push_back({FromCp1252(name), FromCp1252(line).mid(std::ssize(name) + 1)});
        }
    }
    DropMissing(folder);
}

void CSearchHistory::Save(const QString& folder, const QString& fileName) const {
    QString text;
    for (auto [name, title] : entries) {
        text += name + ' ' + title.replace(u'\r', u' ').replace(u'\n', u' ') + "\r\n";
    }
    // An empty history is an empty file.
    WriteFileAtomically(ToPath(folder) / ToPath(fileName),
                        entries.empty() ? std::string() : marks.Around(ToCp1252(text)));
}

void CSearchHistory::DropMissing(const QString& folder) {
    std::erase_if(entries, [&folder](const HistoryEntry& entry) { return !QDir(folder).exists(entry.fileName); });
}

}  // namespace zarnms
