#include "search/hits/hit_list_document.h"

#include <QComboBox>

#include <algorithm>
#include <optional>

#include "base/error.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/search_messages.h"
#include "common/spectrum/tagged_fields.h"
#include "common/text/names.h"
#include "common/view/list_view_props.h"
#include "display/dialogs/range_dialogs.h"
#include "options/dialogs/display_filter_dialogs.h"
#include "options/sheet/options_used_sheet.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "search/hits/hit_list_pane.h"
#include "search/reports/hit_list_reports.h"
#include "shell/commands/file_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/commands/view_command_ids.h"
#include "shell/shared_state.h"
#include "shell/wait_cursor.h"
#include "shell/window_routes.h"
#include "shell/windows/work_sheet.h"

namespace zarnms {
namespace {

constexpr auto allFilteredOutText = "All Hits are filtered out.\nPlease change/disable filtering";
/// The search found hits, so "No hits found." would be wrong.
constexpr auto allOfReplacedLibrariesText =
    "The hits of this search are left out: since it was made, their library has been made anew, and its numbers name "
    "other spectra.";
/// Nor when the search found hits whose spectra have been deleted or changed since.
constexpr auto allOfDeletedSpectraText =
    "The hits of this search are left out: since it was made, their spectra have been deleted from their libraries, "
    "or changed.";

/// The spectra that a type compares where it compares one kind alone: those with a precursor, or those without one.
std::optional<LibraryFlag> SpectraCompared(SearchType type) {
    switch (type) {
        using enum SearchType;
        case Quick:
        case Normal:
        case Simple:
        case Hybrid:
        case NeutralLoss: return LibraryFlag::EiSpectra;
        case Tandem:
        case TandemHybrid: return LibraryFlag::TandemSpectra;
        default: return std::nullopt;
    }
}

/// Whether each library that the search visited holds, as the installed libraries say now, only spectra of the other
/// kind than `wanted`. A library that is gone, or one of both kinds or of neither, says nothing.
bool SearchedOnlyTheOtherKind(const SearchDescription& search, const CLibraryList& installed, LibraryFlag wanted) {
    const QStringList searched = search.libraries.SearchOrderNames(SearchKind::Spectrum);
    const LibraryFlag other =
        wanted == LibraryFlag::TandemSpectra ? LibraryFlag::EiSpectra : LibraryFlag::TandemSpectra;
    return !searched.isEmpty() && std::ranges::all_of(searched, [&](const QString& name) {
        const int index = installed.FindByName(name);
        return index >= 0 && installed[index].Has(other) && !installed[index].Has(wanted);
    });
}

/// An MS/MS search lists only spectra of the precursor that share a fragment with the unknown, so its empty list says
/// that this is why, lest it be taken for a failure; not where constraints or a key chose the spectra, nor where no
/// spectrum of the libraries lay within the precursor tolerance, or the list was read back without that count.
QString NoHitsHint(const SearchDescription& search, const CLibraryList& installed) {
    // A search compares only the spectra of its own kind, and libraries of the other kind alone give it nothing to
    // compare: a first MS/MS search with the main EI library as the only one chosen ends in an empty list otherwise
    // silent about the reason.
    const auto compared = search.kind == SearchKind::Spectrum ? SpectraCompared(search.options.type) : std::nullopt;
    if (compared && SearchedOnlyTheOtherKind(search, installed, *compared))
        return QString(noHitsText) +
               Sprintf(
                   "\nNone of the libraries searched holds %s spectra, the only ones that %s compares; include "
                   "one on the Libraries page of the Library Search Options, or choose another type of search.",
                   *compared == LibraryFlag::TandemSpectra ? "MS/MS" : "EI", SearchTypeName(search.options.type));
    // A presearch by the unknown's own key has nothing to look for when the unknown has none, as one read from a text
    // file or typed in seldom has.
    if (search.kind == SearchKind::Spectrum && search.options.presearch == PresearchMode::ByInchiKey &&
        search.options.structureKey.trimmed().isEmpty() && GetInChIKey(search.query->taggedFields).isEmpty())
        return QString(noHitsText) +
               "\nThe unknown has no InChIKey, which the presearch by InChIKey looks for; type one, or choose "
               "another presearch, in the Library Search Options.";
    // An MS/MS search looks only at the spectra of the unknown's precursor, and a spectrum without one, such as an EI
    // spectrum searched while the type is still MS/MS, finds nothing, as surely as it is searched.
    const bool ownPrecursor = search.options.precursorInSpectrum || search.options.precursorMz <= 1;
    if (search.IsSpectrumSearch(SearchType::Tandem) && ownPrecursor && search.query.PrecursorMz() <= 0 &&
        search.options.presearch != PresearchMode::ByInchiKey)
        return QString(noHitsText) +
               "\nThe unknown has no precursor m/z, which an MS/MS search looks for; give one, "
               "or choose another type of search, in the Library Search Options.";
    const bool byFragments = search.IsSpectrumSearch(SearchType::Tandem) && search.TargetMass() > 0 &&
                             !search.constraints && search.options.presearch != PresearchMode::ByInchiKey &&
                             search.comparedCount.value_or(0) > 0;
    if (!byFragments)
        return noHitsText;
    return QString(noHitsText) +
           "\nNo spectrum of the libraries within the precursor tolerance shares a fragment with the unknown.";
}

}  // namespace

HitListDocument::HitListDocument(SharedState& workbench, WindowId id, const QString& historyFile, QString emptyHint)
    : CZarnmsDocument(workbench, id), list(workbench.Engine(), historyFile), emptyHint(std::move(emptyHint)) {
    BindCommands();
}

void HitListDocument::BindCommands() {
    const auto hasRows = [this] { return HasRows(); };
    commands.Bind(cmd::clearHistory, [this] { OnClearHistory(); }).EnabledWhen([this] {
        return !History().Entries().empty();
    });
    commands.Bind(cmd::replicates, [this] { ShowReplicates(!Settings().replicates); })
        .EnabledWhen(hasRows)
        .CheckedWhen([this] { return Settings().replicates; });
    commands.Bind(cmd::closeAllReplicates, [this] { ShowReplicates(false); }).EnabledWhen(hasRows);
    commands
        .Bind(cmd::printReport,
              // It tells the user of a failure.
              [this] {
                  static_cast<void>(PrintHitReport(workbench, Hits(), {Settings().plot, Settings().text}));
              })
        .EnabledWhen(hasRows);
    commands.Bind(cmd::hitListFilter, [this] { OnHitListFilter(); })
        .EnabledWhen([this] { return Hits().Groups().HasMsMsHits(); })
        .CheckedWhen([this] { return Settings().filter.active; });
    commands.Bind(cmd::viewSearchOptions, [this] { ShowSearchOptions(); }).EnabledWhen([this] {
        return HasOptionsUsedSheet(Hits().Search().kind);
    });
}

void HitListDocument::Attach(CSeekerListsTabsWnd& hitListPane, QComboBox& history) {
    pane = &hitListPane;
    historyBox = &history;
    history.setPlaceholderText("Earlier searches");
    connect(&history, &QComboBox::activated, this, &HitListDocument::OnHistory);
}

void HitListDocument::OpenNewestSearch() {
    // A history cleared on exit keeps no search of a run that was killed before its end.
    if (!Settings().list.clearHistory)
        list.TakeBackNewerSearches();
    if (!History().Entries().empty())
        Reopen(0);
    ShowNewHitList();
}

bool HitListDocument::OnHistory(int line) {
    if (!list.IsKept(line)) {
        ForgetGoneSearches(line);
        return false;
    }
    Reopen(line);
    ShowNewHitList();
    WarnIfAllFilteredOut();
    return true;
}

void HitListDocument::ForgetGoneSearches(int line) {
    // Its line would otherwise stay until the next start, and say each time only that a file could not be read.
    const QString title = DecodeGreekLetters(History().Entries().at(line).title);
    const int others = list.DropGoneSearches() - 1;
    ShowHistory();
    KeepHistory();
    QString text = Sprintf(
        "The hit list of \"%s\" has been deleted from the work folder, so the search is taken out "
        "of the history.",
        title);
    if (others == 1)
        text += "\nSo has the hit list of another search, which is taken out too.";
    else if (others > 1)
        text += Sprintf("\nSo have the hit lists of %d other searches, which are taken out too.", others);
    ShowMessage(text, MessageIcon::Warning);
}

void HitListDocument::Reopen(int line) {
    if (list.Reopen(line, workbench.IsAutomated()))
        Regroup();
}

void HitListDocument::ShowHistory() {
    historyBox->clear();
    historyBox->addItems(History().NumberedTitles());
    historyBox->setCurrentIndex(list.ShownEntry());
}

void HitListDocument::OnClearHistory() {
    if (!AskYesNo("Do you really want to clear the history list?"))
        return;
    list.ClearHistory();
    ShowHistory();
    KeepHistory();
}

void HitListDocument::SaveHistory() {
    if (Settings().list.clearHistory)
        list.ClearHistory();
    list.SaveHistory();
}

void HitListDocument::WriteHistoryNow() {
    // A history that is cleared at the end is not written before, and so names none of the files it drops.
    if (Settings().list.clearHistory && !History().Entries().empty()) {
        list.RemoveDroppedFiles();
        return;
    }
    list.SaveHistory();
}

void HitListDocument::KeepHistory() {
    try {
        WriteHistoryNow();
    } catch (const Error&) {
        // The save at the end of the run tries again, and tells the user why it cannot.
    }
}

void HitListDocument::ShowNewHitList() {
    ShowHistory();
    ReloadHits();
}

int HitListDocument::Regroup(int row) {
    const HitSettings settings = Settings();
    const auto hit = Hits().Groups().GetHitAtRow(row);
    Hits().RegroupKeepSelection(settings.filter, settings.bestMatchingOnly);
    if (settings.replicates)
        Hits().ExpandAll();
    return hit ? Hits().Groups().FindRow(*hit) : -1;
}

void HitListDocument::ApplyHitFilter(bool keepSelection) {
    const int row = Regroup(keepSelection ? pane->GetSelectedRow() : -1);
    ReloadHits();
    if (row > 0)
        pane->SelectRow(row);
}

void HitListDocument::ShowAsSet() {
    Hits().Groups().SetAllExpanded(Settings().replicates);
    ApplyHitFilter(true);
}

void HitListDocument::OnHitListFilter() {
    if (RunHitListFilterDialog(&Frame(), Settings().filter, HasRows() && Hits().Search().kind == SearchKind::Spectrum))
        ApplyHitFilter(true);
}

void HitListDocument::ShowSearchOptions() {
    const SearchDescription& search = Hits().Search();
    ShowOptionsUsed(&Frame(), {search, AnchorMassOf(&search.query), Hits().Groups().GetHitLibraries().names});
}

void HitListDocument::ReloadHits() {
    UpdateTitle();
    ShowEmptyHint();
    pane->Reload(Hits().RowCount());
}

void HitListDocument::ShowEmptyHint() {
    if (Hits().Search().kind == SearchKind::None)
        pane->SetEmptyHint(emptyHint);
    else
        pane->SetEmptyHint(AreAllFilteredOut()                       ? allFilteredOutText
                           : Hits().HitsOfReplacedLibrariesLeftOut() ? allOfReplacedLibrariesText
                           : Hits().HitsOfDeletedSpectraLeftOut()
                               ? allOfDeletedSpectraText
                               : NoHitsHint(Hits().Search(), Hits().Engine().Libraries()));
}

int HitListDocument::RowToReselect() {
    if (list.ShownEntry() != 0)
        return 0;
    return std::max(Hits().Groups().RowInSearchOrder(pane->GetSelectedRow(), Settings().replicates), 0);
}

bool HitListDocument::AreAllFilteredOut() const {
    return !HasRows() && Hits().Groups().HasMsMsHits();
}

void HitListDocument::WarnIfAllFilteredOut() const {
    if (AreAllFilteredOut())
        ShowMessage(allFilteredOutText);
}

void HitListDocument::ShowReplicates(bool shown) {
    const WaitCursor waiting;
    Settings().replicates = shown;
    if (shown)
        Hits().ExpandAll();
    else
        Hits().CollapseAll();
    ReloadHits();
}

void HitListDocument::ToggleReplicates(int row) {
    CHitGroupList& groups = Hits().Groups();
    CRowListView& rows = pane->Names();
    const HitRowKind kind = groups.GetRowKind(row);
    if (kind == HitRowKind::CollapsedHead)
        rows.InsertRows(row + 1, groups.SetExpanded(row, true));
    else if (kind == HitRowKind::ExpandedHead)
        rows.DeleteRows(row + 1, groups.SetExpanded(row, false));
}

void HitListDocument::SendHitsToCompare(const std::vector<SpectrumLocator>& hits) {
    workbench.Routes().SendToCompare(hits, this);
}

int HitListDocument::RemoveSpectrumFromHits(const SpectrumLocator& locator) {
    const auto removed = Hits().RemoveSpectrum(locator);
    if (!removed)
        return 0;
    if (removed->regrouped) {
        ReloadHits();
    } else {
        ShowEmptyHint();
        pane->Names().DeleteRows(removed->firstRow, removed->count);
        UpdateTitle();
    }
    return removed->count;
}

int HitListDocument::OnSpectrumChanged(const SpectrumLocator& old, const SpectrumLocator& now) {
    // Hits are library spectra, which keep their numbers. The query stays as it was searched.
    if (!old.IsSameSpectrum(now) || !Hits().ReadHitsAgain(now))
        return 0;
    ApplyHitFilter(true);
    // The other searches give no scores that an edit could leave behind.
    return Hits().Search().IsLibrarySearch() ? 1 : 0;
}

int HitListDocument::OnLibraryRemoved(int libraryIndex, const QString&) {
    const int rowsBefore = Hits().RowCount();
    const int hitsRemoved = Hits().RemoveLibrary(libraryIndex);
    const bool shownHitStays = hitSpectrum.OnLibraryRemoved(libraryIndex);
    if (hitsRemoved > 0 || Hits().RowCount() != rowsBefore || !shownHitStays)
        ReloadHits();
    return hitsRemoved;
}

}  // namespace zarnms
