/*
 * Turns the substructure estimates into a printed report. The constructor composes the whole text
 * as a flat list of lines, and paging is only a matter of cutting that list into equal runs. A
 * table row keeps the heading it belongs to, and its cells are placed under the words of that
 * heading as measured in the printer's font. OnBeginPrinting sets the line height and lines per
 * page that OnPrint then uses.
 */
#include "search/substructures/substructure_report.h"

#include <QPainter>
#include <QRegularExpression>

#include "drawing/text/info_text_page.h"
#include "librarian/printing/spectrum_report.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr int headerLines = 2;

std::vector<QStringList> FindingRows(const std::vector<SubstructureInfo::Finding>& findings, std::size_t limit,
                                     std::span<const SubstructureEntry> table) {
    std::vector<QStringList> rows;
    // The limit is lowered to the number of findings, since a span may not be asked for more than
    // it holds. The indexes refer to the table, so it must be the one the findings were made with.
    for (const auto& [probability, index] : std::span(findings).first(std::min(findings.size(), limit))) {
        rows.push_back({QString::number(rows.size() + 1), Sprintf("%02d", probability),
                        table[index].name + ", " + table[index].description});
    }
    return rows;
}

/// Where the word with that number begins.
qsizetype StartOfWord(const QString& text, int word) {
    static const QRegularExpression wordStart("(?<= )\\S");
    qsizetype position = 0;
    for (int i = 0; i < word; ++i)
        position = text.indexOf(wordStart, position + 1);
    return position;
}

}  // namespace

std::vector<QStringList> WeightCells(const SubstructureInfo& info) {
    std::vector<QStringList> rows;
    for (const auto& [weight, probability] : info.weights) {
        // Whether this is the first row is captured before the row is added, so both cells get the
        // same answer. A first candidate of 0 and 0 prints two zeros; a later one prints two empty
        // cells.
        const auto cell = [first = rows.empty()](int value) {
            return first || value ? QString::number(value) : QString();
        };
        rows.push_back({cell(weight), cell(probability)});
    }
    return rows;
}

CPrintSubstructureIdent::CPrintSubstructureIdent(const SubstructureInfo& info, std::span<const SubstructureEntry> table)
    : lines{{{"Search Pattern: " + info.unknownName}}, {}} {
    constexpr std::size_t mostPresent = 20;
    constexpr std::size_t mostAbsent = 10;
    const QString findingsHeading = "Number Probability Short Name And Description";
    AddSection("Structures present:", findingsHeading, FindingRows(info.Present(table), mostPresent, table));
    AddSection("Structures absent:", findingsHeading, FindingRows(info.Absent(table), mostAbsent, table));

    std::vector<QStringList> weights = WeightCells(info);
    // The number makes three cells of two, to match the three words of the heading.
    for (std::size_t row = 0; row < weights.size(); ++row)
        weights[row].prepend(QString::number(row + 1));
    AddSection("MW(Nominal Mass)Information:", "Number MW    Probability", weights);

    // Trimming removes line breaks at the end of the text, which would print as blank lines. The
    // blank line under the title stays, because splitting keeps empty parts.
    for (const QString& text : ("Clorine and/or Bromine Information:\n\n" + info.chlorineBromine).trimmed().split('\n'))
        lines.push_back({{text}});
}

// Adds the title, a blank line, the heading, the rows and a closing blank line; without rows the
// title and heading still appear. The heading's own line has no heading to align to, so it starts
// at the left edge.
void CPrintSubstructureIdent::AddSection(const QString& title, const QString& heading,
                                         const std::vector<QStringList>& rows) {
    lines.insert(lines.end(), {{{title}}, {}, {{heading}}});
    for (const QStringList& row : rows)
        lines.push_back({row, heading});
    lines.emplace_back();
}

int CPrintSubstructureIdent::OnBeginPrinting(QPainter& painter, const QRect& area) {
    lineHeight = InfoTextLineHeight(painter.fontMetrics());
    linesPerPage = std::max(area.height() / lineHeight - headerLines, 1);
    // Rounds up: 50 lines at 24 per page give (50 + 23) / 24 = 3 pages.
    return static_cast<int>((lines.size() + linesPerPage - 1) / linesPerPage);
}

void CPrintSubstructureIdent::OnPrint(QPainter& painter, const QRect& area, int page) {
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, Sprintf("** Substructure Report Page %d **", page + 1));
    QRect place = area.adjusted(0, headerLines * lineHeight, 0, 0);
    // Pages count from 0, and for those below the page count the start lies within the lines. The
    // last page takes just what remains.
    const auto remaining = std::span(lines).subspan(page * linesPerPage);
    for (const auto& [cells, heading] : remaining.first(std::min(remaining.size(), linesPerPage))) {
        for (int column = 0; column < cells.size(); ++column) {
            // The indent is the printed width of the heading up to the word, so columns line up in
            // a proportional font too. A line without a heading has a single cell, which gets no
            // indent.
            const int indent = painter.fontMetrics().horizontalAdvance(heading.left(StartOfWord(heading, column)));
            DrawElidedLines(painter, place.adjusted(indent, 0, 0, 0), cells[column]);
        }
        place.setTop(place.top() + lineHeight);
    }
}

}  // namespace zarnms
