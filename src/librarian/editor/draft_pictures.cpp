/*
 * Makes the widgets that draw a draft's structure and its spectrum. Both are a Picture, a framed
 * panel that calls a stored drawing function on every paint event, and the functions read the
 * draft at that moment. Nothing here watches the draft, so whoever changes it has to ask the
 * widgets to repaint.
 */
#include "librarian/editor/draft_pictures.h"

#include <QFrame>

#include <functional>

#include "drawing/plot/spectrum_drawing.h"
#include "librarian/editor/model/spectrum_draft.h"

namespace zarnms {
namespace {

/// Large enough for a structure or a spectrum to be recognised beside the editor's fields.
constexpr QSize smallestPicture(200, 130);

class Picture : public QFrame {
public:
    using Drawing = std::function<void(QPainter&, const QRect&)>;

    explicit Picture(Drawing draw) : draw(std::move(draw)) {
        setFrameShape(StyledPanel);
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
        setMinimumSize(smallestPicture);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // The frame is painted first, and the drawing is then given only the rectangle inside it.
        QFrame::paintEvent(event);
        QPainter painter(this);
        draw(painter, contentsRect());
    }

private:
    Drawing draw;
};

}  // namespace

LabelOptions DraftLabels(const CSpectrum& spectrum) {
    return {.mz = true, .name = spectrum.PrecursorMz() != 0, .value = spectrum->comment.contains("Mods=")};
}

QWidget* StructurePicture(const SpectrumDraft& draft) {
    // The draft is captured by reference and must outlive the widget, which is returned without a
    // parent for the caller to place.
    return new Picture([&draft](QPainter& painter, const QRect& rect) {
        DrawStructureInControl(painter, rect, draft.record.molecule, draft.record.formula, true);
    });
}

QWidget* SpectrumPicture(const SpectrumDraft& draft, const DizuOptions& dizu) {
    // Both the draft and the options are held by reference, so a change to either shows at the
    // next paint.
    return new Picture([&draft, &dizu](QPainter& painter, const QRect& rect) {
        if (!draft.record.HasPeaks())
            return painter.drawText(rect, Qt::AlignCenter, "Type an m/z and an abundance, then press Enter.");
        const auto spectrum = draft.Converted();
        // A draft that cannot be converted leaves the empty panel.
        if (!spectrum)
            return;
        constexpr int margin = 6;
        constexpr int points = 8;
        const CSpectPlotViewProp settings;
        PlotStyle style = MakePlotStyle(settings, dizu, ColorMode::Color);
        style.showStructure = false;
        style.labelOptions = DraftLabels(*spectrum);
        painter.fillRect(rect, style.background);
        painter.setFont(SansFont(points));
        DrawSpectrum(painter, rect.adjusted(margin, margin, -margin, -margin), *spectrum, GetPlotRange(*spectrum),
                     style);
    });
}

}  // namespace zarnms
