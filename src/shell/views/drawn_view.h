#pragma once

#include <QWidget>

#include <functional>

#include "drawing/view_style.h"
#include "shell/views/document_view.h"

class QRubberBand;

namespace zarnms {

/// A view that draws itself. One operation, `DrawContent`, serves the screen, the clipboard and the printer.
/// Print and Copy Plot are bound, and enabled while the view has content.
class CZarnmsView : public QWidget, public DocumentView {
    Q_OBJECT

public:
    /// The painter comes with the view's font, or on paper with the print font.
    virtual void DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) = 0;

    /// Without content the view shows its hint.
    virtual bool HasContent() const = 0;

    /// As SVG and as a bitmap, of `CopySize`.
    void CopyToClipboard(ColorMode colors);

    virtual std::unique_ptr<CPrintJob> MakePrintJob();

    QSize minimumSizeHint() const override { return {40, 30}; }

protected:
    explicit CZarnmsView(CZarnmsDocument& document);

    /// Takes the font and the background of a view-property record.
    void SetLook(const QFont& font, const QColor& background);
    /// Takes them from the record itself, the background as it shows on the desktop's theme.
    template <typename Prop>
    void SetLook(const Prop& settings) {
        SetLook(ToQFont(settings.font), ToQColor(Themed(settings).Color(ColorId::Background)));
    }

    /// The size of the picture that Copy Plot makes: the view's own, unless the view shows more than it copies.
    virtual QSize CopySize() const { return size(); }

    /// The text for the pointer at that place, as plain text; empty for none.
    virtual QString ToolTipAt(const QPoint& /*position*/) const { return {}; }

    /// Shows a rubber band from `start` while the left button is held, and reports its rectangle when the button is
    /// released. A key or another button ends it without a report, and so does the loss of the mouse: a button
    /// released outside the window, a dialog or another window taking over, or the view hidden.
    void TrackDragRect(const QPoint& start, std::function<void(const QRect&)> onRelease);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool TrackDrag(const QEvent& event);
    /// Hides the rubber band, and gives what the release would have done.
    std::function<void(const QRect&)> EndDrag();
    void DrawCopy(QPaintDevice& device, const QRect& area, ColorMode colors);

    QColor background;
    QRubberBand* rubberBand;
    QPoint dragStart;
    std::function<void(const QRect&)> onDragRelease;
    bool trackedBeforeDrag = false;
};

}  // namespace zarnms
