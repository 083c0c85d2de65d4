/*
 * Keeps the hit list on screen, its file in the work folder and its history entry in step. A new
 * result is shown first, then written, then entered in the history; reopening goes the other way,
 * from entry to file to list. Files of entries pushed out of the history wait in a list until they
 * are removed.
 */
#include "search/model/recorded_hit_list.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

#include "base/error.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/search_result.h"
#include "common/engine_client/spectrum_texts.h"
#include "platform/messages.h"
#include "platform/strings.h"

namespace zarnms {

RecordedHitList::RecordedHitList(CSearchEngine& engine, QString file) : hits(engine), historyFile(std::move(file)) {
    history.Load(engine.WorkFolder(), historyFile);
}

int RecordedHitList::ShownEntry() const {
    // Entries are matched by file name, since titles may repeat.
    return static_cast<int>(history.FileNames().indexOf(shown.fileName));
}

UnreadRecords RecordedHitList::Take(const CSearchResult& result, bool& unkept) {
    UnreadRecords unread = hits.SetResults(result);
    // Set before the write, so that the title fits the hits shown even when the write fails.
    shown = {hits.MakeFileName(), result.title};
    try {
        // Must come before the entry is added: if it throws, the history does not name a file that
        // was never written.
        hits.WriteFile(shown.fileName);
        // A batch of thousands of spectra, or an instrument's requests over weeks, would otherwise fill the work
        // folder with files of searches that no history names, until the next start removed them.
        if (auto file = history.Add(shown.fileName, shown.title))
            dropped.push_back(std::move(*file));
    } catch (const Error& error) {
        if (!std::exchange(unkept, true))
            ShowError(Sprintf("The hits of %s are shown, but cannot be kept in the history.\n%s",
                              ConvertNameByEngine(result.title), FromUtf8(error.what())));
    }
    return unread;
}

bool RecordedHitList::Reopen(int entry, bool quiet) {
    const HistoryEntry& wanted = history.Entries().at(entry);
    if (hits.ReadFile(hits.Engine().WorkFolder() + wanted.fileName, quiet)) {
        shown = wanted;
        return true;
    }
    // A failed read may have emptied the list, and then no title belongs to it. Otherwise the
    // former hits are still there and keep theirs.
    if (hits.Search().kind == SearchKind::None)
        shown = {};
    return false;
}

bool RecordedHitList::IsKept(int entry) const {
    return QFileInfo::exists(hits.Engine().WorkFolder() + history.Entries().at(entry).fileName);
}

int RecordedHitList::DropGoneSearches() {
    const std::size_t before = history.Entries().size();
    history.DropMissing(hits.Engine().WorkFolder());
    return static_cast<int>(before - history.Entries().size());
}

void RecordedHitList::TakeBackNewerSearches() {
    history.TakeBackNewer(hits.Engine().WorkFolder(), historyFile);
}

void RecordedHitList::SaveHistory() {
    // If this throws, the dropped files stay, as the history on disk still names them.
    history.Save(hits.Engine().WorkFolder(), historyFile);
    RemoveDroppedFiles();
}

void RecordedHitList::RemoveDroppedFiles() {
    for (const QString& file : std::exchange(dropped, {}))
        QFile::remove(hits.Engine().WorkFolder() + file);
}

}  // namespace zarnms
