/*
 * Shows the chromatogram of the results document and turns mouse actions into calls on that
 * document. Each paint on the screen stores the resulting drawing, and tooltips, clicks and drags
 * are resolved against it, in the pixels the user sees. Zoom and focus are kept in the document,
 * not here, and the next paint reads them from there.
 */
#include "deconv/ui/panes/chromatogram_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "deconv/ui/results_document.h"
#include "display/views/plot_support.h"
#include "drawing/view_style.h"
#include "shell/commands/chromatogram_command_ids.h"
#include "shell/commands/options_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {

CDravoView::CDravoView(CDravoDoc& results) : CZarnmsView(results), results(results) {
    results.BindRowCommands(commands, {});
    SetContextMenu({SearchRowsItem(), Renamed(cmd::searchOptions, "Library &Search Options"), CDravoDoc::SendRowsMenu(),
                    Separator(), cmd::showAll, cmd::undoZoom, cmd::redoZoom, Separator(), cmd::print, cmd::printPreview,
                    Separator(), cmd::properties});
    ApplyProperties();
}

void CDravoView::ApplyProperties() {
    const CDravoViewProp look = Themed(results.Settings().views.chromatogram);
    SetLook(ToQFont(look.font), ToQColor(look.Color(ColorId::Background)));
    SetEmptyHint(results.LoadedRun() ? results.Table().WhyNoRows()
                                     : "Choose one of the Analyze commands of the File menu to identify the compounds "
                                       "of a run, or reopen earlier results there.");
}

bool CDravoView::HasContent() const {
    return results.Table().CountRows() > 0;
}

void CDravoView::DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) {
    ChromatogramDrawing drawn = ChromatogramDrawing::Draw(
        painter, rect, {results.Table(), results.Settings(), results.Ranges(), results.GetFocusedRow()}, colors);
    // A print goes to another device, and its positions would mislead the mouse, so only a drawing
    // made on this widget is kept.
    if (painter.device() == this) {
        drawing = std::move(drawn);
        ShowZoomCursor(*this, results.Ranges().zoomed);
    }
}

std::unique_ptr<CPrintJob> CDravoView::MakePrintJob() {
    // The job calls back into this view when it draws, so the view must still exist then.
    auto job = MakePlotPrintJob(
        [this](QPainter& painter, const QRect& area) { DrawContent(painter, area, ColorMode::BlackAndWhite); });
    job->SetHeading(Heading());
    return job;
}

QString CDravoView::ToolTipAt(const QPoint& position) const {
    // The drawing is as old as the last paint, so a marker may be found although the table has
    // been emptied since. HasContent() guards the lookup against that.
    const auto row = drawing.RowAt(position);
    return row && HasContent() ? results.Table().GetCellText(*row, ResultColumn::Name, false) : QString();
}

void CDravoView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !HasContent())
        return;
    // The start is captured by value, because the event is gone by the time the button is
    // released. A drag too small to zoom counts as a click on the marker where it began.
    TrackDragRect(event->pos(), [this, start = event->pos()](const QRect& dragged) {
        if (const auto window = drawing.ZoomTo(dragged))
            results.ZoomTo(*window);
        else if (const auto row = drawing.RowAt(start))
            results.FocusRow(*row);
    });
}

void CDravoView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && results.Ranges().zoomed)
        results.ShowFullRanges();
}

}  // namespace zarnms
