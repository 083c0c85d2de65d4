/*
 * Shows the name index as a text list and as a grid of structures, both working on the document's
 * one selection model. The list gets its text through the model, while the grid asks the index for
 * a row, and the engine for its molecule, each time it draws a cell.
 */
#include "search/names/name_views.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include "search/names/names_document.h"
#include "shell/commands/pane_command_ids.h"

namespace zarnms {

CIncrementalView::CIncrementalView(CSeekerINCR_Doc& document) : IncrItemView(document) {
    // Has to precede setSelectionModel: setting a model gives the view a new selection model, and
    // Qt refuses one that belongs to a different model.
    setModel(document.Selection().model());
    setSelectionModel(&document.Selection());
    setFrameShape(NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    // The scroll bar then counts names instead of pixels, as the arithmetic of the tabs expects.
    setVerticalScrollMode(ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    FitRowsToFont();
    // The scroll bar has to span the new index at once, for a name is looked up next.
    connect(model(), &QAbstractItemModel::modelReset, this, &QTableView::doItemsLayout);
}

void CIncrementalView::FitRowsToFont() {
    constexpr int rowPadding = 3;
    // A font 15 pixels high gives rows of 18. The tabs divide the height of the viewport by this
    // size to learn how many names fit.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + rowPadding);
}

void CIncrementalView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowsToFont();
}

void CIncrementalView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (model()->rowCount() == 0) {
        QPainter painter(viewport());
        DrawEmptyHint(painter, viewport()->rect());
    }
}

CIncrementalStructsView::CIncrementalStructsView(CSeekerINCR_Doc& document)
    : CStructListView(document), names(document) {
    ShareRows(document.Selection());
    // Each of these would take in the whole library.
    for (const Command command : {cmd::selectAll, cmd::print, cmd::printPreview})
        commands.Bind(command, {}).EnabledWhen([] { return false; });
}

void CIncrementalStructsView::DrawCell(QPainter& painter, int item, const QRect& rect, ColorMode mode) {
    const auto row = names.Names().Row(item);
    if (!row)
        return;
    // If the molecule cannot be read, an empty one stands in, and the cell is still drawn with its
    // name.
    const auto structure = ReadTypeAheadMolecule(names.Engine(), row->number).value_or(TypeAheadMolecule());
    DrawCaptionedStructure(painter, rect, mode, row->name, {.molecule = structure.molecule}, structure.formula);
}

QString CIncrementalStructsView::GetToolTipText(int item) const {
    const auto row = names.Names().Row(item);
    return row ? row->name : QString();
}

DocumentView::Locators CIncrementalStructsView::DraggedSpectra() const {
    // The selection can run ahead of the spectrum while a key repeats, so the current row is
    // selected in the document before its active spectrum is taken.
    names.SelectRow(CurrentItem());
    const CSpectrum& spectrum = *names.GetActiveSpectrum();
    return spectrum->IsEmpty() ? Locators() : Locators{spectrum->locator};
}

void CIncrementalStructsView::mousePressEvent(QMouseEvent* event) {
    // One name at a time: Ctrl and Shift add none.
    event->setModifiers({});
    CStructListView::mousePressEvent(event);
}

void CIncrementalStructsView::wheelEvent(QWheelEvent* event) {
    CStructListView::wheelEvent(event);
    // Announces the scrolling as the user's, as a list does.
    verticalScrollBar()->triggerAction(QScrollBar::SliderMove);
}

}  // namespace zarnms
