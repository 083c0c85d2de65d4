#pragma once

#include "deconv/ui/panes/chromatogram_drawing.h"
#include "shell/views/drawn_view.h"

namespace zarnms {

class CDravoDoc;

/// The results over retention time. A click selects a row, a drag zooms in, and a double click zooms out.
class CDravoView final : public CZarnmsView {
    Q_OBJECT

public:
    explicit CDravoView(CDravoDoc& results);

    /// Follows the document's settings.
    void ApplyProperties();

    /// What is on the screen.
    const ChromatogramDrawing& Drawing() const { return drawing; }

    void DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) override;
    bool HasContent() const override;
    std::unique_ptr<CPrintJob> MakePrintJob() override;

private:
    void OnThemeChanged() override { ApplyProperties(); }
    QString ToolTipAt(const QPoint& position) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    CDravoDoc& results;
    ChromatogramDrawing drawing;
};

}  // namespace zarnms
