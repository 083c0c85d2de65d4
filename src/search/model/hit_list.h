#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "common/engine_client/spectrum_access.h"
#include "common/view/column_state.h"
#include "search/model/hit_cells.h"
#include "search/model/hit_group_list.h"
#include "search/model/search_description.h"

namespace zarnms {

/// The hit list of one search. Rows count from 0, and -1 stands for no row.
/// hit_reports.h has what a list yields for logs, printouts and estimates.
class CHitsCB {
public:
    struct SortResult {
        bool descending = false;
        int selectedRow = -1;
    };

    explicit CHitsCB(CSearchEngine& engine) : engine(engine), groups(engine) {}

    const CSearchEngine& Engine() const { return engine; }
    const SearchDescription& Search() const { return search; }
    const CHitGroupList& Groups() const { return groups; }
    CHitGroupList& Groups() { return groups; }
    int RowCount() const { return groups.RowCount(); }
    /// Whether the search gives an in-library factor: ranked against no compound, one that found nothing has none,
    /// where its two scores of 0 would read as a compound surely not in the library.
    bool HasInLibraryFactor() const { return search.HasInLibraryFactor() && RowCount() > 0; }

    /// Whether hits of the file that the list was read from are left out, as their library has been made anew since.
    bool HitsOfReplacedLibrariesLeftOut() const { return replacedLeftOut; }
    /// Whether hits of this search have gone since, as their spectra or their library were deleted.
    bool HitsOfDeletedSpectraLeftOut() const { return deletedLeftOut; }

    /// The query and the option records stay as they are.
    void Clear();

    /// Reads every hit from its library, which takes a while for a long list. Returns the hits left out as damaged.
    UnreadRecords SetResults(const CSearchResult& result);

    [[nodiscard]] std::optional<CSpectrum> GetHitSpectrum(int row, ReadOptions options = {}) const;

    /// Returns the row that then shows the spectrum of `selectedRow`.
    int RegroupKeepSelection(const CMsMsHitFilter& filter, bool bestMatchingOnly, int selectedRow = -1);

    void ExpandAll() { groups.SetAllExpanded(true); }
    void CollapseAll() { groups.SetAllExpanded(false); }

    /// Names sort ascending at first and the other columns descending; sorting by the same column again turns the
    /// order round. Nothing for an empty list, or a column that cannot be sorted by.
    std::optional<SortResult> SortByColumn(HitColumn column, int selectedRow = -1);

    /// To be called when the spectrum has been stored anew under its number: reads every hit again, as a list read
    /// back from its file is, with the scores of the search. The grouping is the caller's to make again. False, and
    /// nothing read, when the list does not hold the spectrum.
    bool ReadHitsAgain(const SpectrumLocator& locator);

    /// To be called when the library at that index has left the engine's list. Returns the number of hits taken out.
    int RemoveLibrary(int libraryIndex);
    /// To be called when the spectrum has been deleted from its library; see `CHitGroupList::RemoveSpectrum`.
    [[nodiscard]] std::optional<RemovedHitRows> RemoveSpectrum(const SpectrumLocator& locator);

    QString GetTitle() const;
    /// The libraries searched and their size then, each that has been deleted or made anew since marked so; empty when
    /// there were none.
    QString GetLibrariesText() const;

    ColumnSet GetColumnSet() const;
    /// The columns that this list offers, in the order in which they are shown.
    std::vector<HitColumn> GetColumnList() const;
    std::vector<HitColumn> GetShownColumns(std::span<const int> wantedCodes) const;
    QString GetColumnTitle(HitColumn column, bool shortLibraryNames = false) const;

    /// Empty for a row outside the list.
    QString GetCellText(int row, HitColumn column, CellStyle style = {}) const;
    /// The wanted scores of a row in one line, such as "912 934R 87.5P".
    QString GetScoreSummary(int row, std::span<const int> wantedCodes) const;
    /// The other databases that know a row's compound: a line for the name and one for the entry of each.
    QString GetDatabasesText(int row) const;

    /// A name that no file of the work folder has yet.
    QString MakeFileName() const;

    /// Into the work folder. Throws `Error`, with no file left behind, when that fails.
    void WriteFile(const QString& fileName) const;

    /// Takes the list of a file, without the hits that no library has any longer. On failure the user is told, though
    /// with `quiet` not of invalid content; a file that cannot be opened leaves the list as it was, any other empties
    /// it. Hits whose records are damaged are left out too, and unless `quiet` the user is told of them once.
    [[nodiscard]] bool ReadFile(const QString& path, bool quiet = false);

private:
    UnreadRecords SetHits(std::vector<HitRecord> hits);
    int FindQueryRi() const;
    int CountSearched() const;

    /// Runs `change`, and returns the row that then shows the spectrum of `row`.
    int FollowRow(int row, const std::function<void()>& change) const;

    CSearchEngine& engine;
    SearchDescription search;
    CHitGroupList groups;
    HitColumn sortColumn = HitColumn::None;
    bool sortDescending = true;
    bool replacedLeftOut = false;
    bool deletedLeftOut = false;
    /// The number under which the program holds the query of each file read, which it holds again only once that
    /// spectrum has gone: a file is written once, and its name is not given twice in a run.
    std::map<QString, std::int32_t> heldQueries;
};

}  // namespace zarnms
