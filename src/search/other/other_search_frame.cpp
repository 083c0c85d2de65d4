/*
 * Sets up the toolbar of the other-search window and its two combo boxes, one for the kind of
 * search and one for the history. The kinds come from a fixed table, filtered by program mode, and
 * each entry carries its kind as item data. Selecting and reading go by that data and not by the
 * row, so leaving an entry out does not shift the meaning of the others. The mode box is empty
 * until FillSearchModes runs.
 */
#include "search/other/other_search_frame.h"

#include <QComboBox>

#include "display/views/spectrum_tabs.h"
#include "search/hits/hit_list_document.h"
#include "search/hits/hit_list_pane.h"
#include "shell/commands/search_command_ids.h"
#include "shell/commands/view_command_ids.h"

namespace zarnms {
namespace {

constexpr std::pair<SearchKind, const char*> searchModes[] = {
    {SearchKind::NominalMass, "MW (Nominal Mass)"},
    {SearchKind::ExactMass, "Exact Mass"},
    {SearchKind::Precursor, "MS/MS Precursor m/z"},
    {SearchKind::Formula, "Formula"},
    {SearchKind::AnyPeaks, "Any Peaks"},
    {SearchKind::Sequential, "Sequential Method"},
    {SearchKind::Cas, "CAS Number"},
    {SearchKind::Registry, "ZARN Number"},
    {SearchKind::Id, "ID Number"},
};

/// A search of the list that the program mode leaves out: EI spectra have no precursor.
bool IsWithheld(SearchKind kind, ProgramMode mode) {
    return kind == SearchKind::Precursor && mode == ProgramMode::Ei;
}

}  // namespace

CSeekerETC_Frame::CSeekerETC_Frame(HitListDocument& document, ListWindowLayout& layout)
    : CListWindowFrame(document, "Other Search", "other-search", layout, new CSeekerListsTabsWnd(document)) {
    constexpr int modeCharacters = 20;
    AddTools({cmd::runOtherSearch});
    modes = &AddComboBox("Select search mode", modeCharacters);
    AddTools({Separator()});
    history = &AddComboBox("History list", HitListDocument::historyCharacters);
    AddTools({cmd::clearHistory, cmd::replicates, cmd::viewSearchOptions, cmd::hitListFilter});
    SpectrumPane().SetEmptyHint(HitListDocument::noHitHint);
}

CSeekerListsTabsWnd& CSeekerETC_Frame::HitListPane() const {
    // The constructor hands the base class a CSeekerListsTabsWnd as its list pane, which is what
    // makes this cast valid. A change of pane type there must be matched here.
    return static_cast<CSeekerListsTabsWnd&>(*listPane);
}

void CSeekerETC_Frame::FillSearchModes(ProgramMode mode) {
    // Read before the box is cleared, since clearing drops the current entry.
    const SearchKind chosen = SelectedSearchMode();
    modes->clear();
    for (const auto& [kind, text] : searchModes) {
        if (!IsWithheld(kind, mode))
            modes->addItem(text, static_cast<int>(kind));
    }
    // If the mode withholds the kind, as Ei does Precursor, nothing is found and the box stays on
    // the entry that Qt picked while it was being filled.
    SelectSearchMode(chosen);
}

void CSeekerETC_Frame::SelectSearchMode(SearchKind kind) {
    if (const int line = modes->findData(static_cast<int>(kind)); line >= 0)
        modes->setCurrentIndex(line);
}

SearchKind CSeekerETC_Frame::SelectedSearchMode() const {
    return static_cast<SearchKind>(modes->currentData().toInt());
}

}  // namespace zarnms
