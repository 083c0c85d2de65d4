#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

#include "deconv/model/chromatogram_zoom.h"

class QPainter;

namespace zarnms {

enum class ColorMode;

/// In the order in which markers are drawn: each kind covers those before it.
enum class MarkerKind { Plain, Highlighted, InSource, Hybrid, Focused };

/// Of a visible row that does not have the focus.
MarkerKind MarkerKindOf(const DeconvResultTable& table, const DravoResultsSettings& settings, int index);

/// A chromatogram as it was drawn: the total ion current as a line and a marker for each visible row.
class ChromatogramDrawing {
public:
    struct Content {
        const DeconvResultTable& table;
        const DravoResultsSettings& settings;
        const ChromatogramRanges& ranges;
        int focusedRow = -1;
    };

    struct Marker {
        int row = 0;
        QPointF centre;
        MarkerKind kind = MarkerKind::Plain;
    };

    /// In pixels.
    static constexpr int markerRadius = 5;

    static ChromatogramDrawing Draw(QPainter& painter, const QRect& rect, const Content& content, ColorMode colors);

    /// In the order of their rows. A row outside the axes has none.
    const std::vector<Marker>& Markers() const { return markers; }

    /// The row of the nearest marker under the point; of several equally near, the first.
    [[nodiscard]] std::optional<int> RowAt(const QPointF& point) const;

    /// The ranges within a dragged rectangle. Nothing for a mere click, a drag outside the plot, or too short a time.
    std::optional<ChromatogramRanges> ZoomTo(const QRectF& dragged) const;

private:
    ChromatogramRanges ranges;
    QRectF dataRect;
    std::vector<Marker> markers;
};

}  // namespace zarnms
