/*
 * Draws the comparison list a page of rows at a time and turns keys, wheel, clicks, drags and
 * commands into calls on the document, which holds the list and its focused row. The view keeps no
 * focus of its own: the document's ListChanged signal leads to UpdateScrollBar, which reads the
 * rows again and repaints. DrawPage leaves behind the peak hot spots and the focused row's plot
 * rectangle, so tool tips and zoom drags refer to the last paint. A zoom made here changes this
 * view's range first and is then announced to the other views.
 */
#include "display/compare/compare_list_view.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "display/compare/compare_document.h"
#include "display/model/zoom.h"
#include "drawing/painting.h"
#include "drawing/plot/spectrum_drawing.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/view_command_ids.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {
namespace {

/// Between the edge of a row and its content, with room for the frame of the focused one.
constexpr QMargins rowPadding{0, 3, 0, 2};
/// A legend's tip ends here: one line of a comment thousands of characters long would run far past the screen.
constexpr qsizetype longestLegendTip = 259;

}  // namespace

CCompareListView::CCompareListView(CCompareDoc& document)
    : CZarnmsView(document), comparison(document), scrollBar(new QScrollBar(Qt::Vertical, this)) {
    scrollBar->setRange(0, 0);
    scrollBar->setCursor(Qt::ArrowCursor);
    scrollBar->setAutoFillBackground(true);
    // The bar's value is the focused row, not the top of the page, so scrolling moves the focus
    // and the page follows it.
    connect(scrollBar, &QScrollBar::valueChanged, &document, &CCompareDoc::FocusRow);
    connect(&document, &CCompareDoc::ListChanged, this, &CCompareListView::UpdateScrollBar);

    BindCommands();
    AcceptSpectra([this](const Locators& dropped) { comparison.AddFromTransferList(dropped, 0, false); });
    // The filter sees drag events before the view's own handlers, so a drag that began here
    // reorders the list instead of adding its spectrum again.
    installEventFilter(this);

    // Compare List stays in it, greyed: the list is where it would send to.
    MenuItem sendTo = SendToMenu();
    InsertAfter(sendTo.items, cmd::sendToSpecList, {cmd::sendToTop});
    SetContextMenu({cmd::zoomOut,
                    cmd::neutralLossDisplay,
                    cmd::setAnchors,
                    cmd::comparePane,
                    Separator(),
                    cmd::searchSelected,
                    cmd::searchSelectedStructures,
                    sendTo,
                    Separator(),
                    cmd::cut,
                    cmd::copy,
                    cmd::paste,
                    cmd::clearAll,
                    Separator(),
                    CopyPlotMenu(),
                    cmd::copyStructure,
                    cmd::findName,
                    Separator(),
                    cmd::print,
                    cmd::printPreview,
                    Separator(),
                    cmd::properties});
    SetEmptyHint("Right-click a spectrum in any window and choose Send To > Compare List, or paste spectra here.");
}

void CCompareListView::BindCommands() {
    // An empty list has the focused row -1, which must not be used as an index, so an empty
    // spectrum stands in.
    const auto focused = [this] { return HasContent() ? comparison.Spectra()[comparison.FocusedRow()] : CSpectrum(); };
    const auto hasContent = [this] { return HasContent(); };
    const auto cut = [this, focused] {
        // The locator has to be taken before the row is removed, since the focus then passes to
        // another spectrum.
        Bench().CopyList() = {focused()->locator};
        comparison.RemoveSpectra(comparison.FocusedRow(), 1);
    };
    const auto paste = [this] {
        // The exchange empties the copy list, so a second paste needs a new copy. The spectra go
        // in before the focused row; in an empty list the position is -1, which appends.
        comparison.AddFromTransferList(std::exchange(Bench().CopyList(), {}), comparison.FocusedRow(), false);
    };
    BindSpectrumCommands(commands, comparison, {focused, {}, {}});
    commands.Bind(cmd::sendToCompare, [] {}).EnabledWhen([] { return false; });
    commands.Bind(cmd::cut, cut).EnabledWhen(hasContent);
    // Erasing is the same as cutting, so an erased spectrum can be pasted back until the copy list
    // is filled anew.
    commands.Bind(cmd::erase, cut).EnabledWhen(hasContent);
    commands.Bind(cmd::paste, paste).EnabledWhen([this] { return !Bench().CopyList().empty(); });
    commands.Bind(cmd::clearAll, [this] { comparison.RemoveAll(); }).EnabledWhen(hasContent);
    commands.Bind(cmd::zoomOut, [this] { comparison.ResetZoom(true); }).EnabledWhen([this] {
        return HasContent() && range.zoomed;
    });
}

void CCompareListView::ApplySettings(const CCompareListProp& properties) {
    settings = properties;
    OnThemeChanged();
    UpdateScrollBar();
}

void CCompareListView::OnThemeChanged() {
    SetLook(settings);
}

void CCompareListView::SetPlotRange(const PlotRange& newRange) {
    range = newRange;
    ShowZoomCursor(*this, range.zoomed);
    update();
}

void CCompareListView::OnUpdate(const ViewUpdate& change) {
    PlotRange followed = range;
    if (change.hint == UpdateHint::Zoom)
        FollowZoom(followed, change.range, !comparison.IsIndependentZoom());
    // Runs for every hint: an update that is not a zoom keeps the range but still repaints.
    SetPlotRange(followed);
}

bool CCompareListView::HasContent() const {
    return comparison.FocusedRow() >= 0;
}

int CCompareListView::RowsOnPage() const {
    return comparison.List().RowsOnPage();
}

int CCompareListView::TopRow() const {
    return comparison.List().TopRow();
}

int CCompareListView::ScrollBarWidth() const {
    return scrollBar->sizeHint().width();
}

void CCompareListView::UpdateScrollBar() {
    // Without the blocker, setRange could clamp the old value and send it to FocusRow before the
    // focused row is read below. If the list shrinks from 10 to 5 spectra with the bar at 9, the
    // bar would jump to 4 and drag the focus there.
    const QSignalBlocker quiet(scrollBar);
    scrollBar->setRange(0, std::max(comparison.Count() - 1, 0));
    scrollBar->setPageStep(std::max(RowsOnPage(), 1));
    scrollBar->setValue(std::max(comparison.FocusedRow(), 0));
    update();
}

QRect CCompareListView::RowRect(int row) const {
    // Computes edges rather than one row height, so the rows fill the view without gaps: a height
    // of 100 with 3 rows gives the edges 0, 33, 66 and 100. It divides by RowsOnPage, so RowRect
    // may be called only while the page has rows.
    const auto edge = [this](int place) { return place * height() / RowsOnPage(); };
    const int place = row - TopRow();
    return {0, edge(place), width() - ScrollBarWidth(), edge(place + 1) - edge(place)};
}

int CCompareListView::RowFromPoint(const QPoint& point) const {
    for (int row = TopRow(); row < TopRow() + RowsOnPage(); ++row) {
        if (RowRect(row).contains(point))
            return row;
    }
    return -1;
}

Caption CCompareListView::CaptionOf(int row) const {
    return {.text = comparison.GetItemCaption(row), .wrap = settings.caption.wrap, .place = CaptionPlace::Top};
}

QRect CCompareListView::DrawItem(QPainter& painter, const QRect& rect, int row, ColorMode colors,
                                 PeakHotSpotList* spots) const {
    const CSpectrum& spectrum = comparison.Spectra()[row];
    const CPlotDisplaySettings& display = comparison.Layout().display;
    // A copy, because with neutral losses and the default anchor each row but the focused one
    // counts from its own nominal mass, and the shared range must not change.
    PlotRange own = range;
    // The focused spectrum keeps the reference mass that the zoom took from the hit anchor.
    if (display.neutralLoss && display.hitAnchor.useDefault && row != comparison.FocusedRow())
        own.referenceMass = spectrum.NominalMass();
    return DrawTitledSpectrum(painter, rect, spectrum, own, MakePlotStyle(settings, Bench().Options().dizu, colors),
                              CaptionOf(row), spots);
}

void CCompareListView::DrawPage(QPainter& painter) {
    hotSpots.clear();
    const QColor ground = ToQColor(Themed(settings).Color(ColorId::Background));
    const QColor focus = LegibleOn(ground, palette().color(QPalette::Active, QPalette::Highlight));
    const QColor divider = LegibleOn(ground, palette().color(QPalette::Mid));
    for (int row = TopRow(); row < TopRow() + RowsOnPage(); ++row) {
        const QRect rect = RowRect(row);
        PeakHotSpotList spots;
        const QRect drawn = DrawItem(painter, rect - rowPadding, row, ColorMode::Color, &spots);
        hotSpots.insert(hotSpots.end(), spots.begin(), spots.end());

        const PainterScope scope(painter);
        if (row == comparison.FocusedRow()) {
            // ZoomTo converts a drag into a range by this rectangle, so it must be the plot of the
            // focused row and no other.
            dataRect = drawn;
            painter.setPen(QPen(focus, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            // A pen 2 wide reaches 1 to each side of its line, so the inset keeps the frame within
            // the row: in a row 100 wide the line runs from 1 to 99 and the stroke covers 0 to
            // 100.
            painter.drawRect(rect.adjusted(1, 1, -1, -1));
        } else if (row > TopRow()) {
            painter.setPen(divider);
            painter.drawLine(rect.topLeft(), rect.topRight());
        }
    }
}

void CCompareListView::DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) {
    // Copies and printouts have another device. They pass no hot-spot list, so those of the page
    // on the screen stay valid.
    if (painter.device() == this)
        DrawPage(painter);
    else if (HasContent())
        DrawItem(painter, rect, comparison.FocusedRow(), colors, nullptr);
}

QSize CCompareListView::CopySize() const {
    // An empty list has no rows on its page, and the lower bound of 1 avoids a division by zero.
    return {width() - ScrollBarWidth(), height() / std::max(RowsOnPage(), 1)};
}

std::unique_ptr<CPrintJob> CCompareListView::MakePrintJob() {
    return MakePlotPrintJob(
        [this](QPainter& painter, const QRect& area) { DrawContent(painter, area, ColorMode::BlackAndWhite); });
}

QString CCompareListView::ToolTipAt(const QPoint& position) const {
    const int row = RowFromPoint(position);
    const QString peak = row < 0 ? QString() : HotSpotText(hotSpots, position);
    return peak.isEmpty() ? comparison.GetItemCaption(row).left(longestLegendTip) : peak;
}

void CCompareListView::resizeEvent(QResizeEvent*) {
    scrollBar->setGeometry(width() - ScrollBarWidth(), 0, ScrollBarWidth(), height());
}

void CCompareListView::keyPressEvent(QKeyEvent* event) {
    // The row asked for may lie past either end, such as -1 for Up on row 0; CompareList::Focus
    // clamps it.
    switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Right: comparison.FocusRow(comparison.FocusedRow() + 1); break;
        case Qt::Key_Up:
        case Qt::Key_Left: comparison.FocusRow(comparison.FocusedRow() - 1); break;
        case Qt::Key_PageDown: comparison.TurnPage(1); break;
        case Qt::Key_PageUp: comparison.TurnPage(-1); break;
        case Qt::Key_Home: comparison.FocusRow(0); break;
        case Qt::Key_End: comparison.FocusRow(comparison.Count() - 1); break;
        default: CZarnmsView::keyPressEvent(event);
    }
}

void CCompareListView::wheelEvent(QWheelEvent* event) {
    comparison.FocusRow(comparison.FocusedRow() + wheel.Take(*event));
}

void CCompareListView::mousePressEvent(QMouseEvent* event) {
    const int row = RowFromPoint(event->pos());
    if (row < 0)
        return;
    // Comes before the test of the button, so that a right-click also focuses its row and the
    // context menu's commands act on the spectrum under the pointer.
    comparison.FocusRow(row);
    if (event->button() != Qt::LeftButton)
        return;

    // A zoom refers to the row as it is drawn, and its range may just have changed.
    repaint();
    // Lays the caption out with the same padding and text as DrawItem, so the boundary lies where
    // it was painted. A press above it drags the spectrum, and one below it starts a zoom.
    const QRect plotPart = LayoutCaption(fontMetrics(), RowRect(row) - rowPadding, CaptionOf(row)).spectrumRect;
    if (event->pos().y() < plotPart.top())
        DragSpectra({comparison.Spectra()[row]->locator});
    else
        TrackDragRect(event->pos(), [this](const QRect& dragged) { ZoomTo(dragged); });
}

void CCompareListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && range.zoomed)
        comparison.ResetZoom(true);
}

void CCompareListView::ZoomTo(const QRect& dragged) {
    PlotRange zoomed = range;
    if (!zoomed.ZoomTo(dataRect, dragged, true))
        return;
    SetPlotRange(zoomed);
    // Passes itself along as the origin, having already taken the new range.
    comparison.UpdateAllViews({UpdateHint::Zoom, this, zoomed});
}

/// Takes the drags that began here, which other views refuse: they reorder the list.
bool CCompareListView::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->source() != this)
        return false;
    // Entering and moving must be accepted too, or Qt would deliver no drop.
    drop->acceptProposedAction();
    // The dragged spectrum is the focused one, because the press that began the drag focused its
    // row. A drop outside the rows moves nothing but is still consumed.
    if (const int target = RowFromPoint(drop->position().toPoint()); type == QEvent::Drop && target >= 0)
        comparison.MoveSpectrum(comparison.FocusedRow(), target);
    return true;
}

}  // namespace zarnms
