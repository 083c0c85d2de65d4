#pragma once

#include <QPainter>

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "common/spectrum/plot_range.h"
#include "drawing/plot/peak_hot_spot.h"
#include "drawing/plot/peak_label.h"
#include "drawing/plot/plot_frame.h"
#include "drawing/plot/plot_style.h"

namespace zarnms {

class CStructurePicture;
struct HybridMatchRow;

/// A part of a peak of the second spectrum that a modification moves: `value` is the peak's index, `code` the percent
/// that moves and `text` the m/z that it moves to.
using PeakShift = HybridMatchRow;

/// A spectrum as a plot takes it.
struct PlottedSpectrum {
    /// The text peaks, with the precursor or else the molecular weight.
    static PlottedSpectrum Of(const CSpectrum& spectrum, const PlotRange& range);
    /// The same with the integer peaks, even of an accurate spectrum.
    static PlottedSpectrum OfIntegerPeaks(const CSpectrum& spectrum, const PlotRange& range);

    /// In ascending m/z, with intensities on the scale of 999.
    std::vector<AnnotatedPeak> peaks;
    /// Its `plotOption` is the percentage that a peak must exceed to be labelled. Of the second spectrum of a pair
    /// only the intensities and the reference mass count.
    PlotRange range;
    /// 0 for none.
    double precursorMz = 0;
};

/// One drawing of a spectrum or a pair, laid out for a painter, its font and a rectangle. The painter and the style
/// must outlive it.
class CSpectrumPlot {
public:
    CSpectrumPlot(QPainter& painter, const QRect& rect, const PlottedSpectrum& spectrum, const PlotStyle& style,
                  PeakSide side = PeakSide::First);

    /// The second spectrum hangs below the first. A neutral-loss plot shows no shifts.
    static CSpectrumPlot HeadToTail(QPainter& painter, const QRect& rect, const PlottedSpectrum& first,
                                    const PlottedSpectrum& second, const std::vector<PeakShift>& shifts,
                                    const PlotStyle& style);
    static CSpectrumPlot SideBySide(QPainter& painter, const QRect& rect, const PlottedSpectrum& first,
                                    const PlottedSpectrum& second, const PlotStyle& style);
    /// The first spectrum less the second, both of integer peaks.
    static CSpectrumPlot Difference(QPainter& painter, const QRect& rect, const PlottedSpectrum& first,
                                    const PlottedSpectrum& second, const PlotStyle& style);

    const PlotFrame& Frame() const { return frame; }
    /// Every peak in range, whether its label shows or not.
    std::span<const CPeakLabel> Labels() const { return labels; }

    /// False when the rectangle is too small, and for the record of a structure alone.
    bool IsDrawn() const { return fits && !empty; }
    /// Draws axes, peaks and labels.
    void Draw() const;

    /// Adds none while printing, and none for a difference.
    void AppendHotSpots(PeakHotSpotList& hotSpots) const;

    /// Where the structures of the two spectra fit; an area is empty when there is no room or no picture.
    std::array<QRectF, 2> FindFreeAreas(const CStructurePicture& first,
                                        const CStructurePicture* second = nullptr) const;

private:
    enum class Kind { Single, SideBySide, HeadToTail, Difference };

    /// What the axes show of a spectrum.
    struct Summary {
        Summary() = default;
        Summary(const PlottedSpectrum& spectrum);

        PlotRange range;
        /// Whole m/z around the peaks, on the axis; nothing without peaks.
        std::optional<double> firstMz;
        std::optional<double> lastMz;
        /// On the axis.
        std::optional<double> precursorMz;
        bool precursorAmongPeaks = false;
        /// The precursor's exact m/z, when the reference mass of a loss axis is its nominal mass.
        std::optional<double> exactReference;
    };

    CSpectrumPlot(QPainter& painter, const QRect& rect, Kind kind, const Summary& first, const Summary& second,
                  const PlotStyle& style);

    const Summary& SummaryOf(PeakSide side) const;
    /// Null for a peak outside the ranges. The record is valid until the next one is added.
    CPeakLabel* AddLabel(const AnnotatedPeak& peak, double intensity, PeakSide side);
    void AddSpectrum(const PlottedSpectrum& spectrum, PeakSide side);
    void AddShiftedSpectrum(const PlottedSpectrum& spectrum, const std::vector<PeakShift>& shifts);
    void Place(CPeakLabel& label) const;
    void Layout();

    double PeakWidth() const;
    QColor SpectrumColor(PeakSide side) const;
    QColor OwnColor(const CPeakLabel& label) const;
    QColor StickColor(const CPeakLabel& label) const;
    void DrawAxes() const;
    void DrawRangeArrows() const;
    void DrawPrecursorMarkers() const;
    void DrawPeaks() const;
    void DrawLabels() const;

    QPainter& painter;
    const PlotStyle& style;
    Kind kind;
    LabelOptions labelOptions;
    Summary first;
    Summary second;
    PlotFrame frame;
    /// Decided before labels narrow the frame.
    bool fits = frame.IsLargeEnough();
    LabelFonts fonts;
    std::vector<CPeakLabel> labels;
    /// The record of a structure alone: one peak of no intensity.
    bool empty = false;
};

}  // namespace zarnms
