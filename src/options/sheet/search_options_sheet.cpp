/*
 * Builds and runs the options sheet for one kind of search. `DescribeSheet` turns the kind and
 * mode into a title, page makers and a button text, from which `CSpectSrchPropertySheet` creates
 * the pages over one shared `SheetData`. The settings in it are a copy that reaches the engine
 * only on confirmation, whereas library orders change in the engine itself and are put back on
 * cancelling.
 */
#include "options/sheet/search_options_sheet.h"

#include <QPushButton>

#include <algorithm>

#include "options/pages/other_search_pages.h"
#include "options/pages/pages.h"
#include "options/sheet/sheet_data.h"
#include "platform/messages.h"
#include "shell/dialogs/property_sheet.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

struct SheetDescription {
    QString title;
    std::vector<PropertyPage* (*)(SheetData&)> pages;
    /// Empty for the usual one.
    QString okText = {};
};

// Wraps a page's constructor, whose address cannot be taken, in a function that fits
// `SheetDescription::pages`.
template <typename Page>
PropertyPage* Make(SheetData& data) {
    return new Page(data);
}

// The order of insertion is the order of the pages, and the active page is remembered by index.
// The index of a page depends on the mode: the Libraries page is 1 in Ei mode, but 2 in the
// others, where the MS/MS page comes before it.
SheetDescription DescribeLibrarySearchSheet(ProgramMode mode) {
    SheetDescription sheet{"Library Search Options", {MakeSearchPage}};
    if (mode != ProgramMode::Ei)
        sheet.pages.push_back(MakeMsMsPage);
    sheet.pages.insert(sheet.pages.end(), {MakeLibrariesPage, MakeAutomationPage, MakeLimitsPage, MakeConstraintsPage});
    if (OffersEi(mode))
        sheet.pages.push_back(MakeRetentionIndexPage);
    return sheet;
}

std::optional<SheetDescription> DescribeSheet(SearchKind kind, ProgramMode mode) {
    using enum SearchKind;
    switch (kind) {
        case Spectrum: return DescribeLibrarySearchSheet(mode);
        // The Constraints page must stay at index 1 here and for the nominal mass and sequential
        // searches, because `SheetMemory` opens these three sheets on that index at first.
        case Formula: return {{"Formula Search", {Make<CSrchFormulaPropertyPage>, MakeConstraintsPage}, "Search"}};
        case NominalMass:
            return {{"MW (Nominal Mass) Search", {Make<CSrchMWPropertyPage>, MakeConstraintsPage}, "Search"}};
        case AnyPeaks:
            return {{"Any Peaks Search", {MakeAnyPeaksPage, MakeLibrariesPage, MakeConstraintsPage}, "Search"}};
        case Sequential: return {{"Sequential Search", {Make<CSrchSeqPropertyPage>, MakeConstraintsPage}, "Search"}};
        case ExactMass:
            return {
                {"Exact Mass Search", {Make<CSpectSrchExactMWPropertyPage>, MakeLibrariesPage, MakeConstraintsPage}}};
        case Precursor:
            return {
                {"Precursor Search", {Make<CSpectSrchPrecursorPropertyPage>, MakeLibrariesPage, MakeConstraintsPage}}};
        default: return std::nullopt;
    }
}

/// The main library, with which every search starts out, has no precursors; the tandem libraries take its place.
void ProposeTandemLibraries(CLibraryList& libraries) {
    const QStringList offered = libraries.GetNamesForSearchKind(SearchKind::Precursor);
    const QStringList chosen = libraries.SearchOrderNames(SearchKind::Precursor);
    // One offered library among the chosen ones is enough to leave the order alone. With B and C
    // offered, a choice of A becomes B, C, but a choice of A, B stays. When none is offered, the
    // old choice stays too.
    if (std::ranges::find_first_of(chosen, offered) == chosen.end() && !offered.isEmpty())
        libraries.SetSearchOrder(offered, SearchKind::Precursor);
}

class CSpectSrchPropertySheet final : public PropertySheet {
public:
    CSpectSrchPropertySheet(QWidget* parent, const SheetDescription& description, SheetData& data)
        : PropertySheet(parent, description.title), kind(data.kind) {
        for (const auto makePage : description.pages)
            AddPage(makePage(data));
        if (!description.okText.isEmpty())
            Buttons().button(QDialogButtonBox::Ok)->setText(description.okText);
        // The checks hold a reference to `data`, so it has to outlive the sheet;
        // `EditSearchOptions` declares it first.
        if (kind == SearchKind::AnyPeaks)
            fields.Check(nullptr, [this, &data] { return RequirePeaks(data.settings.anyPeaks); });
        if (kind == SearchKind::Formula)
            fields.Check(nullptr, [this, &data] { return RequireFormula(data.settings.other.formula); });
        // The pages must have been added by now. A kind with no remembered page gets 0 from the
        // map, the first page.
        SetActivePage(RememberedChoices().activePageByKind[kind]);
    }

    void accept() override {
        // Stored only on confirming, so a cancelled sheet does not change where the next one of
        // its kind opens.
        RememberedChoices().activePageByKind[kind] = ActivePage();
        PropertySheet::accept();
    }

private:
    /// Checked only at the end, so that the libraries can be chosen before the peaks.
    bool RequirePeaks(const CAnyPeaksOptions& options) {
        // Entries alone are not enough: a required count of 0 is refused as well. The user is then
        // taken to page 0, where the peaks are entered.
        if (!options.entries.empty() && options.peaksRequired > 0)
            return true;
        ShowMessageById(Message::NothingToSearch);
        SetActivePage(0);
        return false;
    }

    /// Checked only at the end as well, so that the pages can be visited before a formula is typed. Without one the
    /// search ran all the same, and said only "No hits found.".
    bool RequireFormula(const QString& formula) {
        if (!formula.isEmpty())
            return true;
        ShowMessageById(Message::InvalidFormula, formula);
        SetActivePage(0);
        return false;
    }

    SearchKind kind;
};

}  // namespace

bool EditSearchOptions(SharedState& workbench, SearchKind kind) {
    CSearchEngine& engine = workbench.Engine();
    const auto description = DescribeSheet(kind, OfferedMode(engine.Mode()));
    if (!description)
        return false;

    // Copied before the tandem libraries are proposed, so that cancelling undoes the proposal
    // together with the user's own changes.
    const CLibraryList librariesBefore = engine.Libraries();
    if (kind == SearchKind::Precursor)
        ProposeTandemLibraries(engine.Libraries());
    SheetData data{engine, kind};
    if (CSpectSrchPropertySheet(workbench.MainWindow(), *description, data).Run()) {
        // The library order needs no copying here, since the pickers have already changed it in
        // the engine.
        engine.Settings() = data.settings;
        return true;
    }
    engine.Libraries() = librariesBefore;
    // Otherwise `RecallFormula` would fill the next empty formula with the one from the cancelled
    // sheet. The history keeps its entries.
    if (kind == SearchKind::Formula)
        RememberedChoices().lastFormula.clear();
    return false;
}

}  // namespace zarnms
