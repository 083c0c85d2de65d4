/*
 * Shows the rows of a shared selection model as a scrollable grid of captioned structures. The
 * view holds no items: count, current item and selection come from the model given to `ShareRows`,
 * and the value of the scroll bar is the first item shown. The grid size is worked out anew from
 * viewport, font and structure size whenever it is needed, and painting, hit testing and scrolling
 * all rely on it. Mouse and keys change the shared selection, whose signals lead back to scrolling
 * and repainting. Printing uses the same cell drawing with a grid of its own.
 */
#include "display/grid/struct_list_view.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "common/view/any_view_prop.h"
#include "drawing/painting.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/printing/print_job.h"

namespace zarnms {
namespace {

constexpr int cellMargin = 3;
constexpr int structureMargin = 8;

/// The font and the colours of any kind of record.
struct Look final : CAnyViewProp {
    // Copies just the common part of a derived record, so the view can keep it without knowing the
    // kind.
    explicit Look(const CAnyViewProp& record) : CAnyViewProp(record) {}
};

/// Cells are counted row by row, and share the area without a gap.
QRect CellOf(const QRect& area, CStructListView::GridSize grid, int cell) {
    const int row = cell / grid.columns;
    const int column = cell % grid.columns;
    // Each edge is computed from the whole width, so rounding errors do not add up: 100 pixels in
    // 3 columns give the edges 0, 33, 66 and 100.
    const auto x = [&](int edge) { return area.x() + area.width() * edge / grid.columns; };
    const auto y = [&](int edge) { return area.y() + area.height() * edge / grid.rows; };
    return {x(column), y(row), x(column + 1) - x(column), y(row + 1) - y(row)};
}

}  // namespace

// `OnBeginPrinting` fixes the grid and the page count that `OnPrint` relies on, so it has to run
// first. The view must outlive the job, which reads items and draws cells through it.
class CStructListView::PrintJob final : public CPrintJob {
public:
    explicit PrintJob(CStructListView& view) : view(view) {}

private:
    int OnBeginPrinting(QPainter& painter, const QRect& area) override {
        grid = view.GridSizeFor(area.size(), painter.device()->logicalDpiX(), painter.fontMetrics().height(), true);
        // Rounded up: 25 items at 12 a page give 36 / 12 = 3 pages, the last with one item.
        return pageCount = (view.ItemCount() + grid.Cells() - 1) / grid.Cells();
    }

    void OnPrint(QPainter& painter, const QRect& area, int page) override {
        const int first = page * grid.Cells();
        const int margin = qRound(cellMargin * PixelSize(painter));
        DrawPageNumber(painter, area, page, pageCount);
        for (int cell = 0; cell < std::min(grid.Cells(), view.ItemCount() - first); ++cell) {
            const PainterScope scope(painter);
            const QRect rect = CellOf(area, grid, cell);
            painter.setPen(QPen(Qt::lightGray, ThinLineWidth(painter)));
            painter.drawRect(rect);
            painter.setPen(Qt::black);
            view.DrawCell(painter, first + cell, Inset(rect, margin), ColorMode::BlackAndWhite);
        }
    }

    CStructListView& view;
    GridSize grid;
    int pageCount = 0;
};

CStructListView::CStructListView(CZarnmsDocument& document) : DocumentView(*this, document) {
    setFrameShape(NoFrame);
    // A bar that came and went would change the width of the viewport, and with it the number of
    // columns.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &CStructListView::OnScrollAction);
    UpdateScrollRange();

    const auto hasItems = [this] { return ItemCount() > 0; };
    commands.Bind(cmd::selectAll, [this] { Select(0, ItemCount() - 1, QItemSelectionModel::ClearAndSelect); })
        .EnabledWhen(hasItems);
    BindPrinting([this] { return MakePrintJob(); }, hasItems);
}

// The selection model must stay alive while the view uses it. Rows that come or go change the
// scroll range; changed data or selection need only a repaint.
void CStructListView::ShareRows(QItemSelectionModel& shared) {
    selection = &shared;
    const QAbstractItemModel* model = shared.model();
    const auto repaint = [this] { viewport()->update(); };
    connect(model, &QAbstractItemModel::modelReset, this, &CStructListView::UpdateScrollRange);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CStructListView::UpdateScrollRange);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CStructListView::UpdateScrollRange);
    connect(model, &QAbstractItemModel::dataChanged, this, repaint);
    connect(&shared, &QItemSelectionModel::selectionChanged, this, repaint);
    connect(&shared, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // The anchor also follows a current row that was set in another view, so that a Shift
        // click here extends from there.
        anchor = current;
        EnsureVisible(current.row());
        viewport()->update();
    });
    UpdateScrollRange();
}

int CStructListView::ItemCount() const {
    return selection ? selection->model()->rowCount() : 0;
}

int CStructListView::CurrentItem() const {
    return selection ? selection->currentIndex().row() : noItem;
}

std::unique_ptr<CPrintJob> CStructListView::MakePrintJob() {
    auto job = std::make_unique<PrintJob>(*this);
    job->SetHeading(Heading());
    return job;
}

void CStructListView::SetLook(const CAnyViewProp& properties, int size) {
    structureSize = size;
    look = std::make_shared<Look>(properties);
    setFont(ToQFont(properties.font));
    // The qualified call runs this class's version even if a derived class overrides it.
    CStructListView::OnThemeChanged();
    UpdateScrollRange();
}

void CStructListView::OnThemeChanged() {
    // Starts from the stored record, which is not themed, so that one theme is never applied on
    // top of another.
    if (look)
        colors = Themed(Look(*look)).colors;
    viewport()->update();
}

QColor CStructListView::Color(ColorId id) const {
    return ToQColor(FindColor(colors, id));
}

// Finds how many cells fit, at least one row and one column, since callers divide by these. At 96
// dpi, size 0 and a line height of 16, `edge` is 96. An area of 1000 by 600 then gives a least
// width of 78, the root of 6000 rounded up, so the width stays 96: 10 columns, and 600 / (96 + 32)
// = 4 rows. On large areas the least width takes over and widens the cells.
CStructListView::GridSize CStructListView::GridSizeFor(const QSize& area, int dotsPerInch, int lineHeight,
                                                       bool printing) const {
    constexpr double printEnlargement = 1.2;
    constexpr double mostCells = 100;
    constexpr int captionLines = 2;

    const int edge = std::max(dotsPerInch * (100 + structureSize) / 100, 1);
    const double leastWidth = std::sqrt(std::max(1.0 * area.width() * area.height(), 0.0) / mostCells);
    const int width =
        std::max(printing ? static_cast<int>(printEnlargement * edge) : edge, static_cast<int>(std::ceil(leastWidth)));
    return {std::max(area.height() / (edge + captionLines * lineHeight), 1), std::max(area.width() / width, 1)};
}

CStructListView::GridSize CStructListView::GetGridSize() const {
    return GridSizeFor(viewport()->size(), logicalDpiX(), fontMetrics().height(), false);
}

QRect CStructListView::GetCellRect(int item) const {
    const GridSize grid = GetGridSize();
    const int cell = item - TopItem();
    return cell >= 0 && cell < grid.Cells() ? CellOf(viewport()->rect(), grid, cell) : QRect();
}

int CStructListView::HitTest(const QPoint& point) const {
    const GridSize grid = GetGridSize();
    for (int cell = 0; cell < std::min(grid.Cells(), ItemCount() - TopItem()); ++cell) {
        if (CellOf(viewport()->rect(), grid, cell).contains(point))
            return TopItem() + cell;
    }
    return noItem;
}

// The bar counts items, not lines, so dragging the thumb can put any item at the top and shift the
// others out of their columns.
int CStructListView::TopItem() const {
    return verticalScrollBar()->value();
}

void CStructListView::SetTopItem(int item) {
    verticalScrollBar()->setValue(item);
}

void CStructListView::EnsureVisible(int item) {
    // Scrolls as little as possible: the top may lie between the value that puts the item into the
    // last cell and the item itself. With 12 cells and the top at 0, item 20 moves the top to 9. A
    // negative item, as from an invalid index, changes nothing.
    if (item >= 0)
        SetTopItem(std::clamp(TopItem(), item - GetGridSize().Cells() + 1, item));
}

// Has to run after each change of item count, viewport size, font or structure size, as range and
// steps depend on all of them.
void CStructListView::UpdateScrollRange() {
    const GridSize grid = GetGridSize();
    QScrollBar& bar = *verticalScrollBar();
    // At the end the last line of cells still holds an item.
    bar.setRange(0, ItemCount() > grid.Cells() ? ItemCount() - (grid.rows - 1) * grid.columns - 1 : 0);
    bar.setSingleStep(grid.columns);
    bar.setPageStep(grid.Cells());
    bar.setEnabled(bar.maximum() > 0);
    viewport()->update();
}

/// By whole lines, so that items stay in their columns, and no further than to bring the last item into view.
int CStructListView::TopAfterScrolling(int lines) const {
    const GridSize grid = GetGridSize();
    const int itemsBelow = std::max(ItemCount() - TopItem() - grid.Cells(), 0);
    // Rounded up, so that a last line that is partly filled counts. With 21 items in 3 lines of 4
    // and the top at 0, 9 items are below, which makes 3 lines.
    const int linesBelow = (itemsBelow + grid.columns - 1) / grid.columns;
    // Negative `lines` scroll up and pass `min` unchanged; from item 2 a line up would give -2 in
    // 4 columns, and becomes 0.
    return std::max(TopItem() + std::min(lines, linesBelow) * grid.columns, 0);
}

// Qt emits `actionTriggered` after moving the slider but before changing the value. `TopItem()` is
// therefore still the old top, and the position set here replaces the one that Qt chose.
void CStructListView::OnScrollAction(int action) {
    if (action == QScrollBar::SliderSingleStepAdd)
        verticalScrollBar()->setSliderPosition(TopAfterScrolling(1));
    else if (action == QScrollBar::SliderPageStepAdd)
        verticalScrollBar()->setSliderPosition(TopAfterScrolling(GetGridSize().rows));
    else if (action == QScrollBar::SliderPageStepSub) {
        // After the thumb left the items out of their columns, a page up keeps them where they are in their lines.
        const GridSize grid = GetGridSize();
        // From top 9 with 3 lines of 4, only 2 whole lines lie above, so the top becomes 9 - 8 = 1
        // and not 0.
        verticalScrollBar()->setSliderPosition(TopItem() -
                                               grid.columns * std::min(grid.rows, TopItem() / grid.columns));
    }
}

void CStructListView::wheelEvent(QWheelEvent* event) {
    if (const int lines = wheel.Take(*event))
        SetTopItem(TopAfterScrolling(lines));
}

void CStructListView::resizeEvent(QResizeEvent*) {
    UpdateScrollRange();
}

bool CStructListView::IsSelected(int item) const {
    return selection->isSelected(selection->model()->index(item, 0));
}

void CStructListView::Select(int first, int last, QItemSelectionModel::SelectionFlags how) {
    const QAbstractItemModel& model = *selection->model();
    // Column 0 stands for the item; `Rows` extends the selection to all columns, so that other
    // views of the model get whole rows.
    selection->select({model.index(first, 0), model.index(last, 0)}, how | QItemSelectionModel::Rows);
}

void CStructListView::SetCurrentItem(int item) {
    selection->setCurrentIndex(selection->model()->index(item, 0), QItemSelectionModel::NoUpdate);
}

// Anchor and scrolling are set here too, because `currentChanged` is not emitted when the item is
// already the current one.
void CStructListView::SelectOnly(int item) {
    Select(item, item, QItemSelectionModel::ClearAndSelect);
    anchor = selection->model()->index(item, 0);
    EnsureVisible(item);
    SetCurrentItem(item);
}

void CStructListView::keyPressEvent(QKeyEvent* event) {
    const int current = CurrentItem();
    const GridSize grid = GetGridSize();
    const auto move = [&](int step) {
        // Steps beyond either end stop at the first or last item: with 10 items in 4 columns, Down
        // from item 8 goes to 9. At the end itself nothing happens, so a selection of several
        // items survives.
        const int target = std::clamp(current + step, 0, ItemCount() - 1);
        if (target != current)
            SelectOnly(target);
    };
    if (current == noItem) {
        event->ignore();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Space: Select(current, current, QItemSelectionModel::Toggle); break;
        case Qt::Key_Left: move(-1); break;
        case Qt::Key_Right: move(1); break;
        case Qt::Key_Up: move(-grid.columns); break;
        case Qt::Key_Down: move(grid.columns); break;
        case Qt::Key_PageUp: move(-grid.Cells()); break;
        case Qt::Key_PageDown: move(grid.Cells()); break;
        case Qt::Key_Home: move(-ItemCount()); break;
        case Qt::Key_End: move(ItemCount()); break;
        default: event->ignore();
    }
}

void CStructListView::mousePressEvent(QMouseEvent* event) {
    const int item = HitTest(event->pos());
    if (item == noItem)
        return;
    if (event->button() != Qt::LeftButton) {
        // The context menu is about what lies under the pointer.
        if (!IsSelected(item))
            SelectOnly(item);
        return;
    }

    pressedAt = event->pos();
    if (event->modifiers() & Qt::ControlModifier) {
        Select(item, item, QItemSelectionModel::Toggle);
        anchor = selection->model()->index(item, 0);
    } else if ((event->modifiers() & Qt::ShiftModifier) && anchor.isValid()) {
        // `SetCurrentItem` moves the anchor through `currentChanged`, hence the copy that is put
        // back. After an anchor at 3 and a Shift click on 7, one on 5 then selects 3 to 5 instead
        // of 5 to 7.
        const QPersistentModelIndex from = anchor;
        Select(std::min(from.row(), item), std::max(from.row(), item), QItemSelectionModel::ClearAndSelect);
        SetCurrentItem(item);
        anchor = from;
    } else if (IsSelected(item)) {
        // Reducing the selection to this item waits for the release, so that a drag can still take
        // all selected items.
        itemToSelectOnRelease = item;
        SetCurrentItem(item);
    } else {
        SelectOnly(item);
    }
}

void CStructListView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt || !(event->buttons() & Qt::LeftButton) ||
        (event->pos() - *pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag starts, so that no further move begins a second one and no later
    // release reduces the selection.
    pressedAt.reset();
    itemToSelectOnRelease = noItem;
    DragSpectra(DraggedSpectra());
}

void CStructListView::mouseReleaseEvent(QMouseEvent*) {
    pressedAt.reset();
    // The rows may have changed since the press, so the item is checked against the count again.
    if (const int item = std::exchange(itemToSelectOnRelease, noItem); item != noItem && item < ItemCount())
        SelectOnly(item);
}

void CStructListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (const int item = HitTest(event->pos()); item != noItem && event->button() == Qt::LeftButton)
        emit DoubleClicked(item);
}

bool CStructListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int item = HitTest(help->pos());
    const QString text = item == noItem ? QString() : GetToolTipText(item);
    // The conversion keeps characters such as < from being read as markup. An empty text hides the
    // tip, and the cell's rectangle makes it vanish when the pointer leaves the cell.
    QToolTip::showText(help->globalPos(), text.isEmpty() ? text : Qt::convertFromPlainText(text), viewport(),
                       GetCellRect(item));
    return true;
}

void CStructListView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Color(ColorId::Background));
    if (ItemCount() == 0)
        DrawEmptyHint(painter, viewport()->rect(), Color(ColorId::Background));

    const GridSize grid = GetGridSize();
    for (int cell = 0; cell < std::min(grid.Cells(), ItemCount() - TopItem()); ++cell) {
        const QRect rect = CellOf(viewport()->rect(), grid, cell);
        if (!rect.intersects(event->rect()))
            continue;
        const PainterScope scope(painter);
        painter.setClipRect(rect);
        painter.setFont(font());
        DrawMarks(painter, TopItem() + cell, rect);
        DrawCell(painter, TopItem() + cell, Inset(rect, cellMargin), ColorMode::Color);
    }
}

void CStructListView::DrawMarks(QPainter& painter, int item, const QRect& cell) const {
    constexpr float faint = 0.12F;
    const PainterScope scope(painter);
    const QColor highlight =
        LegibleOn(Color(ColorId::Background), palette().color(QPalette::Active, QPalette::Highlight));
    // Leaves the outermost pixels to the dotted frame of the current item. In a cell 100 pixels
    // wide the solid lines lie at 0-based pixels 1 and 98, the dotted ones at 0 and 99.
    const QRect frame = cell.adjusted(1, 1, -2, -2);
    const bool selected = IsSelected(item);

    painter.setPen(selected ? highlight : Translucent(Color(ColorId::Bonds), faint));
    painter.setBrush(selected ? QBrush(Translucent(highlight, faint)) : QBrush());
    painter.drawRect(frame);
    if (item == CurrentItem()) {
        painter.setPen(QPen(Color(ColorId::Bonds), 1, Qt::DotLine));
        painter.setBrush({});
        painter.drawRect(frame.adjusted(-1, -1, 1, 1));
    }
}

void CStructListView::DrawCaptionedStructure(QPainter& painter, const QRect& rect, ColorMode mode,
                                             const QString& caption, const CaptionedMolecule& structure,
                                             const QString& formula) const {
    const auto color = [&](ColorId id) { return mode == ColorMode::Color ? Color(id) : QColor(Qt::black); };
    const int captionHeight = DrawStructureCaption(painter, rect, color(ColorId::CompoundName), caption);
    const QRect rest = Inset(rect.adjusted(0, captionHeight, 0, 0), qRound(structureMargin * PixelSize(painter)));
    if (rest.isEmpty())
        return;
    const StructureColors structureColors{color(ColorId::Bonds), color(ColorId::Atoms)};
    if (structure.caption.isEmpty())
        DrawStructure(painter, rest, structure.molecule, structureColors, formula);
    else
        DrawStructureWithCaption(painter, rest, structure, structureColors, formula);
}

// Breaks a text without line breaks of its own in two at most: the layout makes only the first
// line, and all the rest becomes the second. Each line is then elided to the width. The metrics
// use the device, so that widths are right on paper too.
QStringList CaptionLines(const QString& text, const QFont& font, QPaintDevice* device, int width) {
    QStringList lines = text.split("\r\n");
    const QFontMetrics metrics(font, device);
    if (lines.size() == 1 && metrics.horizontalAdvance(text) > width) {
        QTextLayout layout(text, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(width);
        layout.endLayout();
        if (const int length = first.textLength(); length > 0 && length < text.size())
            lines = QStringList{text.left(length).trimmed(), text.mid(length)};
    }
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return lines;
}

int DrawStructureCaption(QPainter& painter, const QRect& cell, const QColor& color, const QString& text) {
    if (text.isEmpty())
        return 0;
    const PainterScope scope(painter);
    const QFontMetrics metrics = painter.fontMetrics();
    const int width = cell.width() - (IsPrinting(painter) ? metrics.averageCharWidth() : 0);
    painter.setPen(color);

    int height = 0;
    for (const QString& line : CaptionLines(text, painter.font(), painter.device(), width)) {
        if (height >= cell.height())
            break;
        painter.drawText(cell.adjusted(0, height, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
        // The result never exceeds the cell: at height 40 and 16 a line, the third line starts at
        // 32 and the height ends at 40, not 48. `DrawCaptionedStructure` then finds no room left
        // and draws no structure.
        height = std::min(height + metrics.height(), cell.height());
    }
    return height;
}

}  // namespace zarnms
