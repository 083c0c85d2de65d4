/*
 * Runs the searches by formula, mass, peaks or number and shows their hits. A command or a choice
 * in the mode box leads to OnSearch, which notes the kind and lets AskAndSearch question the user;
 * a result goes to TakeResult, which puts it into the hit list and the history. The kind to run
 * next is kept in `layout.searchMode`, and the mode box is kept in step with it wherever the box
 * offers that kind. The spectrum pane draws from `hitSpectrum`, which changes with the selected
 * row or a pasted spectrum.
 */
#include "search/other/other_search_document.h"

#include <QComboBox>

#include "common/engine_client/other_searches.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/search_messages.h"
#include "common/text/names.h"
#include "display/properties/edit_properties.h"
#include "display/views/spectrum_tabs.h"
#include "librarian/number_search/number_search_dialogs.h"
#include "options/sheet/search_options_sheet.h"
#include "platform/messages.h"
#include "search/hits/hit_list_pane.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/shared_state.h"
#include "shell/wait_cursor.h"
#include "shell/window_routes.h"

namespace zarnms {
namespace {

// BindCommands gives each of these commands its own search. RegistryCompound is not among them,
// but AskAndSearch still runs it when the stored search mode names it.
constexpr std::pair<Command, SearchKind> searchCommands[] = {
    {cmd::searchFormula, SearchKind::Formula},
    {cmd::searchId, SearchKind::Id},
    {cmd::searchNominalMass, SearchKind::NominalMass},
    {cmd::searchAnyPeaks, SearchKind::AnyPeaks},
    {cmd::searchCas, SearchKind::Cas},
    {cmd::searchSequential, SearchKind::Sequential},
    {cmd::searchRegistryNumber, SearchKind::Registry},
    {cmd::searchExactMass, SearchKind::ExactMass},
    {cmd::searchPrecursor, SearchKind::Precursor},
};

// What follows a search that brings no result: AskAgain opens the options once more, GiveUp ends
// the attempt.
enum class WithoutHits { AskAgain, GiveUp };

// Repeats options and search until there is a result or the user cancels the options, which gives
// `nullopt`. With GiveUp the search runs at most once.
std::optional<CSearchResult> SearchBySheet(SharedState& workbench, SearchKind kind,
                                           std::optional<CSearchResult> (*search)(const CSearchEngine&),
                                           WithoutHits withoutHits) {
    CSearchEngine& engine = workbench.Engine();
    while (EditSearchOptions(workbench, kind)) {
        const SearchWaiting waiting =
            kind == SearchKind::Sequential ? SearchWaiting::ProgressWindow : SearchWaiting::BusyPointer;
        auto result = SearchForHits(
            workbench, [&] { return search(engine); }, waiting);
        if (result || withoutHits == WithoutHits::GiveUp)
            return result;
        // The formula that found nothing is emptied before the options open again; the other kinds
        // keep what was entered.
        if (kind == SearchKind::Formula)
            engine.Settings().other.formula.clear();
    }
    return std::nullopt;
}

// Kinds set up on the options sheet share SearchBySheet, while look-ups by number bring their own
// dialogs. Any other kind gives `nullopt`, so OnSearch leaves the present hit list as it is.
std::optional<CSearchResult> AskAndSearch(SharedState& workbench, SearchKind kind) {
    using enum SearchKind;
    using enum WithoutHits;
    switch (kind) {
        case Formula: return SearchBySheet(workbench, kind, SearchByFormulaText, AskAgain);
        case NominalMass: return SearchBySheet(workbench, kind, SearchByMw, AskAgain);
        case ExactMass: return SearchBySheet(workbench, kind, SearchByExactMass, AskAgain);
        case Precursor: return SearchBySheet(workbench, kind, SearchByPrecursorMz, AskAgain);
        case AnyPeaks: return SearchBySheet(workbench, kind, SearchAnyPeaks, GiveUp);
        case Sequential: return SearchBySheet(workbench, kind, SequentialSearch, GiveUp);
        case Id: return RunIdSearchDialog(workbench);
        case Cas: return RunCasSearchDialog(workbench);
        case Registry: return RunRegistrySearchDialog(workbench);
        case RegistryCompound: return RunRegistryCompoundSearchDialog(workbench);
        default: return std::nullopt;
    }
}

// Joins the search's title and the number of shown groups: a title of C6H6 gives "C6H6, 3
// spectra", "C6H6, 1 spectrum" or "C6H6, empty". A sequential search adds its own count of hits in
// the library, which may differ from the number shown.
QString TitleOf(const RecordedHitList& list) {
    const SearchDescription& search = list.Hits().Search();
    if (search.kind == SearchKind::None)
        return "Other Search";
    const int count = list.Hits().Groups().ShownCount();
    QStringList parts{DecodeGreekLetters(list.Title()),
                      count == 0 ? "empty" : Sprintf(count == 1 ? "%d spectrum" : "%d spectra", count)};
    if (search.kind == SearchKind::Sequential)
        parts += Sprintf(" %d hits found", search.inLibraryCount);
    // A search without a title, such as the look-up of a number that another program asked for, still begins with
    // the comma.
    return parts.join(", ");
}

}  // namespace

CSeekerETC_Doc::CSeekerETC_Doc(SharedState& workbench)
    : HitListDocument(workbench, WindowId::OtherSearch, CSearchHistory::otherSearchFile,
                      "Choose a kind of search in the list above to find library spectra by formula, mass, peaks or "
                      "number.") {
    // The layout is read first, since the frame is built on it and the pane is given its plot and
    // text settings.
    layout.Read(workbench.UserProfile(), workbench.Options().mode);
    frame = std::make_unique<CSeekerETC_Frame>(*this, layout);
    Attach(frame->HitListPane(), frame->HistoryBox());
    frame->SpectrumPane().SetSpectrum(&hitSpectrum, true, layout.plot, layout.text);
    // The modes must be in the box before ApplySettings, which selects the saved one and reads the
    // box back to see whether it was offered.
    frame->FillSearchModes(workbench.Options().mode);
    ApplySettings();
    BindCommands();

    // `activated` comes only from the user, and also when the same entry is picked again, so a
    // search can be repeated from the box while SelectSearchMode starts none. The kind is stored
    // first because the command reads it from the layout.
    connect(&frame->SearchModeBox(), &QComboBox::activated, this, [this] {
        layout.searchMode = static_cast<int>(frame->SelectedSearchMode());
        Bench().Table().Trigger(cmd::runOtherSearch);
    });
    connect(this, &CZarnmsDocument::ViewsUpdated, this, [this](const ViewUpdate& update) {
        if (update.hint == UpdateHint::ProgramMode)
            OnProgramMode();
    });

    OpenNewestSearch();
    // The saved row belongs to an earlier list, and the one opened now may be shorter.
    if (Hits().Groups().HasRow(layout.list.lastSelected))
        frame->HitListPane().SelectRow(layout.list.lastSelected);
}

CSeekerETC_Doc::~CSeekerETC_Doc() = default;

void CSeekerETC_Doc::BindCommands() {
    // The kind is read when the command runs, not when it is bound, so it follows each later
    // change of the mode.
    commands.Bind(cmd::runOtherSearch, [this] { OnSearch(static_cast<SearchKind>(layout.searchMode)); });
    for (const auto& [command, kind] : searchCommands)
        commands.Bind(command, [this, kind = kind] { OnSearch(kind); });
    commands.Bind(cmd::properties, [this] {
        if (EditProperties(layout, frame->RequestForProperties()))
            frame->ApplyProperties(true);
    });
}

HitListDocument::HitSettings CSeekerETC_Doc::Settings() {
    return {layout.replicates, layout.filter, false, layout.list, layout.plot, layout.text};
}

// The kind is noted before the user is asked, so it stays chosen even if the dialog is cancelled.
// In that case the earlier hits stay too.
void CSeekerETC_Doc::OnSearch(SearchKind kind) {
    layout.searchMode = static_cast<int>(kind);
    frame->SelectSearchMode(kind);
    if (const auto result = AskAndSearch(workbench, kind))
        TakeResult(*result);
}

void CSeekerETC_Doc::TakeResult(const CSearchResult& result) {
    UnreadRecords unread;
    {
        // The busy state and the wait cursor end with this block. The messages below wait for the
        // user, so they come after it, and `unread` is declared outside to last until then.
        const SharedState::Busy busy(workbench);
        const WaitCursor waiting;
        unread = list.Take(result);
        KeepHistory();
        Regroup();
        ShowNewHitList();
    }
    frame->HitListPane().currentWidget()->setFocus();
    unread.Tell(UnreadRecords::hits);
    WarnIfAllFilteredOut();
}

// Brings this window to the front before looking the number up, so the message that nothing was
// found appears with it too. A number that is found becomes a list of one hit, with no title.
void CSeekerETC_Doc::SearchByNumber(std::uint32_t number) {
    workbench.Routes().Activate(Id());
    if (const auto found = FindInEvaluationLibrary(Engine().Libraries(), static_cast<std::int32_t>(number)))
        TakeResult({.kind = SearchKind::Registry, .hits = {*found}});
    else
        ShowMessage(noHitsText);
}

void CSeekerETC_Doc::UpdateTitle() {
    frame->setWindowTitle(TitleOf(list));
}

QStringList CSeekerETC_Doc::HitListHeading() const {
    // The title names what was searched for, such as the formula, and counts the hits.
    return Hits().Search().kind == SearchKind::None ? QStringList() : QStringList(TitleOf(list));
}

void CSeekerETC_Doc::OnSelectItem(QWidget&, int row) {
    // A row whose spectrum cannot be read gives an empty one, so the pane does not go on showing
    // the spectrum of the row before.
    ShowSpectrum(Hits().GetHitSpectrum(row, {.tellDamage = true}).value_or(CSpectrum()));
}

// Shows the spectrum without adding it to the hits. If it cannot be read, the pane keeps what it
// shows and the result is false.
bool CSeekerETC_Doc::PasteSpectrum(const SpectrumLocator& locator) {
    const auto spectrum = ReadSpectrum(Engine(), locator, {.tellDamage = true});
    if (spectrum)
        ShowSpectrum(*spectrum);
    return spectrum.has_value();
}

void CSeekerETC_Doc::ShowSpectrum(const CSpectrum& spectrum) {
    // The pane was given the address of `hitSpectrum` in the constructor, so the new spectrum is
    // assigned in place and the pane only has to be refreshed.
    hitSpectrum = spectrum;
    frame->SpectrumPane().Refresh();
}

void CSeekerETC_Doc::ResetZoom(bool) {
    frame->SpectrumPane().ResetZoom();
}

void CSeekerETC_Doc::OnProgramMode() {
    const SearchKind before = frame->SelectedSearchMode();
    frame->FillSearchModes(workbench.Options().mode);
    // The stored kind follows only when refilling changed the shown entry. A stored
    // RegistryCompound, which the box does not list, thus outlasts a change of mode that leaves
    // the box as it was.
    if (frame->SelectedSearchMode() != before)
        layout.searchMode = static_cast<int>(frame->SelectedSearchMode());
}

void CSeekerETC_Doc::ReloadSettings() {
    layout.Read(workbench.UserProfile(), workbench.Options().mode);
    ApplySettings();
    ShowAsSet();
}

void CSeekerETC_Doc::ApplySettings() {
    frame->ApplyProperties(true);
    frame->ApplyLayout();
    const auto saved = static_cast<SearchKind>(layout.searchMode);
    frame->SelectSearchMode(saved);
    // A profile may name a search that the list leaves out: one that another program mode offers, or one that is no
    // search by property at all, such as the library search, which Search would run as nothing. Search then runs the
    // search that the list shows. The search by registry compound number, which no list offers, runs as named.
    if (saved != SearchKind::RegistryCompound && frame->SelectedSearchMode() != saved)
        layout.searchMode = static_cast<int>(frame->SelectedSearchMode());
}

// The frame's state and the row to select next time go into the layout first, because Write saves
// only what the layout holds by then.
void CSeekerETC_Doc::SaveSettings(Profile& profile) {
    frame->StoreLayout();
    layout.list.lastSelected = RowToReselect();
    layout.Write(profile);
}

}  // namespace zarnms
