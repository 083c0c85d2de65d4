#pragma once

#include "shell/printing/print_job.h"

#include <QStringList>
#include <vector>

namespace zarnms {

/// A table with its titles on every page. Columns are as wide as their texts; the last one takes the rest of the line.
class TablePrintJob final : public CPrintJob {
public:
    TablePrintJob(QStringList titles, std::vector<QStringList> rows)
        : titles(std::move(titles)), rows(std::move(rows)) {}

private:
    int OnBeginPrinting(QPainter& painter, const QRect& area) override;
    void OnPrint(QPainter& painter, const QRect& area, int page) override;

    void DrawLine(QPainter& painter, const QRectF& line, const QStringList& cells) const;

    QStringList titles;
    std::vector<QStringList> rows;
    std::vector<double> widths;
    double gap = 0;
    double lineHeight = 0;
    std::size_t rowsPerPage = 1;
};

}  // namespace zarnms
