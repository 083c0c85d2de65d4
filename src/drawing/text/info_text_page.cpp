/*
 * Paints the plain lines of a `CInfoTextWriter`, one page for each call. `DrawInfoTextPage` cuts
 * the page into cells of one line height, and `DrawLine` chooses by the marker in a line whether
 * it draws a retention index, a formula, a row of peaks or plain text. The column widths have to
 * be measured in the painter's font.
 */
#include "drawing/text/info_text_page.h"

#include <algorithm>

#include "drawing/text/formula_drawing.h"

namespace zarnms {
namespace {

constexpr int lineFlags = Qt::AlignTop | Qt::TextDontClip | Qt::TextExpandTabs;

void DrawPeakLine(QPainter& painter, QRect cell, const PeakColumnWidths& widths, const QString& line) {
    // The cell keeps its left edge and only its width changes, so right-aligned text ends `end`
    // units after the start of the pair.
    const auto drawEndingAt = [&](int end, const QString& text) {
        cell.setWidth(end);
        painter.drawText(cell, lineFlags | Qt::AlignRight, text);
    };
    const QString divider = peakDivider.toString();
    // A line "\r\t41\t100 |\t43\t999 |" gives two pieces. Section 0 of each is the marker or
    // empty, hence the m/z in section 1 and the intensity in section 2.
    for (const QString& pair : line.split(divider, Qt::SkipEmptyParts)) {
        if (pair.contains(u'\t')) {
            drawEndingAt(widths.mz, pair.section(u'\t', 1, 1));
            drawEndingAt(widths.mz + widths.intensity, pair.section(u'\t', 2, 2));
            drawEndingAt(widths.pair, divider);
            cell.translate(widths.pair, 0);
        }
    }
}

void DrawRetentionLine(QPainter& painter, const QRect& cell, const QString& line) {
    const QString text = line.sliced(1);
    // `DrawLine` has made sure of a TAB, so the position is not -1 here.
    const qsizetype tab = text.indexOf(u'\t');
    painter.drawText(cell, lineFlags, text.first(tab));
    painter.drawText(cell.adjusted(RetentionValueStop(painter.fontMetrics()), 0, 0, 0), lineFlags,
                     text.sliced(tab + 1));
}

void DrawLine(QPainter& painter, const QRect& cell, const PeakColumnWidths& widths, const QString& line) {
    if (line.startsWith(retentionLineMarker) && line.contains(u'\t')) {
        DrawRetentionLine(painter, cell, line);
    } else if (const qsizetype marker = line.indexOf(formulaMarker); marker >= 0) {
        const QFontMetrics metrics = painter.fontMetrics();
        const QString title = line.first(marker);
        painter.drawText(cell, lineFlags, title);
        DrawFormulaText(painter, cell.topLeft() + QPoint(metrics.horizontalAdvance(title), 0), metrics.descent(),
                        line.sliced(marker + 1), {});
    } else if (line.contains(peakLineMarker)) {
        DrawPeakLine(painter, cell, widths, line);
    } else {
        // On a printer Qt's own tab stops lie many inches apart.
        painter.drawText(cell, lineFlags, QString(line).replace(u'\t', "    "));
    }
}

}  // namespace

int InfoTextLineHeight(const QFontMetrics& metrics) {
    // At least 1, because `DrawInfoTextPage` divides by it.
    return std::max(1, metrics.height() + metrics.descent());
}

int PrintedPeakColumns(const PeakColumnWidths& widths, int pageWidth) {
    constexpr int wide = 10;
    constexpr int narrow = 5;
    const int fitting = pageWidth / std::max(widths.pair, 1);
    // On a page 1000 wide, pairs of 90 fit 11 times and print 10 to a line; pairs of 120 fit 8
    // times and print 5.
    return fitting >= wide ? wide : std::clamp(fitting, 1, narrow);
}

QStringList PrintedLines(const CInfoTextWriter& writer) {
    QStringList lines = writer.GetLines();
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

int DrawInfoTextPage(QPainter& painter, const QRect& rect, const PeakColumnWidths& widths, const QStringList& lines,
                     int first) {
    if (first < 0 || first >= lines.size()) {
        return 0;
    }
    const int lineHeight = InfoTextLineHeight(painter.fontMetrics());
    // A height of 100 with lines of 18 takes 5 lines. A rectangle lower than one line takes none,
    // so a caller that advances by the result must stop at 0.
    const int count = std::clamp(rect.height() / lineHeight, 0, static_cast<int>(lines.size()) - first);
    for (int i = 0; i < count; ++i) {
        DrawLine(painter, {rect.x(), rect.y() + i * lineHeight, rect.width(), lineHeight}, widths, lines[first + i]);
    }
    return count;
}

}  // namespace zarnms
