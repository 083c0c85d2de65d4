#pragma once

#include <QStringList>

#include <vector>

#include "common/spectrum/spectrum.h"
#include "common/view/list_view_props.h"
#include "common/view/plot_view_props.h"
#include "common/view/report_options.h"
#include "drawing/text/info_text_writer.h"
#include "shell/printing/print_job.h"

namespace zarnms {

class CSearchEngine;

struct ReportItem {
    CSpectrum spectrum;
    /// Up to two lines above the spectrum.
    QString heading;
};

/// The settings that a report takes over from its window.
struct ReportStyle {
    CSpectPlotViewProp plot;
    CSpectTextViewProp text;
};

/// For each spectrum, from a new page on: heading, plot, structure, and the compound text on as many pages as it needs.
class CPrintReport final : public CPrintJob {
public:
    CPrintReport(const CSearchEngine& engine, std::vector<ReportItem> items, const CReportOptions& options,
                 ReportStyle style);

private:
    /// The parts of a spectrum's first page. One that is not printed is empty.
    struct FirstPage {
        QRect heading;
        QRect plot;
        QRect structure;
        QRect text;
    };

    struct Page {
        std::size_t item = 0;
        int firstLine = 0;
        bool isFirst = true;
    };

    int OnBeginPrinting(QPainter& painter, const QRect& area) override;
    void OnPrint(QPainter& painter, const QRect& area, int page) override;

    QStringList TextLines(const CSpectrum& spectrum, const QFontMetrics& metrics, int width) const;
    FirstPage LayOutFirstPage(const CSpectrum& spectrum, QRect body) const;
    void DrawPlot(QPainter& painter, const QRect& rect, const CSpectrum& spectrum) const;

    const CSearchEngine& engine;
    std::vector<ReportItem> items;
    CReportOptions options;
    ReportStyle style;

    int lineHeight = 1;
    /// The same for all spectra, so that their peak tables look alike.
    PeakColumnWidths peakWidths;
    std::vector<QStringList> linesOfItem;
    std::vector<Page> pages;
};

/// The lines of a text from the top of the rectangle, each cut short with an ellipsis where it would not fit.
void DrawElidedLines(QPainter& painter, const QRect& rect, const QString& text);

}  // namespace zarnms
