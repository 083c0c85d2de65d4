#pragma once

#include <QFontMetrics>
#include <QStringList>

#include <vector>

#include "shell/printing/print_job.h"

namespace zarnms {

/// A table with its titles on every page. Columns are as wide as their texts; the last one wraps in the rest of the
/// line. A wide table is set in smaller type, then narrows the last column, and what still does not fit goes on further
/// pages, each of which repeats the first and the last column.
class TablePrintJob final : public CPrintJob {
public:
    TablePrintJob(QStringList titles, std::vector<QStringList> rows)
        : titles(std::move(titles)), rows(std::move(rows)) {}

private:
    /// The columns that share a page, but for the last.
    using Band = std::vector<qsizetype>;

    int OnBeginPrinting(QPainter& painter, const QRect& area) override;
    void OnPrint(QPainter& painter, const QRect& area, int page) override;

    void MeasureColumns(const QPainter& painter);
    /// Returns the width of the widest band.
    double DivideIntoBands(double room);
    void DivideIntoPages(const QFontMetrics& metrics, int linesPerPage);
    int PageCount() const;
    /// Returns where the next row begins.
    double DrawRow(QPainter& painter, QPointF corner, const Band& band, const QStringList& cells) const;

    QStringList titles;
    std::vector<QStringList> rows;

    QFont font;
    /// Each includes the gap after it.
    std::vector<double> widths;
    std::vector<Band> bands;
    double gap = 0;
    double lineHeight = 0;
    int nameWidth = 0;
    /// The row with which each page of a band begins, and lastly the number of rows.
    std::vector<std::size_t> firstRows;
};

}  // namespace zarnms
