/*
 * Lays out and paints a report in which each spectrum starts a new page with heading, plot,
 * structure and text, and long text runs on over further pages. OnBeginPrinting must come first:
 * it measures the font, composes the text of all items and records for each page its item and
 * first line. OnPrint then looks up its page in that record and paints it. Both ask
 * LayOutFirstPage for the division of a first page, so the lines counted and the lines drawn
 * agree.
 */
#include "librarian/printing/spectrum_report.h"

#include <QPainter>

#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_texts.h"
#include "common/spectrum/plot_range.h"
#include "display/model/compound_facts.h"
#include "drawing/plot/spectrum_drawing.h"
#include "drawing/structure/structure_picture.h"
#include "drawing/text/compound_text.h"
#include "drawing/text/formula_drawing.h"
#include "drawing/text/info_text_page.h"

namespace zarnms {
namespace {

// The room kept for the heading on a first page, whether or not the heading fills it.
constexpr int headingLines = 2;

// Cuts a strip off and leaves the rest in the argument: 30 taken from a rectangle of height 100 at
// top 0 returns the rows 0 to 29 and leaves a height of 70 from 30 on.
QRect TakeFromTop(QRect& rect, int height) {
    const QRect taken(rect.topLeft(), QSize(rect.width(), height));
    rect.setTop(rect.top() + height);
    return taken;
}

/// The structure with its formula centred on the line just above it, its digits as subscripts. A structure with no
/// room left below the caption is drawn without it, as the formula alone where there is no room for the structure.
void DrawStructureAndFormula(QPainter& painter, const QRect& rect, const CMolecule& molecule, const QString& formula) {
    const QFontMetrics metrics = painter.fontMetrics();
    // The extra descent makes room for the subscripts, which hang below the line.
    const int captionHeight = formula.isEmpty() ? 0 : metrics.height() + metrics.descent();
    const QRect drawing = rect.adjusted(0, captionHeight, 0, 0);
    const CStructurePicture picture(painter, *molecule, formula);
    // A scale of zero or less means that the caption has used up the room, so the picture gets the
    // whole rectangle back.
    if (captionHeight == 0 || picture.FitScale(drawing) <= 0) {
        picture.Draw(rect, {});
        return;
    }
    picture.Draw(drawing, {});
    const FormulaText caption(painter, painter.font(), formula, metrics.descent());
    // The caption follows the drawing, which may be lower than the top of its space, but never
    // rises above the rectangle. With the drawing at 200, a caption height of 24 and a descent of
    // 4 it starts at 172, or at 180 if the rectangle begins there.
    const double top = std::max<double>(picture.TopOfDrawing(drawing) - captionHeight - metrics.descent(), rect.top());
    // A formula wider than the rectangle starts at its left edge instead of left of it.
    const double left = rect.left() + std::max(0.0, (rect.width() - caption.Width()) / 2);
    caption.Draw(painter, QPointF(left, top + metrics.ascent()));
}

}  // namespace

CPrintReport::CPrintReport(const CSearchEngine& engine, std::vector<ReportItem> items, const CReportOptions& options,
                           ReportStyle style)
    : engine(engine), items(std::move(items)), options(options), style(std::move(style)) {}

// The order matters: the line height and the peak columns are fixed first, because TextLines and
// LayOutFirstPage use them. Returns the number of pages.
int CPrintReport::OnBeginPrinting(QPainter& painter, const QRect& area) {
    const QFontMetrics metrics = painter.fontMetrics();
    lineHeight = InfoTextLineHeight(metrics);

    // The widths come from the peaks of all items together, so the columns are alike throughout
    // the report.
    std::vector<AnnotatedPeak> allPeaks;
    for (const ReportItem& item : items)
        std::ranges::move(item.spectrum->GetTextPeaks(), std::back_inserter(allPeaks));
    peakWidths = GetPeakColumnWidths(metrics, allPeaks);

    // Results of an earlier run are dropped, so the same report can be laid out again for another
    // area.
    linesOfItem.clear();
    pages.clear();
    // At least one line, even on an area lower than a line: a step of zero would keep the loop
    // below from ending.
    const int linesPerPage = std::max(area.height() / lineHeight, 1);
    for (std::size_t item = 0; item < items.size(); ++item) {
        const CSpectrum& spectrum = items[item].spectrum;
        const QStringList& lines = linesOfItem.emplace_back(TextLines(spectrum, metrics, area.width()));
        pages.push_back({.item = item});
        const int onFirstPage = std::max(LayOutFirstPage(spectrum, area).text.height() / lineHeight, 0);
        for (int line = onFirstPage; line < lines.size(); line += linesPerPage)
            pages.push_back({.item = item, .firstLine = line, .isFirst = false});
    }
    return static_cast<int>(pages.size());
}

// The style supplies the general text settings, and the report's own options then decide which
// parts appear. The peak columns are fitted to the width of the page.
QStringList CPrintReport::TextLines(const CSpectrum& spectrum, const QFontMetrics& metrics, int width) const {
    CompoundTextOptions text = CompoundTextOptions::From(style.text, PrintedPeakColumns(peakWidths, width));
    text.compound = options.compoundInfo;
    text.tenPeaks = options.tenLargestPeaks;
    text.intensityList = options.intensityList;
    text.synonyms = options.synonyms;
    text.otherDatabases = options.otherDatabases;
    text.retentionIndices = options.retentionIndices;

    CInfoTextWriter writer(metrics, width);
    // The report's RI prints the retention indexes that the spectrum holds. The records of the retention-index
    // database, its estimate and the predicted index are looked up by the text view alone.
    writer.AddCompoundInfo(spectrum, text, GatherCompoundFacts(engine, spectrum, std::nullopt));
    return PrintedLines(writer);
}

// The body is a copy from which the parts are cut from top to bottom, so a part that is left out
// gives its room to the text. The line height must have been set by OnBeginPrinting.
CPrintReport::FirstPage CPrintReport::LayOutFirstPage(const CSpectrum& spectrum, QRect body) const {
    FirstPage page;
    page.heading = TakeFromTop(body, headingLines * lineHeight);
    // The plot, the structure and the text share what is left of the page.
    const int third = body.height() / 3;
    if (options.plot && spectrum->HasPeaks())
        page.plot = TakeFromTop(body, third);
    // The structure gives up one line at its top, which keeps it apart from the plot above.
    if (options.structure && spectrum->HasStructure())
        page.structure = TakeFromTop(body, third).adjusted(0, lineHeight, 0, 0);
    if (!page.plot.isEmpty() || !page.structure.isEmpty())
        TakeFromTop(body, lineHeight);
    page.text = body;
    return page;
}

// Pages count from 0 here, as an index into the record made by OnBeginPrinting. The area must be
// the one laid out there, or lines would be lost or printed twice between pages.
void CPrintReport::OnPrint(QPainter& painter, const QRect& area, int page) {
    const auto [item, firstLine, isFirst] = pages[page];
    const CSpectrum& spectrum = items[item].spectrum;
    QRect textRect = area;
    if (isFirst) {
        const FirstPage layout = LayOutFirstPage(spectrum, textRect);
        DrawElidedLines(painter, layout.heading, items[item].heading);
        if (!layout.plot.isEmpty())
            DrawPlot(painter, layout.plot, spectrum);
        if (!layout.structure.isEmpty())
            DrawStructureAndFormula(painter, layout.structure, spectrum->molecule, spectrum->formula);
        // On a first page the text begins below the pictures; on the others it keeps the whole
        // area.
        textRect = layout.text;
    }
    DrawInfoTextPage(painter, textRect, peakWidths, linesOfItem[item], firstLine);
    DrawPageNumber(painter, area, page, static_cast<int>(pages.size()));
}

void CPrintReport::DrawPlot(QPainter& painter, const QRect& rect, const CSpectrum& spectrum) const {
    const CaptionOptions& parts = style.plot.caption;
    const QString caption = FormatSpectrumHeader(
        engine.Libraries(), engine.Settings(), spectrum,
        {.nominalMass = parts.molecularWeight, .numbers = parts.casNumber, .formula = parts.formula});
    PlotStyle plotStyle = MakePlotStyle(style.plot, {}, ColorMode::BlackAndWhite);
    // Set after the black-and-white style has been made, so that the peaks take their colours from
    // the user's plot style.
    plotStyle.peakColors = style.plot.GetPeakColors();
    DrawTitledSpectrum(painter, rect, spectrum, GetPlotRange(spectrum, style.plot.peaks.LabelThreshold()), plotStyle,
                       {.text = caption, .wrap = parts.wrap, .place = CaptionPlace::Top});
}

// Each line is shortened by itself, so a long first line ends in an ellipsis without taking the
// second one with it.
void DrawElidedLines(QPainter& painter, const QRect& rect, const QString& text) {
    QStringList lines = text.split('\n');
    for (QString& line : lines)
        line = painter.fontMetrics().elidedText(line, Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, lines.join('\n'));
}

}  // namespace zarnms
