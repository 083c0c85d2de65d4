#pragma once

#include "common/engine_client/library_search.h"
#include "common/spectrum/spectrum.h"
#include "drawing/plot/spectrum_plot.h"
#include "drawing/structure/structure_drawing.h"
#include "drawing/text/caption.h"

// Whole plots in the painter's font; the background is the caller's to fill. Each function returns the rectangle onto
// which the ranges were mapped, as `PlotRange::ZoomTo` needs it, and an empty one when it drew no plot. Of a mirrored
// plot each spectrum has one half of that rectangle.

namespace zarnms {

/// With `style.showStructure` the structure, or else the formula, goes into the largest free area.
QRect DrawSpectrum(QPainter& painter, const QRect& rect, const CSpectrum& spectrum, const PlotRange& range,
                   const PlotStyle& style, PeakHotSpotList* hotSpots = nullptr);

/// Shows the given structure, when it has one, in place of the spectrum's own.
QRect DrawSpectrumWithMolecule(QPainter& painter, const QRect& rect, const CSpectrum& spectrum, const PlotRange& range,
                               const PlotStyle& style, const CaptionedMolecule& molecule,
                               PeakHotSpotList* hotSpots = nullptr);

/// For a subtraction: peaks in the colour of those in both spectra, m/z labels and no structure.
QRect DrawSpectrumPlain(QPainter& painter, const QRect& rect, const CSpectrum& spectrum, const PlotRange& range,
                        const PlotStyle& style);

QRect DrawTitledSpectrum(QPainter& painter, const QRect& rect, const CSpectrum& spectrum, const PlotRange& range,
                         const PlotStyle& style, const Caption& caption, PeakHotSpotList* hotSpots = nullptr);
QRect DrawTitledSpectrumWithMolecule(QPainter& painter, const QRect& rect, const CSpectrum& spectrum,
                                     const PlotRange& range, const PlotStyle& style, const CaptionedMolecule& molecule,
                                     const Caption& caption, PeakHotSpotList* hotSpots = nullptr);

/// The upper range gives both spectra their m/z axis and their label threshold.
struct SpectrumPair {
    CSpectrum upper;
    CSpectrum lower;
    PlotRange upperRange;
    PlotRange lowerRange;
};

QRect DrawHeadToTail(QPainter& painter, const QRect& rect, const SpectrumPair& pair,
                     const std::vector<PeakShift>& shifts, const PlotStyle& style, PeakHotSpotList* hotSpots = nullptr);
QRect DrawSideBySide(QPainter& painter, const QRect& rect, const SpectrumPair& pair, const PlotStyle& style,
                     PeakHotSpotList* hotSpots = nullptr);
QRect DrawDifference(QPainter& painter, const QRect& rect, const SpectrumPair& pair, const PlotStyle& style);

}  // namespace zarnms
