#include "search/model/search_history.h"

#include <QDir>

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "base/text_damage.h"
#include "common/engine_client/spectrum_texts.h"
#include "platform/strings.h"
#include "search/model/hit_list_file.h"

namespace zarnms {
namespace {

/// No hit-list file has such a name, so an older reader drops the marks as entries whose files are gone.
constexpr FileMarks marks{"; zarnms history", "; end of zarnms history"};

bool IsDamagedHistory(std::string_view text) {
    // A file without the marks, such as one written by hand, may well lack the last line end.
    return HasControlCodes(text) || marks.IsCutShort(text);
}

/// Whether the text is what the disk leaves of a history cut within its first line, an empty file among them, which
/// is also what earlier versions wrote for a history without searches.
bool MayBeEmptied(std::string_view text) {
    return std::string(marks.start).append("\r\n").starts_with(text);
}

/// Nothing for a file that cannot be read, or does not start as a hit-list file.
std::optional<HitListSummary> PeekFile(const QString& path) {
    try {
        const auto bytes = TryReadFile(ToPath(path));
        return bytes ? PeekHitListFile(*bytes) : std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool IsHistoryOf(const QString& fileName, SearchKind kind) {
    return kind != SearchKind::None && fileName.compare(CSearchHistory::FileOf(kind), Qt::CaseInsensitive) == 0;
}

/// Where a hit-list file stands among those that the program made before and after it: its name holds the last digits
/// of a count that moves on with each new file, in reverse order. 0 for a name of another form.
std::int64_t CountOf(const QString& fileName) {
    QString digits = fileName.section('.', 0, 0);
    std::ranges::reverse(digits);
    return digits.toLongLong();
}

/// The title of a search whose line is lost: what its own title was, but for the text that was searched for.
QString TitleOf(const HitListSummary& summary) {
    switch (summary.kind) {
        case SearchKind::Spectrum: return summary.queryName;
        case SearchKind::Structure: return "Structure: " + summary.queryName;
        case SearchKind::Name: return "Name";
        case SearchKind::Formula: return "Formula";
        case SearchKind::Id: return "ID number";
        case SearchKind::NominalMass: return "MW";
        case SearchKind::AnyPeaks: return "Any Peaks Search";
        case SearchKind::Cas: return "CAS number";
        case SearchKind::Sequential: return "Sequential Search";
        case SearchKind::ExactMass: return "Exact Mass";
        case SearchKind::Precursor: return "Precursor Search";
        default: return "ZARN number";
    }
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
    std::error_code ignored;
    // One that is there but cannot be read, as without the right to read it, is no history without searches: the start
    // would remove every hit list that it names.
    if (!text && fs::symlink_status(path, ignored).type() == fs::file_type::not_found) {
        // No history has been written in the folder, yet a first run that was killed before its first write leaves
        // the files of its searches: they are all newer than it.
        newerFrom = fs::file_time_type::min();
        return;
    }
    entries.clear();
    spared.clear();
    recovered = 0;
    damagedFile = !text || IsDamagedHistory(*text) ? FromPath(path) : QString();
    for (const std::string_view line : Lines(text ? std::string_view(*text) : std::string_view())) {
        const std::string_view name = line.substr(0, line.find(' '));
        if (IsPlainFileName(name) && !name.starts_with(';') && entries.size() < maxEntries) {
            entries.push_back({FromCp1252(name), FromCp1252(line).mid(std::ssize(name) + 1)});
        }
    }
    DropMissing(folder);
    newerFrom.reset();
    if (!damagedFile.isEmpty()) {
        AddUnnamed(folder, fileName);
        return;
    }
    if (MayBeEmptied(*text)) {
        // An emptied history would have the start remove the files of every search it named: where searches of its
        // kind are left, it is taken as damaged. One written empty after the user cleared it has its marks.
        AddUnnamed(folder, fileName);
        if (recovered > 0) {
            damagedFile = FromPath(path);
            return;
        }
        spared.clear();
    }
    newerFrom = fs::last_write_time(path, ignored);
}

const char* CSearchHistory::FileOf(SearchKind kind) {
    return kind == SearchKind::Spectrum || kind == SearchKind::Structure ? librarySearchFile : otherSearchFile;
}

std::vector<CSearchHistory::Unnamed> CSearchHistory::UnnamedSearches(const QString& folder, const QString& fileName,
                                                                     QStringList* unknown) const {
    std::vector<Unnamed> found;
    const QStringList named = FileNames();
    for (const QString& name : HitListFileNames(folder)) {
        if (named.contains(name, Qt::CaseInsensitive))
            continue;
        const fs::path path = ToPath(folder) / ToPath(name);
        const auto summary = PeekFile(FromPath(path));
        if (summary && !IsHistoryOf(fileName, summary->kind))
            continue;
        if (!summary) {
            if (unknown)
                *unknown += name;
            continue;
        }
        std::error_code failure;
        // One whose time cannot be told is the oldest.
        found.push_back({fs::last_write_time(path, failure), {name, TitleOf(*summary)}});
    }
    // Each file is written once, when its search ends; a fast batch ends several within one step of the file clock.
    std::ranges::sort(found, std::ranges::greater(),
                      [](const Unnamed& each) { return std::pair(each.written, CountOf(each.entry.fileName)); });
    return found;
}

void CSearchHistory::AddUnnamed(const QString& folder, const QString& fileName) {
    const std::vector<Unnamed> found = UnnamedSearches(folder, fileName, &spared);
    for (const Unnamed& each : found) {
        spared += each.entry.fileName;
        if (entries.size() < maxEntries) {
            entries.push_back(each.entry);
            ++recovered;
        }
    }
}

void CSearchHistory::TakeBackNewer(const QString& folder, const QString& fileName) {
    const auto from = std::exchange(newerFrom, std::nullopt);
    if (!from)
        return;
    std::vector<Unnamed> found = UnnamedSearches(folder, fileName, nullptr);
    // Searches that ended after the history was last written, as a batch does between its writes: a program killed
    // then would otherwise lose them, and their files would be removed as named by no history. They are the newest,
    // and push out the oldest entries as they would have done had the history been written.
    // The system tells file times in steps of a few milliseconds, within which a batch may end a search after writing
    // the history: a file that the history does not name, of the same time as it, ended after it.
    std::erase_if(found, [from](const Unnamed& each) { return each.written < *from; });
    if (found.size() > maxEntries)
        found.resize(maxEntries);
    std::vector<HistoryEntry> newer;
    for (Unnamed& each : found)
        newer.push_back(std::move(each.entry));
    entries.insert(entries.begin(), newer.begin(), newer.end());
    if (entries.size() > maxEntries)
        entries.resize(maxEntries);
}

void CSearchHistory::Save(const QString& folder, const QString& fileName) const {
    QString text;
    for (auto [name, title] : entries) {
        text += name + ' ' + title.replace(u'\r', u' ').replace(u'\n', u' ') + "\r\n";
    }
    // An empty history has its marks too, so that it is told from one that the disk emptied.
    WriteFileAtomically(ToPath(folder) / ToPath(fileName), marks.Around(ToCp1252(text)));
}

void CSearchHistory::DropMissing(const QString& folder) {
    std::erase_if(entries, [&folder](const HistoryEntry& entry) { return !QDir(folder).exists(entry.fileName); });
}

}  // namespace zarnms
