/*
 * Holds one search with its hits and turns them into titles, columns, cell texts and files for the
 * views. The list is filled either by `SetResults` from a search just made or by `ReadFile` from a
 * stored one. Both clear the old state, set `search`, find the retention index of the query and
 * only then call `SetHits`, which depends on the kind of search and on the query. Later changes go
 * through `groups`, and the selected row is followed by its spectrum, because row numbers do not
 * survive them. `replacedLeftOut` and `deletedLeftOut` remember that hits were lost on the way.
 */
#include "search/model/hit_list.h"

#include <algorithm>

#include "base/error.h"
#include "base/files.h"
#include "common/engine_client/estimates.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/structure_queries.h"
#include "platform/messages.h"
#include "search/model/hit_list_file.h"
#include "search/model/hit_order.h"

namespace zarnms {
namespace {

std::vector<HitRecord> HitsOf(const CSearchResult& result) {
    std::vector<HitRecord> hits;
    // Scores belong to hits by position. When there are some but not one for each hit, the list
    // stays empty rather than showing scores beside the wrong hits.
    if (!result.scores.empty() && result.scores.size() != result.hits.size()) {
        return hits;
    }
    for (std::size_t i = 0; i < result.hits.size(); ++i) {
        hits.push_back({.locator = result.hits[i],
                        .scores = result.scores.empty() ? HitScoreRecord() : result.scores[i],
                        .note = result.notes.value(static_cast<qsizetype>(i))});
    }
    return hits;
}

/// In the positions of `DerivedValues`, where the search has no columns of its own.
std::vector<ExtraHitColumn> ExtraColumnsOf(const CSearchResult& result) {
    const ExtraHitColumn retentionIndex{static_cast<int>(HitColumn::LibraryRi), "RI"};
    const ExtraHitColumn deltaMass{static_cast<int>(HitColumn::DeltaMass), "DeltaMass"};
    switch (result.kind) {
        case SearchKind::Spectrum: return result.extraColumns;
        // The order must match the positions 0 and 1 at which `CHitGroup::Read` stores the two
        // values, or each would stand under the other's title.
        case SearchKind::Structure: return {retentionIndex, deltaMass};
        // `SetHits` gives a query weight to structure searches alone, so there is no mass
        // difference to show here.
        default: return {retentionIndex};
    }
}

QString DescribeOptions(const SearchDescription& search) {
    if (search.kind == SearchKind::Structure) {
        return "Structure Similarity Search";
    }
    const CSearchOptions& options = search.options;
    int precursorMass = 0;
    // Stays 0 for the types that use no nominal precursor, and for every search that is not by
    // spectrum.
    if (search.kind == SearchKind::Spectrum && UsesNominalPrecursor(options.type)) {
        precursorMass = search.NominalPrecursor();
    }
    return options.Describe(precursorMass, search.TargetMass(), search.queryRi);
}

bool IsWanted(HitColumn column, std::span<const int> wantedCodes) {
    return std::ranges::find(wantedCodes, static_cast<int>(column)) != wantedCodes.end();
}

/// The score that orders a search by spectrum ranked by its reverse or partial match. The list shows it whatever
/// columns were chosen: beside the match alone, the hits would stand out of the order of every score shown, a match
/// of 0 above one of 339.
HitColumn RankingColumn(const SearchDescription& search) {
    if (search.kind != SearchKind::Spectrum) {
        return HitColumn::None;
    }
    const bool accurate = IsAccurate(search.options.type);
    switch (search.options.scoring) {
        case Ranking::Reverse: return accurate ? HitColumn::ReverseDot : HitColumn::ReverseMatch;
        case Ranking::Partial: return accurate ? HitColumn::PartialDot : HitColumn::PartialMatch;
        default: return HitColumn::None;
    }
}

/// Named as the status bar names the ranking, since engine scores carry no letter of their own.
const char* RankingSuffix(HitColumn ranking) {
    // `GetScoreSummary` sets `None` and `ReverseMatch` aside before it calls this, so what is not
    // `ReverseDot` is a partial score.
    return ranking == HitColumn::ReverseDot ? "Rev" : "PSS";
}

}  // namespace

void CHitsCB::Clear() {
    groups.Clear();
    // The options, the retention index settings and the query outlive the clearing, as the
    // starting point of the next search. The rest of `search` returns to its defaults.
    const SearchedWith options{.options = search.options,
                               .anyPeaksOptions = search.anyPeaksOptions,
                               .exactMassOptions = search.exactMassOptions};
    search = {options, search.riSettings, search.query};
    sortColumn = HitColumn::None;
    sortDescending = true;
    replacedLeftOut = false;
    deletedLeftOut = false;
}

UnreadRecords CHitsCB::SetResults(const CSearchResult& result) {
    Clear();
    search.kind = result.kind;
    search.constraints = result.constraints;
    // Options that the result does not bring keep their last values. The retention index settings
    // differ: they fall back on those of the engine.
    search.options = result.options.value_or(search.options);
    search.anyPeaksOptions = result.anyPeaksOptions.value_or(search.anyPeaksOptions);
    search.exactMassOptions = result.exactMassOptions.value_or(search.exactMassOptions);
    search.riSettings = result.riSettings.value_or(engine.Settings().ri);
    // Another kind of search leaves the last query in place.
    if (search.IsLibrarySearch()) {
        search.query = result.query;
    }
    // Needs the kind and the query set above.
    search.queryRi = FindQueryRi();
    search.inLibraryCount = result.inLibraryCount;
    search.comparedCount = result.comparedCount;
    // A copy of the library list as it was searched, which `GetLibrariesText` later holds against
    // the present one.
    search.libraries = engine.Libraries();
    search.totalSpectra = CountSearched();
    search.extraColumns = ExtraColumnsOf(result);

    UnreadRecords unread = SetHits(HitsOf(result));
    // Comes after `SetHits`, since there must be groups to number. A search by spectrum that
    // brought scores keeps the sets it delivered. In a structure search the precursor types of a
    // compound share one number.
    if (search.kind == SearchKind::Structure || result.scores.empty()) {
        groups.AssignCompoundSets(search.kind == SearchKind::Structure);
    }
    return unread;
}

UnreadRecords CHitsCB::SetHits(std::vector<HitRecord> hits) {
    // A search by spectrum brings its own extra values, and asking for derived ones would
    // overwrite them.
    DerivedValues derived{.retentionIndex = search.kind != SearchKind::Spectrum};
    if (search.kind == SearchKind::Structure) {
        derived.queryWeight = search.query->nominalMass;
    }
    return groups.SetHits(std::move(hits), derived);
}

int CHitsCB::FindQueryRi() const {
    if (search.kind != SearchKind::Spectrum) {
        return 0;
    }
    const int measured = ScoreWithRiSettings(engine.Settings(), search.query);
    // The predicted index stands in only when the query has no measured one and `HasNonPolarRi`
    // holds.
    return measured == 0 && search.HasNonPolarRi() ? search.query->GetPredictedRi().value : measured;
}

int CHitsCB::CountSearched() const {
    // For a structure search this is a number of structures rather than spectra, and linked parts
    // add nothing to it.
    int count = 0;
    for (const int index : engine.Libraries().SearchOrder(search.kind)) {
        const LibraryEntry& library = engine.Libraries()[index];
        if (search.kind != SearchKind::Structure) {
            count += GetLibraryStatistics(engine.Libraries(), index).count;
        } else if (!library.isLinkedPart) {
            count += CountLibraryStructureVectors(engine.Libraries(), library.name);
        }
    }
    return count;
}

std::optional<CSpectrum> CHitsCB::GetHitSpectrum(int row, ReadOptions options) const {
    const auto locator = groups.GetHitAtRow(row);
    // A row outside the list gives no locator, and so no spectrum.
    return locator ? ReadSpectrum(engine, *locator, options) : std::nullopt;
}

int CHitsCB::FollowRow(int row, const std::function<void()>& change) const {
    // The locator is copied before the change, which rebuilds the rows. A hit that moves from row
    // 2 to row 7 gives 7, and one that is no longer shown gives -1.
    const auto locator = groups.GetHitAtRow(row);
    change();
    return locator ? groups.FindRow(*locator) : -1;
}

int CHitsCB::RegroupKeepSelection(const CMsMsHitFilter& filter, bool bestMatchingOnly, int selectedRow) {
    const bool librarySearch = search.IsLibrarySearch();
    // Showing only the best is dropped for other kinds of search, whatever the caller asks.
    return FollowRow(selectedRow, [&] { groups.Regroup({filter, bestMatchingOnly && librarySearch, librarySearch}); });
}

std::optional<CHitsCB::SortResult> CHitsCB::SortByColumn(HitColumn column, int selectedRow) {
    // The same column again turns the order round; a new one starts with the highest value first,
    // but names start from A.
    const bool descending = column == sortColumn ? !sortDescending : column != HitColumn::Name;
    const auto order = HitOrder(search, engine.Libraries(), column, descending);
    // Leaves before the sort state changes, so a column without an order, or an empty list, keeps
    // the old state.
    if (!order || RowCount() == 0) {
        return std::nullopt;
    }
    sortColumn = column;
    sortDescending = descending;
    return SortResult{descending, FollowRow(selectedRow, [&] { groups.Sort(order); })};
}

int CHitsCB::RemoveLibrary(int libraryIndex) {
    // The query may itself come from a library of the list, so its locator needs the same
    // renumbering as those of the hits.
    search.query.OnLibraryRemoved(libraryIndex);
    const int removed = groups.RemoveLibrary(libraryIndex);
    // Once set, the flag holds until the list is cleared or read from a file.
    deletedLeftOut = deletedLeftOut || removed > 0;
    return removed;
}

bool CHitsCB::ReadHitsAgain(const SpectrumLocator& locator) {
    // Saves reading the whole list again when the spectrum is not in it.
    if (!groups.Holds(locator)) {
        return false;
    }
    // A hit that cannot be read any longer is left out, as it is when the list is read back from its file.
    const std::size_t before = groups.HitCount();
    // `Hits` returns copies, so they outlast the clearing inside `SetHits`. Filter, sort and
    // opened groups are lost, and the list comes back closed in the order of the search.
    SetHits(groups.Hits()).Tell(UnreadRecords::hits);
    deletedLeftOut = deletedLeftOut || groups.HitCount() < before;
    return true;
}

std::optional<RemovedHitRows> CHitsCB::RemoveSpectrum(const SpectrumLocator& locator) {
    auto removed = groups.RemoveSpectrum(locator);
    // Set even when only a replicate went and every hit is still there.
    deletedLeftOut = deletedLeftOut || removed.has_value();
    return removed;
}

QString CHitsCB::GetTitle() const {
    QString title = DescribeOptions(search) + (search.constraints ? ", Constrained" : "") + " - ";
    // Counts the groups shown, so hits that are filtered out or merged are not in the title.
    const int count = groups.ShownCount();
    if (count == 0) {
        return title + "empty";
    }
    if (HasInLibraryFactor()) {
        title += Sprintf("InLib = %d, ", search.inLibraryCount);
    }
    return title + Sprintf(count == 1 ? "%d spectrum" : "%d spectra", count);
}

QString CHitsCB::GetLibrariesText() const {
    QStringList names;
    for (const QString& name : search.libraries.SearchOrderNames(search.kind)) {
        // The text tells where the search looked, and a library that has left the list since, or whose numbers name
        // other spectra now, holds none of the hits; one renamed since holds them under its new name.
        const LibraryEntry& then = search.libraries[search.libraries.FindByName(name)];
        // Looks for the library as it was at the search, not merely for its name, since another
        // may bear that name now.
        const int now = engine.Libraries().FindAgain(then);
        // A library found under another name is given with both names, though a change of case
        // alone does not count. When it is not found, a name that is missing too means deleted,
        // and a name now borne by another library means made anew.
        if (now >= 0 && engine.Libraries()[now].name.compare(then.name, Qt::CaseInsensitive) != 0)
            names += Sprintf("%s (now %s)", name, engine.Libraries()[now].name);
        else if (now >= 0)
            names += name;
        else if (engine.Libraries().FindByName(name) < 0)
            names += name + " (deleted since)";
        else
            names += name + " (made anew since)";
    }
    // Without a library searched there is no total to give either.
    if (names.isEmpty()) {
        return {};
    }
    return names.join("; ") + "; " +
           Sprintf(search.kind == SearchKind::Structure ? " %d total structures" : " %d total spectra",
                   search.totalSpectra);
}

ColumnSet CHitsCB::GetColumnSet() const {
    if (search.kind != SearchKind::Spectrum) {
        return search.kind == SearchKind::Structure ? ColumnSet::Structure : ColumnSet::Other;
    }
    // The setting alone decides here, even if the query has no retention index. `GetColumnList`
    // asks for both.
    const bool withRi = search.riSettings.useInSearch;
    switch (search.options.type) {
        case SearchType::Quick:
        case SearchType::Normal:
        case SearchType::Simple:
        case SearchType::NeutralLoss: return withRi ? ColumnSet::EiWithRi : ColumnSet::Ei;
        case SearchType::Hybrid: return withRi ? ColumnSet::EiHybridWithRi : ColumnSet::EiHybrid;
        case SearchType::TandemHybrid: return ColumnSet::TandemHybrid;
        default: return ColumnSet::Tandem;
    }
}

std::vector<HitColumn> CHitsCB::GetColumnList() const {
    switch (search.kind) {
        case SearchKind::Spectrum:
            return GetDefaultHitColumns(search.options.type,
                                        {.reverse = search.IsReverse(),
                                         .glycopeptide = search.IsGlycopeptide(),
                                         .riInUse = search.riSettings.useInSearch && search.queryRi != 0});
        // Outside a search by spectrum the columns depend on whether there are tandem hits, hidden
        // ones included, so the hits must be set before this is asked.
        case SearchKind::Structure: return GetStructureSearchColumns(groups.HasMsMsHits());
        default: return GetOtherSearchColumns(groups.HasMsMsHits());
    }
}

std::vector<HitColumn> CHitsCB::GetShownColumns(std::span<const int> wantedCodes) const {
    // No page of the properties offers to hide the names and the scores, so a list of columns from a damaged or
    // foreign profile that lacks them would leave hits that cannot be told apart, and no way to bring them back.
    const auto isShown = [wantedCodes, ranking = RankingColumn(search)](HitColumn column) {
        return column == HitColumn::Name || column == HitColumn::Match || column == ranking ||
               IsWanted(column, wantedCodes);
    };
    // Starts from the columns of the search and only takes away, so a wanted code that the search
    // does not offer has no effect, and the order of the codes does not matter.
    std::vector<HitColumn> columns = GetColumnList();
    std::erase_if(columns, [&](HitColumn column) { return !isShown(column); });
    return columns;
}

QString CHitsCB::GetColumnTitle(HitColumn column, bool shortLibraryNames) const {
    const bool isMatch = column == HitColumn::Match;
    // Must come first: the match of a glycopeptide search has a title of its own, and the tests
    // below would give it a general one.
    if (column == HitColumn::Score4 || column == HitColumn::Score5 || (isMatch && search.IsGlycopeptide())) {
        return GetGlycoScoreTitle(column, search.options.glycoMainScore);
    }
    if (isMatch && search.kind == SearchKind::Structure) {
        return GetUsualColumnTitle(HitColumn::DotProduct);
    }
    // The type of search matters only for the match; other columns keep their usual title.
    return isMatch && IsAccurate(search.options.type) ? "Score" : GetUsualColumnTitle(column, shortLibraryNames);
}

QString CHitsCB::GetCellText(int row, HitColumn column, CellStyle style) const {
    return groups.HasRow(row) ? FormatHitCell(search, engine.Libraries(), groups.Row(row), column, style) : QString();
}

QString CHitsCB::GetScoreSummary(int row, std::span<const int> wantedCodes) const {
    // Other kinds of search have no match to sum up.
    if (!search.IsLibrarySearch() || !groups.HasRow(row)) {
        return {};
    }
    using enum HitColumn;
    const auto cell = [&](HitColumn column) { return GetCellText(row, column, {.caption = true}); };
    // The summary names only scores that the list can show: a probability beside an EI Simple or Hybrid hit, or a
    // retention difference in a search without retention indexes, would be a figure that the type does not give.
    const std::vector<HitColumn> shown = GetShownColumns(wantedCodes);
    const auto isShown = [&shown](HitColumn column) { return std::ranges::find(shown, column) != shown.end(); };
    const bool byStructure = search.kind == SearchKind::Structure;

    // The match is given without asking, as `GetShownColumns` never hides it.
    QString summary = cell(Match) + ' ';
    const HitColumn ranking = RankingColumn(search);
    // The second score depends on the search: the distance by structure, the dot product for
    // accurate types, else the reverse match. It is left out when its column is not shown.
    if (const HitColumn second = byStructure                       ? Distance
                                 : IsAccurate(search.options.type) ? DotProduct
                                                                   : ReverseMatch;
        isShown(second)) {
        summary += cell(second);
    }
    // A ranking by `ReverseMatch` occurs only in types that are not accurate, where it was already
    // taken as the second score; without this test it would appear twice.
    if (ranking != None && ranking != ReverseMatch) {
        summary += ' ' + cell(ranking) + RankingSuffix(ranking);
    }
    if (isShown(Probability)) {
        summary += ' ' + cell(Probability);
    }
    for (const HitColumn column : {LibraryRi, RiDifference, MwFromRi}) {
        if (isShown(column)) {
            summary += ' ' + cell(column);
        }
    }
    return summary;
}

QString CHitsCB::GetDatabasesText(int row) const {
    if (!groups.HasRow(row)) {
        return {};
    }
    QString text;
    // Goes by the compound of the row and not by the head of its group, since an equivalent
    // compound has a registry number of its own.
    if (const auto entries =
            engine.OtherDatabaseList().LookupOtherDatabaseList(groups.Row(row).member->registryNumber)) {
        for (const auto& [name, value] : *entries) {
            text += name + "\r\n" + value + "\r\n";
        }
    }
    return text;
}

QString CHitsCB::MakeFileName() const {
    return MakeHitListFileName(engine.WorkFolder());
}

void CHitsCB::WriteFile(const QString& fileName) const {
    // Writes all hits in the order of the search, hidden ones too. The filter and the sort are not
    // passed on.
    WriteFileAtomically(ToPath(engine.WorkFolder() + fileName),
                        EncodeHitListFile(engine.Libraries(), engine.WorkFolder(), {search, groups.Hits()}));
}

bool CHitsCB::ReadFile(const QString& path, bool quiet) {
    std::string bytes;
    try {
        // The qualified name is needed because this method hides the free function of the same
        // name.
        bytes = zarnms::ReadFile(ToPath(path));
    } catch (const Error& error) {
        // One that is there but cannot be read, as a folder of that name or without the right to read it, says why,
        // with its path.
        std::error_code ignored;
        // Looks at the entry itself without following a link, so a link whose target is gone
        // counts as being there. The error code keeps this check from throwing in turn.
        if (fs::symlink_status(ToPath(path), ignored).type() == fs::file_type::not_found)
            ShowMessageById(Message::CannotReadHistory, path);
        else
            ShowMessageText(Message::CannotReadHistory, FromUtf8(error.what()) + '.');
        return false;
    }
    // Comes only after the bytes have been read, so a file that cannot be read leaves the present
    // list alone, while one that cannot be decoded leaves it empty.
    Clear();
    // If this path was read before and its query was held in the history, that held spectrum is
    // looked up and handed to the decoder.
    const auto heldBefore = heldQueries.find(path);
    auto file = DecodeHitListFile(
        engine, bytes, heldBefore == heldQueries.end() ? std::nullopt : engine.HeldSpectra().Find(heldBefore->second));
    if (!file) {
        if (!quiet) {
            ShowMessageById(Message::InvalidHitListFile, path);
        }
        return false;
    }
    search = std::move(file->search);
    // Remembers the record under which the query is held, for the next time the same path is read.
    if (search.query->locator.libraryIndex == static_cast<int>(HeldSource::History))
        heldQueries[path] = search.query->locator.recordNumber;
    // Worked out from the query and kind just taken over, as `SetResults` does for a new search.
    search.queryRi = FindQueryRi();
    // Counted before the hits are moved away, to tell below whether some were left out.
    const std::size_t listed = file->hits.size();
    const UnreadRecords unread = SetHits(std::move(file->hits));
    replacedLeftOut = !file->replaced.IsEmpty();
    // Hits whose library has gone since, or whose spectrum has been deleted or changed, are left out as they would have
    // been removed from the list shown.
    deletedLeftOut = file->ofLibrariesGone > 0 || groups.HitCount() < listed;
    // Quiet reading holds back the messages only; the two flags above are set either way.
    if (!quiet) {
        file->replaced.Tell(ReplacedLibraries::hits);
        unread.Tell(UnreadRecords::hits);
    }
    return true;
}

}  // namespace zarnms
