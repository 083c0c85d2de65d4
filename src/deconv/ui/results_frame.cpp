/*
 * Builds the window's panes in nested splitters and carries their layout and view settings between
 * the widgets and the settings object. The constructor wires everything and restores the stored
 * layout, and StoreLayout writes the current one back into the same settings. Splitters() pairs
 * each splitter with its stored fraction, so restoring and storing walk the same table. A change
 * of row reaches the panes through RedrawAllPanes, which reads the list's current row.
 */
#include "deconv/ui/results_frame.h"

#include <QVBoxLayout>

#include "deconv/ui/panes/chromatogram_view.h"
#include "deconv/ui/panes/filter_bar.h"
#include "deconv/ui/panes/result_list_view.h"
#include "deconv/ui/results_document.h"
#include "display/properties/edit_properties.h"
#include "display/results/result_tabs.h"
#include "display/views/struct_view.h"
#include "display/views/text_view.h"
#include "shell/commands/help_command_ids.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/dialogs/layout.h"
#include "shell/help.h"
#include "shell/windows/resized_splitter.h"

namespace zarnms {

// The splitters take the panes and each other as children, so the members must stay declared in
// the header with inner ones before outer ones: texts, right, top, bottom, outer.
CDravoFrame::CDravoFrame(CDravoDoc& document, DravoResultsSettings& settings, CSpectrum& component, CSpectrum& hit)
    : CZarnWorkSheet(document, "Chromatogram", {}),
      document(document),
      settings(settings),
      bar(new FilterBar(settings)),
      chromatogram(new CDravoView(document)),
      comparison(new CCompareResultTabsWnd(document)),
      componentText(new CSpectTextView(document)),
      hitText(new CSpectTextView(document)),
      list(new CDravoNamesView(document)),
      structure(new CStructView(document)),
      texts(new CResizedSplitter(Qt::Vertical, {componentText, hitText})),
      right(new CResizedSplitter(Qt::Horizontal, {comparison, texts})),
      top(new CResizedSplitter(Qt::Horizontal, {chromatogram, right})),
      bottom(new CResizedSplitter(Qt::Horizontal, {list, structure})),
      outer(new CResizedSplitter(Qt::Vertical, {top, bottom})) {
    layout()->addWidget(bar);
    SetPanes(outer, list);
    // The text panes are given their spectra only here; RedrawAllPanes merely has them update
    // their text.
    componentText->SetSpectrum(&component, false);
    hitText->SetSpectrum(&hit, false);
    comparison->SetEmptyHint("The spectrum of the selected row is compared with its library hit here.");
    componentText->SetEmptyHint("The spectrum of the selected row");
    ApplyLayout();
    // The pages and files of components would otherwise not say which run they are of.
    for (DocumentView* view : std::initializer_list<DocumentView*>{chromatogram, list})
        view->SetHeading([&document] { return document.RunHeading(); });

    connect(comparison, &CCompareResultTabsWnd::StepRequested, this, [this](int step) {
        // A step past either end is dropped, not wrapped: with 10 rows, +1 from row 9 gives 10 and
        // selects nothing.
        if (const int row = list->CurrentRow() + step; row >= 0 && row < list->RowCount())
            list->SelectOnly(row);
    });
    commands.Bind(cmd::defaultLayout, [this] { SetDefaultPaneFractions(); });
    commands.Bind(cmd::tipsEi, [this] { ShowHelp(window(), "tips-ei"); });
    commands.Bind(cmd::tipsTandem, [this] { ShowHelp(window(), "tips-tandem"); });
}

// The pointers lead into the settings themselves, so ApplyLayout reads through them and
// StoreLayout writes through them.
std::array<std::pair<CResizedSplitter*, double*>, 5> CDravoFrame::Splitters() const {
    return {{{outer, &settings.outerFraction},
             {top, &settings.topFraction},
             {right, &settings.rightFraction},
             {texts, &settings.textFraction},
             {bottom, &settings.resultFraction}}};
}

void CDravoFrame::SetDefaultPaneFractions() {
    // The comparison ends above the end of the list, and is wide enough for its four tabs on a screen 1366 pixels wide.
    constexpr double listShare = 0.75;
    constexpr double chromatogramShare = 0.4;
    for (CResizedSplitter* splitter : {outer, texts})
        splitter->SetDefaultFractions();
    top->SetPaneFractions({chromatogramShare});
    // This share is of what the chromatogram leaves, not of the whole width: (0.75 - 0.4) / (1 -
    // 0.4) is about 0.583, and 0.4 + 0.6 * 0.583 gives 0.75, the list's share below.
    right->SetPaneFractions({(listShare - chromatogramShare) / (1 - chromatogramShare)});
    bottom->SetPaneFractions({listShare});
}

void CDravoFrame::ApplyLayout() {
    list->SetColumnState(settings.columns);
    // Without a valid stored placement the saved fractions and tab are ignored too; only the
    // column state above is applied regardless.
    if (!settings.placement.valid) {
        SetDefaultPaneFractions();
        return;
    }
    comparison->setCurrentIndex(settings.compareTab);
    for (const auto& [splitter, fraction] : Splitters())
        splitter->SetPaneFractions({*fraction});
}

void CDravoFrame::StoreLayout() {
    StorePlacement(settings.placement);
    // Each splitter has two panes, so the first one's share is enough to restore both.
    for (const auto& [splitter, fraction] : Splitters())
        *fraction = splitter->GetPaneFractions().front();
    settings.compareTab = comparison->currentIndex();
    settings.columns = list->GetColumnState();
}

void CDravoFrame::ApplyViewSettings() {
    bar->ShowKind(document.Table().Kind());
    SetHelpTopic(document.Table().IsEi() ? "chromatogram" : "chromatogram-tandem");
    comparison->SetProperties(settings.views.compare);
    list->ApplyProperties();
    chromatogram->ApplyProperties();
    componentText->SetProperties(settings.views.text);
    hitText->SetProperties(settings.views.text);
    structure->SetProperties(settings.views.structure);
}

void CDravoFrame::RedrawAllPanes() {
    // No row at the current index gives null, and the hints then say what the panes are for
    // instead of that the row lacks a hit or structure.
    const ResultRow* row = document.Table().Row(list->CurrentRow());
    hitText->SetEmptyHint(row ? "No library hit" : "Its library hit");
    structure->SetEmptyHint(row ? "No structure" : "The structure of the library hit");
    comparison->Refresh();
    chromatogram->update();
    structure->update();
    componentText->UpdateText();
    hitText->UpdateText();
}

ChromatogramPage CDravoFrame::PageOf(const QWidget* view) const {
    if (view == chromatogram)
        return ChromatogramPage::Chromatogram;
    if (view == structure)
        return ChromatogramPage::Structure;
    if (texts->isAncestorOf(view))
        return ChromatogramPage::Text;
    // The list is the fallback, so a widget in none of the tested panes, or null, also yields
    // ResultList.
    return comparison->isAncestorOf(view) ? ChromatogramPage::Compare : ChromatogramPage::ResultList;
}

}  // namespace zarnms
