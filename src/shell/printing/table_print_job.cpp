/*
 * Lays a table out in OnBeginPrinting and draws it page by page in OnPrint. Columns are measured
 * at full size, then fitted by tighter gaps, smaller type and a narrower last column, in that
 * order. Columns that still do not fit are split into bands, and the rows into runs; each run is
 * printed once for every band. OnPrint relies on the font, widths, bands and first rows that the
 * layout left, and each layout sets them afresh.
 */
#include "shell/printing/table_print_job.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

#include "drawing/painting.h"
#include "drawing/text/caption.h"

namespace zarnms {
namespace {

/// The last column names the row, and may claim this much of the page; it wraps, so it gives up width down to the
/// second share before a column is moved to pages of its own.
constexpr double nameShare = 0.25;
constexpr double narrowNameShare = 0.15;
// Type shrinks no further than this; beyond it, columns go to more bands.
constexpr double smallestType = 0.75;
/// What a wide table keeps of the gaps between its columns.
constexpr double tightGapShare = 0.5;
/// The titles and their rule.
constexpr int headLines = 2;

}  // namespace

int TablePrintJob::OnBeginPrinting(QPainter& painter, const QRect& area) {
    if (titles.isEmpty())
        return 0;
    MeasureColumns(painter);
    // The room for all columns but the last. On a width of 1000, a last column of 400 leaves 750,
    // and one of 100 leaves 900.
    double room = area.width() - std::min(widths.back(), nameShare * area.width());
    const auto needed = [this] { return std::accumulate(widths.begin(), widths.end() - 1, 0.0); };
    if (needed() > room) {
        // Each width includes one gap, so it loses what the gap loses. This must come before the
        // gap itself changes.
        for (double& width : widths)
            width -= gap * (1 - tightGapShare);
        gap *= tightGapShare;
    }
    // With a width of 1000, room 750 and 1100 needed, the smallest type takes 825, so room grows
    // to 825 and one band is enough. With 1200 needed it would take 900; room stops at 850 and the
    // columns are divided.
    if (needed() * smallestType > room)
        room = std::max(room, std::min(area.width() * (1 - narrowNameShare), needed() * smallestType));
    const double scale = needed() > room ? std::max(room / needed(), smallestType) : 1;

    font = ScaledFont(painter.font(), scale);
    gap *= scale;
    for (double& width : widths)
        width *= scale;
    // Half a gap of slack keeps columns scaled to fill the room exactly from being split by
    // rounding. The last column gets all that the widest band leaves.
    nameWidth = static_cast<int>(area.width() - DivideIntoBands(room + gap / 2));

    lineHeight = MetricsOn(painter, font).lineSpacing();
    DivideIntoPages(QFontMetrics(font, painter.device()), static_cast<int>(area.height() / lineHeight) - headLines);
    return PageCount();
}

// Every row must have a cell for each title.
void TablePrintJob::MeasureColumns(const QPainter& painter) {
    const QFontMetricsF metrics = MetricsOn(painter, painter.font());
    gap = metrics.horizontalAdvance("     ");
    widths.clear();
    for (qsizetype column = 0; column < titles.size(); ++column) {
        double width = metrics.horizontalAdvance(titles[column]);
        for (const QStringList& row : rows)
            width = std::max(width, metrics.horizontalAdvance(row[column]));
        widths.push_back(width + gap);
    }
}

double TablePrintJob::DivideIntoBands(double room) {
    bands.assign(1, {});
    // The caps here and below let any column fit beside the repeated first one.
    widths.front() = std::min(widths.front(), room / 2);
    double used = 0;
    double widest = 0;
    for (qsizetype column = 0; column + 1 < titles.size(); ++column) {
        if (column > 0)
            widths[column] = std::min(widths[column], room - widths.front());
        // With room 100 and widths 30, 40, 50 and 20, the third column would reach 120 and opens a
        // band with the first; the fourth brings that to exactly 100 and stays.
        if (column > 1 && used + widths[column] > room) {
            bands.push_back({0});
            used = widths.front();
        }
        bands.back().push_back(column);
        used += widths[column];
        widest = std::max(widest, used);
    }
    return widest;
}

void TablePrintJob::DivideIntoPages(const QFontMetrics& metrics, int linesPerPage) {
    firstRows.clear();
    qsizetype linesLeft = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const qsizetype lines = WrapTextToWidth(metrics, nameWidth, rows[row].back()).size();
        // A row is kept whole: if its wrapped last cell needs more lines than are left, it begins
        // a new page.
        if (lines > linesLeft) {
            firstRows.push_back(row);
            linesLeft = linesPerPage;
        }
        linesLeft -= lines;
    }
    // The closing entry ends the last run. Without rows it is the only one, which makes 0 pages.
    firstRows.push_back(rows.size());
}

int TablePrintJob::PageCount() const {
    return static_cast<int>((firstRows.size() - 1) * bands.size());
}

void TablePrintJob::OnPrint(QPainter& painter, const QRect& area, int page) {
    DrawPageNumber(painter, area, page, PageCount());
    painter.setFont(font);
    // The bands of one run follow each other: with 2 bands, page 5 shows band 1 of run 2.
    const Band& band = bands[page % bands.size()];
    const double rule = DrawRow(painter, area.topLeft(), band, titles) + lineHeight / 4;
    painter.setPen(QPen(Qt::black, ThinLineWidth(painter)));
    painter.drawLine(QLineF(area.left(), rule, area.right(), rule));

    const std::size_t run = page / bands.size();
    double top = rule + lineHeight / 4;
    for (std::size_t row = firstRows[run]; row < firstRows[run + 1]; ++row)
        top = DrawRow(painter, QPointF(area.left(), top), band, rows[row]);
}

double TablePrintJob::DrawRow(QPainter& painter, QPointF corner, const Band& band, const QStringList& cells) const {
    const QFontMetricsF metrics = MetricsOn(painter, font);
    const QPointF toBaseline(0, metrics.ascent());
    for (const qsizetype column : band) {
        // Smaller type is not narrower in exact proportion, so a text may reach into the gap before it.
        const QString text = metrics.elidedText(cells[column], Qt::ElideRight, widths[column] - gap / 2);
        // The corner moves to the column's right edge first, and the text is set back from there,
        // so it ends one gap before the next column.
        corner.rx() += widths[column];
        painter.drawText(corner + toBaseline - QPointF(gap + metrics.horizontalAdvance(text), 0), text);
    }
    // Wraps with the font that OnPrint has set, as DivideIntoPages did when it counted the lines.
    // These lines alone decide the row's height.
    for (const QString& line : WrapTextToWidth(painter.fontMetrics(), nameWidth, cells.back())) {
        painter.drawText(corner + toBaseline, line);
        corner.ry() += lineHeight;
    }
    return corner.y();
}

}  // namespace zarnms
