#pragma once

#include "common/options/library_search_options.h"
#include "librarian/printing/spectrum_report.h"

namespace zarnms {

class CHitsCB;
class SharedState;

/// Asks which hits and contents to print, and prints them. True when something was sent to the printer.
[[nodiscard]] bool PrintHitReport(SharedState& workbench, const CHitsCB& hits, const ReportStyle& style);

/// The unknown and its best hits, a few lines each, with or without plots on the unknown's m/z range.
class CPrintAutoReport final : public CPrintJob {
public:
    CPrintAutoReport(const CHitsCB& hits, CSearchOptions options) : hits(hits), options(std::move(options)) {}

private:
    /// Entries count from the unknown's, so that a hit's entry is its group.
    static constexpr int unknownEntry = -1;

    int OnBeginPrinting(QPainter& painter, const QRect& area) override;
    void OnPrint(QPainter& painter, const QRect& area, int page) override;

    QString EntryText(int entry) const;
    void DrawEntryText(QPainter& painter, const QRect& rect, int entry) const;
    void DrawEntrySpectrum(QPainter& painter, int entry, const QRect& rect) const;

    const CHitsCB& hits;
    CSearchOptions options;
    int lineHeight = 1;
    int hitCount = 0;
    int entriesPerPage = 1;
    int pageCount = 0;
};

}  // namespace zarnms
