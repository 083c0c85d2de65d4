#include "shell/views/drawn_view.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QSvgGenerator>
#include <QTextDocument>
#include <QToolTip>

#include "shell/commands/pane_command_ids.h"
#include "shell/printing/print_job.h"

namespace zarnms {

CZarnmsView::CZarnmsView(CZarnmsDocument& document)
    : DocumentView(*this, document), background(palette().color(QPalette::Base)) {
    // A new child sends this view an event, for which all members must be there.
    rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    setAttribute(Qt::WA_OpaquePaintEvent);

    const auto hasContent = [this] { return HasContent(); };
    // A copy has the size of the view, and a pane may have been pushed shut.
    const auto canCopy = [this, hasContent] { return hasContent() && !size().isEmpty(); };
    commands.Bind(cmd::copyPlotColor, [this] { CopyToClipboard(ColorMode::Color); }).EnabledWhen(canCopy);
    commands.Bind(cmd::copyPlotBlackAndWhite, [this] { CopyToClipboard(ColorMode::BlackAndWhite); })
        .EnabledWhen(canCopy);
    BindPrinting([this] { return MakePrintJob(); }, hasContent);
}

void CZarnmsView::SetLook(const QFont& font, const QColor& backgroundColor) {
    setFont(font);
    background = backgroundColor;
    update();
}

void CZarnmsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background);
    if (HasContent())
        DrawContent(painter, rect(), ColorMode::Color);
    else
        DrawEmptyHint(painter, rect(), background);
}

std::unique_ptr<CPrintJob> CZarnmsView::MakePrintJob() {
    return std::make_unique<DrawingPrintJob>(
        [this](QPainter& painter, const QRect& area) { DrawContent(painter, area, ColorMode::BlackAndWhite); });
}

void CZarnmsView::DrawCopy(QPaintDevice& device, const QRect& area, ColorMode colors) {
    QPainter painter(&device);
    painter.setFont(font());
    painter.fillRect(area, colors == ColorMode::Color ? background : Qt::white);
    DrawContent(painter, area, colors);
}

void CZarnmsView::CopyToClipboard(ColorMode colors) {
    const QRect area({0, 0}, CopySize());
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setResolution(logicalDpiY());
    generator.setSize(area.size());
    generator.setViewBox(area);
    DrawCopy(generator, area, colors);

    // Finer than the screen, so that the picture is still sharp in a printed report.
    constexpr int bitmapScale = 2;
    QImage bitmap(area.size() * bitmapScale, QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(bitmapScale);
    DrawCopy(bitmap, area, colors);

    auto* data = new QMimeData;
    data->setData("image/svg+xml", svg.data());
    data->setImageData(colors == ColorMode::Color ? bitmap : bitmap.convertToFormat(QImage::Format_Grayscale8));
    QGuiApplication::clipboard()->setMimeData(data);
}

void CZarnmsView::TrackDragRect(const QPoint& start, std::function<void(const QRect&)> onRelease) {
    dragStart = start;
    onDragRelease = std::move(onRelease);
    rubberBand->setGeometry(QRect(start, QSize()));
    rubberBand->show();
    // So that a move without the button comes here too, once the button was released out of this view's sight.
    trackedBeforeDrag = hasMouseTracking();
    setMouseTracking(true);
}

std::function<void(const QRect&)> CZarnmsView::EndDrag() {
    rubberBand->hide();
    setMouseTracking(trackedBeforeDrag);
    return std::exchange(onDragRelease, {});
}

bool CZarnmsView::TrackDrag(const QEvent& event) {
    const auto dragged = [&] {
        const QPoint end = static_cast<const QMouseEvent&>(event).position().toPoint();
        return QRectF(dragStart, end).normalized().toRect();
    };
    switch (event.type()) {
        case QEvent::MouseMove:
            // The button was released where this view could not see it, outside the window.
            if (!static_cast<const QMouseEvent&>(event).buttons().testFlag(Qt::LeftButton)) {
                EndDrag();
                return false;
            }
            rubberBand->setGeometry(dragged());
            return true;
        case QEvent::MouseButtonRelease: EndDrag()(dragged()); return true;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress: EndDrag(); return true;
        // A dialog or another window has taken the mouse, and the release will not come here.
        case QEvent::WindowDeactivate:
        case QEvent::Hide: EndDrag(); return false;
        default: return false;
    }
}

bool CZarnmsView::event(QEvent* event) {
    if (onDragRelease && TrackDrag(*event))
        return true;
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);

    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipAt(help->pos());
    QToolTip::showText(help->globalPos(), text.isEmpty() ? text : Qt::convertFromPlainText(text), this);
    return true;
}

}  // namespace zarnms
