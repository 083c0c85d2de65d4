/*
 * Prints a hit list in two ways. PrintHitReport lets the user choose the hits in a dialog and
 * hands the collected spectra to a CPrintReport. CPrintAutoReport asks nothing: it lays out the
 * unknown and then the first shown groups as equal entries down the page, each with text and, if
 * wanted, a plot. OnBeginPrinting must come before OnPrint, because it sets the line height, the
 * entries per page and the counts that the drawing relies on.
 */
#include "search/reports/hit_list_reports.h"

#include <QPainter>

#include "drawing/plot/spectrum_drawing.h"
#include "drawing/text/caption.h"
#include "drawing/text/info_text_page.h"
#include "librarian/printing/report_dialog.h"
#include "platform/strings.h"
#include "search/model/hit_list.h"
#include "search/model/hit_reports.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

constexpr int headerLines = 2;
constexpr int entryLines = 3;
constexpr int plotsPerPage = 3;

/// The lines of an entry's text within `lineCount` lines of the width. The first line, which names the compound, wraps
/// onto the lines that the others leave free, so that a long name is cut, with an ellipsis, only where the entry has
/// no more room; the lines after it are cut at the width.
QStringList EntryLines(const QFontMetrics& metrics, int width, const QString& text, int lineCount) {
    QStringList rest = text.split('\n');
    // The unknown's text has two lines, so of three lines its name may take 3 - 1 = 2. The first
    // line keeps one line even when the others fill the entry; split gives at least one part, so
    // there is a first line to take.
    const qsizetype room = std::max<qsizetype>(lineCount - (rest.size() - 1), 1);
    QStringList lines = WrapTextToLines(metrics, width, rest.takeFirst(), room);
    for (const QString& line : rest)
        lines += metrics.elidedText(line, Qt::ElideRight, width);
    return lines;
}

}  // namespace

bool PrintHitReport(SharedState& workbench, const CHitsCB& hits, const ReportStyle& style) {
    QStringList names;
    // The dialog is given the names in the order of the heads, and its answer goes on to
    // CollectReportItems as it is.
    for (const HeadName& head : CollectHeadNames(hits))
        names += head.name;

    CReportOptions& options = workbench.Options().report;
    const std::vector<int> chosen =
        RunPrintReportDialog(workbench.MainWindow(), names, options, hits.Search().IsLibrarySearch());
    if (chosen.empty())
        return false;
    std::vector<ReportItem> items;
    for (const auto& [spectrum, heading] : CollectReportItems(hits, chosen, options.unknown))
        items.push_back({spectrum, heading});
    return CPrintReport(workbench.Engine(), items, options, style).Print(workbench.MainWindow());
}

int CPrintAutoReport::OnBeginPrinting(QPainter& painter, const QRect& area) {
    lineHeight = InfoTextLineHeight(painter.fontMetrics());
    hitCount = std::min(options.hitsToPrint, hits.Groups().ShownCount());
    // Without plots, an area 50 lines high leaves 48 below the header, which is 16 entries of
    // three lines. The minimum of 1 keeps a very low area from causing a division by zero below.
    entriesPerPage =
        options.printSpectra ? plotsPerPage : std::max((area.height() / lineHeight - headerLines) / entryLines, 1);
    // Rounds up hitCount + 1 entries, the extra one being the unknown. With 3 entries per page, 5
    // hits give (5 + 3) / 3 = 2 pages and 6 hits give 3; with no hits there is still one page for
    // the unknown.
    return pageCount = (hitCount + entriesPerPage) / entriesPerPage;
}

void CPrintAutoReport::OnPrint(QPainter& painter, const QRect& area, int page) {
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop,
                     Sprintf("** Search Report Page %d of %d **", page + 1, pageCount));

    const int textHeight = entryLines * lineHeight;
    QRect place = area.adjusted(0, headerLines * lineHeight, 0, 0);
    place.setHeight(options.printSpectra ? place.height() / entriesPerPage : textHeight);
    // With 3 entries per page, page 0 draws entries -1, 0 and 1, and page 1 starts at 2.
    const int first = unknownEntry + page * entriesPerPage;
    for (int entry = first; entry < std::min(first + entriesPerPage, hitCount); ++entry) {
        DrawEntryText(painter, place, entry);
        // The plot gets what the text leaves of the entry's place, less one line at the bottom
        // that separates it from the next entry.
        if (options.printSpectra)
            DrawEntrySpectrum(painter, entry, place.adjusted(0, textHeight, 0, -lineHeight));
        place.translate(0, place.height());
    }
}

QString CPrintAutoReport::EntryText(int entry) const {
    if (entry != unknownEntry)
        return FormatReportHit(hits, entry);
    const SearchDescription& search = hits.Search();
    // As in the hit log: searches that give no factor leave 0 in its place, which would read as a compound surely
    // not in the library.
    const QString factor = hits.HasInLibraryFactor() ? QString::number(search.inLibraryCount) : "N/A";
    return Sprintf("Unknown: %s\nCompound in Library Factor = %s", search.query.DisplayName(), factor);
}

void CPrintAutoReport::DrawEntryText(QPainter& painter, const QRect& rect, int entry) const {
    const QFontMetrics metrics = painter.fontMetrics();
    // Text drawn at a point stands on its baseline, so the first one lies an ascent below the top
    // of the entry.
    QPoint baseline = rect.topLeft() + QPoint(0, metrics.ascent());
    for (const QString& line : EntryLines(metrics, rect.width(), EntryText(entry), entryLines)) {
        painter.drawText(baseline, line);
        baseline.ry() += lineHeight;
    }
}

void CPrintAutoReport::DrawEntrySpectrum(QPainter& painter, int entry, const QRect& rect) const {
    const CSpectrum& unknown = hits.Search().query;
    // The entry number of a hit is used directly as an index into the heads, so heads and shown
    // groups must be in the same order. A hit that cannot be read keeps its text and gets no plot.
    const auto spectrum =
        entry == unknownEntry ? unknown : ReadSpectrum(hits.Engine(), CollectHeadNames(hits)[entry].locator);
    if (!spectrum)
        return;
    // The range is taken from the unknown for hits too, so that peaks of the same m/z stand below
    // one another on the page.
    PlotRange range = GetPlotRange(unknown);
    if (options.applyMaxLength && options.maxLength > 0) {
        range.xMin = 0;
        // The range is in scaled units: a maxLength of 300 with an xScale of 10 would give an xMax
        // of 3000.
        range.xMax = options.maxLength * range.xScale;
    }
    DrawSpectrum(painter, rect, *spectrum, range, {.showStructure = options.printStructure});
}

}  // namespace zarnms
