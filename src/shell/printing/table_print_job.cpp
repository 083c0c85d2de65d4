#include "shell/printing/table_print_job.h"

#include "drawing/painting.h"

#include <QPainter>
#include <algorithm>
#include <numeric>

namespace zarnms {

int TablePrintJob::OnBeginPrinting(QPainter& painter, const QRect& area) {
    const QFontMetricsF metrics = MetricsOn(painter, painter.font());
    gap = metrics.horizontalAdvance("     ");
    lineHeight = metrics.lineSpacing();
    rowsPerPage = std::max(static_cast<int>(area.height() / lineHeight) - 1, 1);

    widths.clear();
    for (qsizetype column = 0; column + 1 < titles.size(); ++column) {
        double width = metrics.horizontalAdvance(titles[column]);
        for (const QStringList& row : rows)
            width = std::max(width, metrics.horizontalAdvance(row[column]));
        widths.push_back(width + gap);
    }

    // However many columns there are, the last, which names the row, must stay on the page.
    const double room = area.width() * 0.75;
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (total > room) {
        for (double& width : widths)
            width *= room / total;
        gap *= room / total / 2;
    }
    return static_cast<int>((rows.size() + rowsPerPage - 1) / rowsPerPage);
}

void TablePrintJob::OnPrint(QPainter& painter, const QRect& area, int page) {
    QRectF line(area.left(), area.top(), area.width(), lineHeight);
    DrawLine(painter, line, titles);
    painter.setPen(QPen(Qt::black, ThinLineWidth(painter)));
    painter.drawLine(line.bottomLeft(), line.bottomRight());

    const std::size_t first = page * rowsPerPage;
    for (std::size_t row = first; row < std::min(first + rowsPerPage, rows.size()); ++row) {
        line.translate(0, lineHeight);
        DrawLine(painter, line, rows[row]);
    }
}

void TablePrintJob::DrawLine(QPainter& painter, const QRectF& line, const QStringList& cells) const {
    const QFontMetricsF metrics = MetricsOn(painter, painter.font());
    QRectF cell = line;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        const bool last = column + 1 == cells.size();
        cell.setRight(last ? line.right() : cell.left() + widths[column] - gap);
        const QString text = metrics.elidedText(cells[column], Qt::ElideRight, cell.width() + 1);
        painter.drawText(cell, Qt::TextDontClip | Qt::TextSingleLine | (last ? Qt::AlignLeft : Qt::AlignRight), text);
        cell.setLeft(cell.right() + gap);
    }
}

}  // namespace zarnms
