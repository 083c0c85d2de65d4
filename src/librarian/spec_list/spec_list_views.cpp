/*
 * Shows the Spec List as a table of names and as a grid of structures. Both views look their cells
 * up in the shared list by row number, and a row that the list no longer has comes out blank.
 * Spectra dropped on either view are added to the shared list and not to the view. Both ask the
 * document for the chosen columns, so that a caption in the grid has the number and the source
 * just when the table is to show them.
 */
#include "librarian/spec_list/spec_list_views.h"

#include <algorithm>

#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/structure_access.h"
#include "common/text/names.h"
#include "common/view/hit_columns.h"
#include "shell/shared_state.h"
#include "shell/wait_cursor.h"

namespace zarnms {
namespace {

QString GetSourceText(const CLibraryList& libraries, const SpectrumLocator& locator, const CHitsViewProp& properties) {
    return properties.shortLibraryName ? libraries.GetSourceCode(locator) : libraries.GetSourceName(locator);
}

/// Null for a row that the list has lost and of whose loss the view has yet to hear.
const SpecListEntry* EntryAt(const SharedState& workbench, int row) {
    // The pointer leads to the list's own entry, so it must not be kept across a change of the
    // list.
    return row >= 0 && row < workbench.SpecList()->GetCount() ? &workbench.SpecList()->GetAt(row) : nullptr;
}

}  // namespace

CNamesView::CNamesView(CZarnmsDocument& document) : CHitsSpecListNamesView(document) {
    KeepNameInSight();
    AcceptSpectra([this](const Locators& spectra) { Bench().SpecList().AddToSpecList(spectra, true); });
}

void CNamesView::InsertColumns() {
    const std::vector<int> chosen = Document().GetListColumns(ColumnSet::SpecList);
    std::vector<int> codes;
    // The number of codes found so far is the next position to ask for: with two found, it asks
    // for position 2, the third column. Only `None` ends the loop, so `SortModeForColumn` has to
    // return it past the last chosen column.
    for (SpecListColumn column; (column = SortModeForColumn(std::ssize(codes), chosen)) != SpecListColumn::None;)
        codes.push_back(static_cast<int>(column));
    SetColumns(std::move(codes));
}

CNamesView::Locators CNamesView::SelectedSpectra() const {
    Locators spectra;
    // These rows are looked up without the check in `EntryAt`, so they must still be in the list
    // when this is called.
    for (const int row : SelectedRows())
        spectra.push_back(Bench().SpecList()->GetAt(row).locator);
    return spectra;
}

QString CNamesView::GetColumnTitle(int code) const {
    if (SpecListColumn{code} == SpecListColumn::Source)
        return Properties().shortLibraryName ? "Src." : "Source";
    // The code is passed on as a `HitColumn`, so the two enumerations have to agree on the values
    // of the columns that end up here.
    return GetUsualColumnTitle(HitColumn{code});
}

QString CNamesView::GetCellText(int row, int code) const {
    const SpecListEntry* entry = EntryAt(Bench(), row);
    // A missing entry is turned into the column `None`, so that the cases below can use `entry`
    // without a check of their own.
    switch (entry ? SpecListColumn{code} : SpecListColumn::None) {
        case SpecListColumn::Number: return QString::number(Bench().SpecList()->GetListNumber(row));
        case SpecListColumn::Source: return GetSourceText(Bench().Engine().Libraries(), entry->locator, Properties());
        case SpecListColumn::Name: return DecodeGreekLetters(entry->name);
        // An unknown mass stays blank, as the text pane's "N/A" says, rather than reading as 0.
        case SpecListColumn::NominalMass:
            return entry->nominalMass > 0 ? QString::number(entry->nominalMass) : QString();
        case SpecListColumn::Formula: return entry->formula;
        case SpecListColumn::None: break;
    }
    return {};
}

int CNamesView::DefaultWidth(int code) const {
    // Widths are measured on runs of zeros in the view's own font, so that they follow its size.
    // The number column has room for seven digits, or for its title if that is wider.
    const auto widthOf = [this](const char* sample) { return fontMetrics().horizontalAdvance(sample); };
    const int byTitle = CRowListView::DefaultWidth(code);
    switch (SpecListColumn{code}) {
        case SpecListColumn::Number: return std::max(byTitle, widthOf("0000000"));
        case SpecListColumn::Source: return Properties().shortLibraryName ? byTitle : widthOf("0000000000");
        case SpecListColumn::Formula: return std::max(byTitle, FormulaWidth());
        // Stretched over the rest of the pane, which a wide default would make scroll sideways, and keeps the formulas
        // before the names that the default order gives them in a window of the usual size.
        case SpecListColumn::Name: return widthOf("000000000000");
        default: return byTitle;
    }
}

std::optional<CNamesView::Sorted> CNamesView::SortByColumn(int code, int currentRow) {
    const WaitCursor waiting;
    // Sorts the shared list itself, so the new order is not this view's alone. The direction and
    // the current row are those that the list reports, and an empty result is passed on as none.
    const auto sorted = Bench().SpecList().Sort(SpecListColumn{code}, currentRow);
    return sorted ? std::optional(Sorted{sorted->descending, sorted->current}) : std::nullopt;
}

// The grid keeps a reference to the names list and asks it for the selection at each drag, so that
// list must live as long as the grid is used.
CSpecListStructsView::CSpecListStructsView(const CNamesView& names)
    : CHitsSpecListStructsView(names.Document()), names(names) {
    AcceptSpectra([this](const Locators& spectra) { Bench().SpecList().AddToSpecList(spectra, true); });
}

QString CSpecListStructsView::GetCaption(int item) const {
    const SpecListEntry* entry = EntryAt(Bench(), item);
    if (!entry)
        return {};
    const std::vector<int> chosen = Document().GetListColumns(ColumnSet::SpecList);
    const auto shows = [&](SpecListColumn column) { return std::ranges::count(chosen, static_cast<int>(column)) > 0; };

    // With both columns chosen, number 12 from a source "mylib" gives "12 (mylib) Toluene"; with
    // neither, the caption is just "Toluene".
    QString caption;
    if (shows(SpecListColumn::Number))
        caption += QString::number(Bench().SpecList()->GetListNumber(item)) + ' ';
    if (shows(SpecListColumn::Source))
        caption += '(' + GetSourceText(Bench().Engine().Libraries(), entry->locator, Properties()) + ") ";
    return caption + DecodeGreekLetters(entry->name);
}

void CSpecListStructsView::DrawCell(QPainter& painter, int item, const QRect& rect, ColorMode colors) {
    const SpecListEntry* entry = EntryAt(Bench(), item);
    if (!entry)
        return;
    // A copy, so that the entry in the list stays as it is. A held spectrum is read whole for each
    // drawing of its cell, and one that cannot be read is replaced by a default spectrum, so that
    // the caption and the formula are still drawn.
    SpectrumLocator structure = entry->structureLocator;
    // A held spectrum may have its structure only as a SMILES.
    const CMolecule molecule = entry->locator.IsHeld()
                                   ? ReadSpectrum(Bench().Engine(), entry->locator).value_or(CSpectrum())->molecule
                                   : LoadMolecule(Bench().Engine().Libraries(), entry->structureNumber, structure);
    // `structureOnly` empties the caption, but the formula is handed over all the same.
    DrawCaptionedStructure(painter, rect, colors, Properties().structureOnly ? QString() : GetCaption(item), {molecule},
                           entry->formula);
}

}  // namespace zarnms
