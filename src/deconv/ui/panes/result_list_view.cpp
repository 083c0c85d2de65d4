/*
 * Shows the filtered rows of the document's result table as a sortable list. It holds no rows of
 * its own: texts, order and columns are asked of the document by row number and by column code,
 * which is a ResultColumn cast to int. ApplyProperties sets the look and the columns and has to
 * follow a change of the settings or of the kind of results. ShowFilteredRows has to follow a
 * change of the visible rows, since it sets the row count.
 */
#include "deconv/ui/panes/result_list_view.h"

#include <QHeaderView>

#include "deconv/ui/results_document.h"
#include "display/properties/edit_properties.h"
#include "drawing/view_style.h"
#include "shell/commands/chromatogram_command_ids.h"
#include "shell/commands/options_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {
namespace {

/// The usual length of the cells that are longer than their titles.
int UsualDigits(ResultColumn column) {
    switch (column) {
        case ResultColumn::HybridDeltaFormula:
        case ResultColumn::PrecursorType:
        case ResultColumn::Library: return 11;
        case ResultColumn::HybridName: return 20;
        case ResultColumn::PrecursorMz:
        case ResultColumn::HybridDeltaMass: return 8;
        case ResultColumn::RetentionTime: return 7;
        default: return 4;
    }
}

}  // namespace

CDravoNamesView::CDravoNamesView(CDravoDoc& results) : CRowListView(results), results(results) {
    KeepNameInSight();
    // Runs when a command asks for the spectra, and so sees the selection of that moment. Inside
    // it this->results names the member, because the constructor's parameter of the same name
    // hides it and is not captured.
    const auto selected = [this] {
        Locators spectra;
        for (const int row : SelectedRows())
            spectra.push_back(this->results.Table().GetRowSpectrum(row)->locator);
        return spectra;
    };
    results.BindRowCommands(commands, {.selected = selected, .any = [this] { return HasSelection(); }});
    SetContextMenu({SearchRowsItem(), Renamed(cmd::searchOptions, "Library &Search Options"), CDravoDoc::SendRowsMenu(),
                    Separator(), Renamed(cmd::copyRows, "Copy Selected Hits to Clipboard"),
                    Renamed(cmd::exportRows, "Export Selected Hits to Text File"), Separator(), cmd::showSelected,
                    cmd::showAll, Separator(), cmd::print, cmd::printPreview, Separator(), cmd::properties});
}

ResultColumnOffer CDravoNamesView::OfferedColumns() const {
    const DeconvResultTable& table = results.Table();
    // The last flag is set unless RiMode() is WithCalibration; ApplyProperties hands it on to
    // IsColumnShown.
    ResultColumnOffer offer{table.Kind(), {}, table.RiMode() != EiAnalysis::WithCalibration};
    for (const ResultColumn column : table.GetColumnIds())
        offer.columns.push_back(static_cast<int>(column));
    return offer;
}

void CDravoNamesView::ApplyProperties() {
    OnThemeChanged();
    ResultColumnOffer offer = OfferedColumns();
    // Name stays whatever the settings say, so that rows can still be told apart when the other
    // columns are switched off.
    std::erase_if(offer.columns, [&](int code) {
        return ResultColumn{code} != ResultColumn::Name &&
               !results.Settings().views.resultList.IsColumnShown(code, offer.kind, offer.leaveOut);
    });
    SetColumns(std::move(offer.columns));
}

void CDravoNamesView::OnThemeChanged() {
    const CDravoResViewProp look = Themed(results.Settings().views.resultList);
    SetLook(ToQFont(look.font), ToQColor(look.Color(ColorId::ListBackground)), ToQColor(look.Color(ColorId::ListText)));
}

void CDravoNamesView::ShowFilteredRows() {
    const DeconvResultTable& table = results.Table();
    // Read before SetRowCount and put back after it, so that a new row count does not cost the
    // list its sort mark. In natural order no column is marked.
    const bool sorted = header()->isSortIndicatorShown() && table.SortColumn() != ResultColumn::Natural;
    SetRowCount(table.CountVisible());
    header()->setSortIndicatorShown(sorted);
    // CountRows includes the hidden rows, so a positive count behind an empty list means that
    // filters or zoom are the cause.
    SetEmptyHint(table.CountRows() > 0 ? "The filters above, or the zoom of the chromatogram, hide every row."
                 : results.LoadedRun() ? table.WhyNoRows()
                                       : "The compounds of an analysed run are listed here.");
}

QString CDravoNamesView::GetColumnTitle(int code) const {
    // Qualified, because the plain name would find this member instead of the free function.
    return zarnms::GetColumnTitle(ResultColumn{code});
}

QString CDravoNamesView::GetCellText(int row, int code) const {
    return results.Table().GetCellText(row, ResultColumn{code}, results.GroupView());
}

std::optional<CRowListView::Sorted> CDravoNamesView::SortByColumn(int code, int currentRow) {
    const auto row = results.SortByColumn(ResultColumn{code}, currentRow);
    // The direction is read after the sort, which may have turned it.
    return row ? std::optional(Sorted{results.Table().IsSortDescending(), *row}) : std::nullopt;
}

int CDravoNamesView::DefaultWidth(int code) const {
    constexpr int padding = 12;
    const ResultColumn column{code};
    const bool holdsFormulas = column == ResultColumn::Formula || column == ResultColumn::HybridFormula;
    // A width in digits: a retention time takes 7, so with digits 8 pixels wide it gets 7 * 8 + 12
    // = 68 pixels.
    const int cells =
        holdsFormulas ? FormulaWidth() : UsualDigits(column) * fontMetrics().horizontalAdvance('0') + padding;
    return std::max(CRowListView::DefaultWidth(code), cells);
}

}  // namespace zarnms
