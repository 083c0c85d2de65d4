#pragma once

#include <memory>

#include "drawing/plot/peak_hot_spot.h"
#include "shell/printing/print_job.h"

// What the views that plot spectra have in common.

namespace zarnms {

class CLibraryList;
class CSpectrum;
struct CaptionOptions;
struct SearchSettings;

QString CaptionTextOf(const CLibraryList& libraries, const SearchSettings& settings, const CSpectrum& spectrum,
                      const CaptionOptions& options, bool withName = true);

/// The label of the peak under the pointer whose stick is nearest to it, of sticks as near the tallest; empty when
/// there is none.
QString HotSpotText(const PeakHotSpotList& hotSpots, const QPoint& position);

/// The pointer over a zoomed plot is a reminder that a double click zooms out.
void ShowZoomCursor(QWidget& view, bool zoomed);

/// Fills a landscape page, and the upper half of a portrait one.
std::unique_ptr<CPrintJob> MakePlotPrintJob(DrawingPrintJob::Drawing draw);

}  // namespace zarnms
