#pragma once

#include <QStringList>

#include <vector>

#include "search/model/substructure_info.h"
#include "shell/printing/print_job.h"

namespace zarnms {

/// The mass and the probability of each candidate weight, as the dialog shows them and the report prints them. A
/// candidate after the first leaves a cell of 0 empty, for the estimate has nothing there.
std::vector<QStringList> WeightCells(const SubstructureInfo& info);

/// What the substructure dialog shows, in four sections that run over as many pages as they need.
class CPrintSubstructureIdent final : public CPrintJob {
public:
    CPrintSubstructureIdent(const SubstructureInfo& info, std::span<const SubstructureEntry> table);

private:
    struct Line {
        QStringList cells;
        /// The cells stand under the first three words of this heading.
        QString heading;
    };

    int OnBeginPrinting(QPainter& painter, const QRect& area) override;
    void OnPrint(QPainter& painter, const QRect& area, int page) override;

    void AddSection(const QString& title, const QString& heading, const std::vector<QStringList>& rows);

    std::vector<Line> lines;
    int lineHeight = 1;
    std::size_t linesPerPage = 1;
};

}  // namespace zarnms
