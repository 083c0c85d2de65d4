/*
 * Small stateless helpers for views that plot spectra: they compose a caption, find the peak label
 * under the pointer, switch the zoom cursor and wrap a drawing as a print job.
 */
#include "display/views/plot_support.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "common/engine_client/spectrum_texts.h"
#include "common/view/plot_view_props.h"
#include "shell/icons.h"

namespace zarnms {

QString CaptionTextOf(const CLibraryList& libraries, const SearchSettings& settings, const CSpectrum& spectrum,
                      const CaptionOptions& options, bool withName) {
    return FormatSpectrumHeader(libraries, settings, spectrum,
                                {.name = withName ? HeaderParts::Name::WithGreekLetters : HeaderParts::Name::None,
                                 .nominalMass = options.molecularWeight,
                                 .numbers = options.casNumber,
                                 .formula = options.formula});
}

QString HotSpotText(const PeakHotSpotList& hotSpots, const QPoint& position) {
    const auto distance = [&](const PeakHotSpot& spot) { return std::abs(spot.rect.center().x() - position.x()); };
    const PeakHotSpot* nearest = nullptr;
    for (const PeakHotSpot& spot : hotSpots) {
        // Only the horizontal distance counts. With sticks at 100 and 110 a pointer at 104 picks
        // the first, 4 against 6. At 105 the earlier spot in the list stays, so the taller peak
        // wins a tie only if it is listed first.
        if (spot.rect.contains(position) && (nearest == nullptr || distance(spot) < distance(*nearest)))
            nearest = &spot;
    }
    return nearest == nullptr ? QString() : nearest->text;
}

void ShowZoomCursor(QWidget& view, bool zoomed) {
    constexpr int edge = 24;
    constexpr int lensCentre = 10;
    // Qt keeps this attribute while a widget has a cursor of its own, so it serves as the memory
    // of the last call and spares rebuilding the pixmap.
    if (zoomed == view.testAttribute(Qt::WA_SetCursor))
        return;
    if (zoomed)
        view.setCursor(QCursor(Icon("zoom-out").pixmap(edge), lensCentre, lensCentre));
    else
        view.unsetCursor();
}

std::unique_ptr<CPrintJob> MakePlotPrintJob(DrawingPrintJob::Drawing draw) {
    return std::make_unique<DrawingPrintJob>([draw = std::move(draw)](QPainter& painter, QRect page) {
        // A page of 2000 by 3000 becomes 2000 by 1500, with its top edge kept.
        if (page.width() < page.height())
            page.setHeight(page.height() / 2);
        draw(painter, page);
    });
}

}  // namespace zarnms
