/*
 * Draws whole plots: it prepares the peaks, builds a `CSpectrumPlot`, puts structures into the
 * areas the plot leaves free and then draws the plot itself. The layout is complete once the plot
 * is built, so free areas can be found before anything is painted, and the structures are painted
 * before the plot. `DrawSpectrum` and `DrawSpectrumWithMolecule` differ in the molecule they hand
 * to `DrawOneSpectrum`; the titled functions first split off room for the caption and then call
 * one of these two. Each plot that is built ends in `DrawPlot`, which supplies the returned
 * rectangle.
 */
#include "drawing/plot/spectrum_drawing.h"

#include "drawing/structure/structure_picture.h"

namespace zarnms {
namespace {

// Appends to the list and doesn't clear it, so one list can gather the spots of several plots.
// Null asks for none.
QRect DrawPlot(const CSpectrumPlot& plot, PeakHotSpotList* hotSpots) {
    plot.Draw();
    if (hotSpots) {
        plot.AppendHotSpots(*hotSpots);
    }
    return plot.IsDrawn() ? plot.Frame().DataRect().toRect() : QRect();
}

/// A null `molecule` leaves the structure out.
QRect DrawOneSpectrum(QPainter& painter, const QRect& rect, const CSpectrum& spectrum, const PlotRange& range,
                      const PlotStyle& style, const CaptionedMolecule* molecule, PeakHotSpotList* hotSpots) {
    const PlottedSpectrum plotted = PlottedSpectrum::Of(spectrum, range);
    // Without peaks there is no plot, and a structure with atoms gets the whole rectangle. The
    // empty result tells the caller that there is no range to zoom.
    if (plotted.peaks.empty()) {
        if (molecule && !molecule->molecule->points.empty()) {
            DrawStructureWithCaption(painter, rect, *molecule, style.structure, spectrum->formula);
        }
        return {};
    }
    const CSpectrumPlot plot(painter, rect, plotted, style);
    if (molecule) {
        const CStructurePicture picture(painter, *molecule->molecule, spectrum->formula);
        // With one picture the free area is the first of the two; the second is unused.
        picture.DrawWithCaption(plot.FindFreeAreas(picture).front(), molecule->caption, style.structure);
    }
    return DrawPlot(plot, hotSpots);
}

void DrawStructuresOfPair(QPainter& painter, const CSpectrumPlot& plot, const SpectrumPair& pair,
                          const PlotStyle& style) {
    // Asks `showStructure` itself, as both kinds of pair call this without a check of their own.
    if (!style.showStructure) {
        return;
    }
    const CStructurePicture upper(painter, *pair.upper->molecule, pair.upper->formula);
    const CStructurePicture lower(painter, *pair.lower->molecule, pair.lower->formula);
    const QColor upperColor = ToQColor(style.peakColors[PeakColor::First]);
    const QColor lowerColor = ToQColor(style.peakColors[PeakColor::Second]);
    // The areas come in the order of the pictures, so `upper` has to be passed first to get the
    // area that belongs to its spectrum.
    const auto [upperArea, lowerArea] = plot.FindFreeAreas(upper, &lower);
    // Bonds and atoms both take the colour of the spectrum's peaks, which shows whose structure it
    // is.
    upper.Draw(upperArea, {upperColor, upperColor});
    lower.Draw(lowerArea, {lowerColor, lowerColor});
}

}  // namespace

QRect DrawSpectrum(QPainter& painter, const QRect& rect, const CSpectrum& spectrum, const PlotRange& range,
                   const PlotStyle& style, PeakHotSpotList* hotSpots) {
    // `own` is a local that is passed on by address; it lives until the drawing is done. It has no
    // caption.
    const CaptionedMolecule own{spectrum->molecule, {}};
    return DrawOneSpectrum(painter, rect, spectrum, range, style, style.showStructure ? &own : nullptr, hotSpots);
}

QRect DrawSpectrumWithMolecule(QPainter& painter, const QRect& rect, const CSpectrum& spectrum, const PlotRange& range,
                               const PlotStyle& style, const CaptionedMolecule& molecule, PeakHotSpotList* hotSpots) {
    const CaptionedMolecule own{spectrum->molecule, {}};
    // Doesn't look at `style.showStructure`: a molecule without points is replaced by the
    // spectrum's own one, and one of the two is always passed on.
    return DrawOneSpectrum(painter, rect, spectrum, range, style, molecule.molecule->points.empty() ? &own : &molecule,
                           hotSpots);
}

QRect DrawSpectrumPlain(QPainter& painter, const QRect& rect, const CSpectrum& spectrum, const PlotRange& range,
                        const PlotStyle& style) {
    // Works on a copy, in which the label options go back to their defaults and marked peaks get
    // no extra names. The caller's style stays as it is.
    PlotStyle plain = style;
    plain.labelOptions = {};
    plain.labelMarkedPeaks = false;
    return DrawPlot(CSpectrumPlot(painter, rect, PlottedSpectrum::Of(spectrum, range), plain, PeakSide::Both), nullptr);
}

QRect DrawTitledSpectrum(QPainter& painter, const QRect& rect, const CSpectrum& spectrum, const PlotRange& range,
                         const PlotStyle& style, const Caption& caption, PeakHotSpotList* hotSpots) {
    // The caption takes its share of the rectangle first, and the spectrum is laid out in what is
    // left. The result is therefore the data area of the plot, without the caption.
    const CaptionLayout layout = LayoutCaption(painter, rect, caption);
    DrawCaption(painter, layout, style.labels);
    return DrawSpectrum(painter, layout.spectrumRect, spectrum, range, style, hotSpots);
}

QRect DrawTitledSpectrumWithMolecule(QPainter& painter, const QRect& rect, const CSpectrum& spectrum,
                                     const PlotRange& range, const PlotStyle& style, const CaptionedMolecule& molecule,
                                     const Caption& caption, PeakHotSpotList* hotSpots) {
    const CaptionLayout layout = LayoutCaption(painter, rect, caption);
    DrawCaption(painter, layout, style.labels);
    return DrawSpectrumWithMolecule(painter, layout.spectrumRect, spectrum, range, style, molecule, hotSpots);
}

QRect DrawHeadToTail(QPainter& painter, const QRect& rect, const SpectrumPair& pair,
                     const std::vector<PeakShift>& shifts, const PlotStyle& style, PeakHotSpotList* hotSpots) {
    // Each spectrum is paired with its own range here. `shifts` refer to peaks of the lower
    // spectrum by index, so that spectrum's peaks must keep their order.
    const auto plot = CSpectrumPlot::HeadToTail(painter, rect, PlottedSpectrum::Of(pair.upper, pair.upperRange),
                                                PlottedSpectrum::Of(pair.lower, pair.lowerRange), shifts, style);
    DrawStructuresOfPair(painter, plot, pair, style);
    return DrawPlot(plot, hotSpots);
}

QRect DrawSideBySide(QPainter& painter, const QRect& rect, const SpectrumPair& pair, const PlotStyle& style,
                     PeakHotSpotList* hotSpots) {
    const auto plot = CSpectrumPlot::SideBySide(painter, rect, PlottedSpectrum::Of(pair.upper, pair.upperRange),
                                                PlottedSpectrum::Of(pair.lower, pair.lowerRange), style);
    DrawStructuresOfPair(painter, plot, pair, style);
    return DrawPlot(plot, hotSpots);
}

QRect DrawDifference(QPainter& painter, const QRect& rect, const SpectrumPair& pair, const PlotStyle& style) {
    // Takes the numeric peaks in place of the text ones, because the subtraction matches peaks by
    // equal m/z. It has neither structures nor hot spots.
    const auto plot =
        CSpectrumPlot::Difference(painter, rect, PlottedSpectrum::OfIntegerPeaks(pair.upper, pair.upperRange),
                                  PlottedSpectrum::OfIntegerPeaks(pair.lower, pair.lowerRange), style);
    return DrawPlot(plot, nullptr);
}

}  // namespace zarnms
