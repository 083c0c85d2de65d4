#pragma once

#include <QString>

#include "search/model/hit_list.h"
#include "search/model/search_history.h"

namespace zarnms {

/// The hit list of a search window, with the history from which an earlier list can be brought back.
class RecordedHitList {
public:
    /// Loads the history from that file of the work folder.
    RecordedHitList(CSearchEngine& engine, QString historyFile);

    CHitsCB& Hits() { return hits; }
    const CHitsCB& Hits() const { return hits; }
    const CSearchHistory& History() const { return history; }

    /// Of the search whose hits the list holds, in stored form.
    const QString& Title() const { return shown.title; }

    /// The place of that search in the history; -1 when it has none.
    int ShownEntry() const;

    /// Makes a result the hit list and, when its file can be written, the newest entry of the history; else tells the
    /// user why not, unless `unkept` says that the user has been told in this batch already, and sets it. Returns the
    /// hits left out as damaged, of which the caller tells.
    [[nodiscard]] UnreadRecords Take(const CSearchResult& result, bool& unkept);
    /// For a search of one spectrum.
    [[nodiscard]] UnreadRecords Take(const CSearchResult& result) {
        bool unkept = false;
        return Take(result, unkept);
    }

    /// Reads the list of an entry; see `CHitsCB::ReadFile`.
    [[nodiscard]] bool Reopen(int entry, bool quiet);
    /// Whether the hit-list file of an entry is still in the work folder.
    bool IsKept(int entry) const;
    /// Takes the entries whose hit-list files have left the work folder out of the history, and counts them. The list
    /// stays as it is.
    int DropGoneSearches();

    /// The hit list and the files stay.
    void ClearHistory() { history.Clear(); }
    /// Takes back into the history the searches that ended after it was last written, before a kill.
    void TakeBackNewerSearches();
    /// Throws `Error`. Once the history is written, the files of the searches that it has dropped since it was last
    /// written go too.
    void SaveHistory();
    /// For a history that is not written until the program ends, and then empty.
    void RemoveDroppedFiles();

private:
    CHitsCB hits;
    CSearchHistory history;
    QString historyFile;
    HistoryEntry shown;
    /// Dropped from the history since it was last written, which still names them: should the program end before
    /// it writes the history again, the next start would otherwise find them named but gone, and remove as unnamed
    /// the files of the newest searches.
    QStringList dropped;
};

}  // namespace zarnms
