/*
 * Turns the peaks of one or two spectra into labels, each a stick with its text, and lays them out
 * in a `PlotFrame`. The constructor and the three factory functions choose the peaks, pass them
 * through `AddLabel`, which filters them and puts them on the axis scale, and finish with
 * `Layout`. `Layout` places the sticks and narrows the data area until the texts fit.
 * `FindFreeAreas` and `AppendHotSpots` read the finished labels, so they belong after it.
 * `SummaryOf` decides which spectrum's range applies to a label.
 */
#include "drawing/plot/spectrum_plot.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/engine_client/library_search.h"
#include "common/spectrum/spectrum.h"
#include "drawing/painting.h"
#include "drawing/plot/label_layout.h"
#include "formats/spectrum_record.h"

namespace zarnms {
namespace {

/// Labels that stick out further than this many digits are not worth narrowing the plot for.
constexpr int maxOverhangDigits = 20;
constexpr int maxNarrowings = 4;

// Falls back on the nominal mass when there is no precursor, so `PlottedSpectrum::precursorMz` can
// hold either of them.
double MarkedMass(const CSpectrum& spectrum) {
    const double precursor = spectrum.PrecursorMz();
    return precursor != 0 ? precursor : spectrum->nominalMass;
}

/// The digits after the point of a plain m/z text such as "123.0456"; 0 for a whole number or any other form.
int DecimalsOf(const QString& mzText) {
    const QString text = mzText.trimmed();
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        return 0;
    }
    qsizetype end = point + 1;
    while (end < text.size() && text[end].isDigit()) {
        ++end;
    }
    // An exponent makes the digits useless as a count of decimals, so "1.25e2" gives 0. Other text
    // after the digits is ignored: "1.25 x" gives 2.
    const bool plain = end == text.size() || !(text[end] == u'e' || text[end] == u'E');
    return plain ? static_cast<int>(end - point - 1) : 0;
}

/// A peak's label on an axis of losses. An accurate peak loses from the precursor's exact m/z when the axis counts from
/// the precursor's nominal mass, since that is the loss which a chemist reads; it shows as many decimals as its m/z.
QString LossText(const AnnotatedPeak& peak, int referenceMass, std::optional<double> exactReference) {
    // For a peak at "105.0335", a reference mass of 122 and an exact precursor of 122.0732, the
    // text is "-17.0397". Without the exact value, or for a peak at "105", the whole reference
    // mass is subtracted, which gives "-17" for the latter.
    const int decimals = DecimalsOf(peak.mz);
    if (!exactReference || decimals == 0) {
        return QString::number(peak.MzValue() - referenceMass, 'g');
    }
    const double loss = peak.MzValue() - *exactReference;
    // A loss that rounds to nothing reads "0.000", not "-0.000".
    return QString::number(std::abs(loss) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : loss, 'f', decimals);
}

// Drops the sign, since hanging peaks have negative intensities.
double PercentOfBasePeak(double intensity) {
    return std::abs(intensity) / formats::baseAbundance * 100;
}

/// The second picture goes beside the first, unless both would be larger in a half of the first one's area.
std::array<QRectF, 2> ShareFreeArea(const CPeakLabelLayout& outline, const QRectF& axes, const QRectF& area,
                                    const CStructurePicture& first, const CStructurePicture& second) {
    // Both halves are equally large, so rating one of them for both pictures is enough. The poorer
    // rating counts, because neither picture should become too small.
    const auto scaleOfBoth = [&](const QRectF& half) {
        return std::min(RateArea(half, first), RateArea(half, second)).first;
    };
    // Searches just the strips to the left and right of the first area, so the second picture
    // can't overlap it.
    const QRectF before = outline.FindFreeRect(axes.left(), area.left(), second);
    const QRectF after = outline.FindFreeRect(area.right(), axes.right(), second);
    const QRectF beside = RateArea(before, second) > RateArea(after, second) ? before : after;

    const QRectF leftHalf = area.adjusted(0, 0, -area.width() / 2, 0);
    const QRectF topHalf = area.adjusted(0, 0, 0, -area.height() / 2);
    // On a tie the strip wins, which leaves the first picture its whole area. The halves are the
    // way out when no strip is free or the second picture would become smaller there than both
    // would be in a half.
    if (!beside.isEmpty() && RateArea(beside, second).first >= std::max(scaleOfBoth(leftHalf), scaleOfBoth(topHalf))) {
        return {area, beside};
    }
    if (scaleOfBoth(leftHalf) >= scaleOfBoth(topHalf)) {
        return {leftHalf, leftHalf.translated(leftHalf.width(), 0)};
    }
    return {topHalf, topHalf.translated(0, topHalf.height())};
}

}  // namespace

PlottedSpectrum PlottedSpectrum::Of(const CSpectrum& spectrum, const PlotRange& range) {
    return {spectrum->GetTextPeaks(), range, MarkedMass(spectrum)};
}

// Writes the numbers as text, so these peaks can take the same path as annotated ones. They carry
// no annotations.
PlottedSpectrum PlottedSpectrum::OfIntegerPeaks(const CSpectrum& spectrum, const PlotRange& range) {
    PlottedSpectrum plotted{{}, range, MarkedMass(spectrum)};
    for (const SpectrumPeak& peak : spectrum->peaks) {
        plotted.peaks.push_back({QString::number(peak.mz), QString::number(peak.abundance), {}, {}});
    }
    return plotted;
}

// Needs the peaks in ascending m/z, as it reads the ends and searches by halving. The results are
// on the axis scale, with the reference mass taken off. `firstMz` and `lastMz` stay unset without
// peaks.
CSpectrumPlot::Summary::Summary(const PlottedSpectrum& spectrum) : range(spectrum.range) {
    if (!spectrum.peaks.empty()) {
        firstMz = std::floor(spectrum.peaks.front().MzValue()) - range.referenceMass;
        lastMz = std::ceil(spectrum.peaks.back().MzValue()) - range.referenceMass;
    }
    if (spectrum.precursorMz > 0) {
        precursorMz = spectrum.precursorMz - range.referenceMass;
        // Finds the first peak above the precursor less 0.5 and then checks that it is below the
        // precursor plus 0.5. For 122.07 a peak between 121.57 and 122.57 counts, with both ends
        // left out.
        const auto next =
            std::ranges::upper_bound(spectrum.peaks, spectrum.precursorMz - 0.5, {}, &AnnotatedPeak::MzValue);
        precursorAmongPeaks = next != spectrum.peaks.end() && next->MzValue() < spectrum.precursorMz + 0.5;
    }
    // The exact mass stands in for the reference just when it rounds to it, as 122.0732 does to
    // 122. Losses from any other reference are counted from the whole number.
    if (range.referenceMass != 0 && spectrum.precursorMz != 0 &&
        std::llround(spectrum.precursorMz) == range.referenceMass) {
        exactReference = spectrum.precursorMz;
    }
}

CSpectrumPlot::CSpectrumPlot(QPainter& painter, const QRect& rect, Kind kind, const Summary& first,
                             const Summary& second, const PlotStyle& style)
    : painter(painter),
      style(style),
      kind(kind),
      labelOptions(kind == Kind::Difference ? LabelOptions{} : style.labelOptions),
      first(first),
      second(second),
      frame(
          painter, rect,
          kind == Kind::HeadToTail || kind == Kind::Difference ? PlotFrame::Kind::Mirrored : PlotFrame::Kind::Upright),
      fonts(painter) {}

CSpectrumPlot::CSpectrumPlot(QPainter& painter, const QRect& rect, const PlottedSpectrum& spectrum,
                             const PlotStyle& style, PeakSide side)
    : CSpectrumPlot(painter, rect, Kind::Single, spectrum, {}, style) {
    // A lone peak with an intensity below 0.5 counts as no data: it gets no label and no layout is
    // made.
    empty = spectrum.peaks.size() == 1 && spectrum.peaks.front().IntensityValue() < 0.5;
    if (!empty) {
        AddSpectrum(spectrum, side);
        Layout();
    }
}

CSpectrumPlot CSpectrumPlot::HeadToTail(QPainter& painter, const QRect& rect, const PlottedSpectrum& first,
                                        const PlottedSpectrum& second, const std::vector<PeakShift>& shifts,
                                        const PlotStyle& style) {
    CSpectrumPlot plot(painter, rect, Kind::HeadToTail, first, second, style);
    // The halves share one m/z axis, whose range arrows tell of both in the upper spectrum's colour.
    Summary& upper = plot.first;
    Summary& lower = plot.second;
    if (lower.firstMz) {
        // `value_or` covers an upper spectrum without peaks, which then takes over the ends of the
        // lower one.
        upper.firstMz = std::min(upper.firstMz.value_or(*lower.firstMz), *lower.firstMz);
        upper.lastMz = std::max(upper.lastMz.value_or(*lower.lastMz), *lower.lastMz);
    }
    lower.firstMz = lower.lastMz = std::nullopt;
    plot.AddSpectrum(first, PeakSide::First);
    // The shifts apply when the lower spectrum is on a plain m/z axis. On an axis of losses they
    // are ignored and its peaks are added unchanged.
    if (second.range.referenceMass == 0) {
        plot.AddShiftedSpectrum(second, shifts);
    } else {
        plot.AddSpectrum(second, PeakSide::Second);
    }
    plot.Layout();
    return plot;
}

CSpectrumPlot CSpectrumPlot::SideBySide(QPainter& painter, const QRect& rect, const PlottedSpectrum& first,
                                        const PlottedSpectrum& second, const PlotStyle& style) {
    CSpectrumPlot plot(painter, rect, Kind::SideBySide, first, second, style);
    plot.AddSpectrum(first, PeakSide::First);
    plot.AddSpectrum(second, PeakSide::Second);

    // Accurate masses of one ion differ a little, yet their sticks would hide each other.
    auto& labels = plot.labels;
    const PlotRange& range = first.range;
    // The m/z range that one stick covers. An axis of 100 units on 1000 pixels with sticks 2
    // pixels wide gives 0.2, so peaks up to 0.1 apart are nudged. The limit of 0.5 keeps
    // neighbouring whole masses from being paired on a wide axis.
    const double mzPerStick = (range.HighMz() - range.LowMz()) * plot.PeakWidth() / plot.frame.DataRect().width();
    const double sameMz = std::min(mzPerStick / 2, 0.5);
    // The pairs are looked for among neighbours, so the labels have to be in order of m/z first.
    std::ranges::stable_sort(labels, {}, &CPeakLabel::mz);
    for (std::size_t i = 1; i < labels.size(); ++i) {
        CPeakLabel& left = labels[i - 1];
        CPeakLabel& right = labels[i];
        // A label that already has a nudge isn't paired again: of three close peaks from
        // alternating spectra, the first two move apart and the third stays. The first spectrum's
        // stick always goes to the left, even when its m/z is the higher one.
        if (left.side != right.side && left.nudge == 0 && right.mz - left.mz <= sameMz) {
            left.nudge = left.side == PeakSide::First ? -1 : 1;
            right.nudge = -left.nudge;
        }
    }
    plot.Layout();
    return plot;
}

CSpectrumPlot CSpectrumPlot::Difference(QPainter& painter, const QRect& rect, const PlottedSpectrum& first,
                                        const PlottedSpectrum& second, const PlotStyle& style) {
    struct Remainder {
        double intensity = 0;
        PeakSide side = PeakSide::Second;
    };
    // Keyed by the m/z on each spectrum's own axis, so equal losses meet even if the reference
    // masses differ.
    std::map<double, Remainder> remainders;
    for (const AnnotatedPeak& peak : first.peaks) {
        remainders[peak.MzValue() - first.range.referenceMass] = {peak.IntensityValue(), PeakSide::First};
    }
    for (const AnnotatedPeak& peak : second.peaks) {
        // A new entry starts with intensity 0 and side `Second`, so a peak found just in the
        // second spectrum ends up negative and hangs. With 700 in the first and 400 in the second
        // the rest is 300 and the side becomes `Both`.
        Remainder& remainder = remainders[peak.MzValue() - second.range.referenceMass];
        remainder = {remainder.intensity - peak.IntensityValue(),
                     remainder.side == PeakSide::Second ? PeakSide::Second : PeakSide::Both};
    }

    CSpectrumPlot plot(painter, rect, Kind::Difference, first, second, style);
    for (const auto& [mz, remainder] : remainders) {
        // Adds the reference mass back, because `AddLabel` subtracts it again.
        const AnnotatedPeak peak{QString::number(std::llround(mz) + first.range.referenceMass), {}, {}, {}};
        // Peaks that cancel out get no stick. The pointer leads into `labels` and is used up
        // before the next call can move them.
        CPeakLabel* label =
            remainder.intensity != 0 ? plot.AddLabel(peak, remainder.intensity, PeakSide::First) : nullptr;
        if (label) {
            label->side = remainder.side;
            // Replaces the test of `AddLabel` by one on whole percents: with a threshold of 10, a
            // remainder of 10.7 percent counts as 10 and gets no label.
            label->aboveThreshold =
                std::trunc(PercentOfBasePeak(label->intensity)) > std::max(first.range.plotOption, 0);
        }
    }
    plot.Layout();
    return plot;
}

// In a difference all labels follow the first spectrum's range, whichever side they are marked
// with.
const CSpectrumPlot::Summary& CSpectrumPlot::SummaryOf(PeakSide side) const {
    return side == PeakSide::Second && kind != Kind::Difference ? second : first;
}

// Returns null for a peak outside the plot. Otherwise the pointer holds until `labels` grows
// again, so callers must finish with it before they add another one.
CPeakLabel* CSpectrumPlot::AddLabel(const AnnotatedPeak& peak, double intensity, PeakSide side) {
    const Summary& summary = SummaryOf(side);
    const PlotRange& range = summary.range;
    const double mz = peak.MzValue() - range.referenceMass;
    // The m/z limits come from the first spectrum, whose axis both share, but the lowest intensity
    // comes from the label's own side. Written as a negated condition, it also drops a value that
    // is not a number.
    if (!(mz >= first.range.LowMz() && mz <= first.range.HighMz() && std::abs(intensity) >= range.yMin)) {
        return nullptr;
    }
    CPeakLabel& label = labels.emplace_back();
    label.mz = mz;
    // The negative sign is what makes a stick of the lower spectrum hang; see `Place`.
    label.intensity = kind == Kind::HeadToTail && side == PeakSide::Second ? -intensity : intensity;
    label.mzText = range.referenceMass == 0 ? peak.mz : LossText(peak, range.referenceMass, summary.exactReference);
    label.side = side;
    label.ionClass = GetIonClass(peak);
    // A negative `plotOption` works like 0, and a peak of intensity 0 is never above the
    // threshold.
    label.aboveThreshold = PercentOfBasePeak(intensity) > std::max(first.range.plotOption, 0);
    if (!peak.annotation.isEmpty()) {
        LabelOptions options = labelOptions;
        // Turns the name on for this peak alone, in a copy of the options, even if the other
        // labels go without names.
        options.name |= style.labelMarkedPeaks && HasGlycanMark(peak.annotation);
        label.annotation = GetLabelAnnotation(peak, options);
        // The mark has done its work once the options are chosen, so it is cut off the front of
        // the text.
        label.annotation.remove(0, HasGlycanMark(label.annotation) ? 1 : 0);
        label.annotationColor = GetAnnotationColor(peak, style.dizuTypes);
    }
    return &label;
}

void CSpectrumPlot::AddSpectrum(const PlottedSpectrum& spectrum, PeakSide side) {
    labels.reserve(labels.size() + spectrum.peaks.size());
    for (const AnnotatedPeak& peak : spectrum.peaks) {
        AddLabel(peak, peak.IntensityValue(), side);
    }
}

// A peak of 800 with shifts of 30 and 20 percent gives parts of 240 and 160 at their new m/z, the
// whole peak of 800 marked as `ShiftedFrom`, and a rest of 400 at the old place. The shifts go
// first because the rest depends on their sum.
void CSpectrumPlot::AddShiftedSpectrum(const PlottedSpectrum& spectrum, const std::vector<PeakShift>& shifts) {
    std::map<std::size_t, int> percentMoved;
    for (const auto& [index, percent, mzText] : shifts) {
        if (index < 0 || index >= std::ssize(spectrum.peaks)) {
            continue;
        }
        // Counted even if the part then falls outside the plot, so that the rest comes out right.
        // An index without a peak was skipped before.
        percentMoved[index] += percent;
        const AnnotatedPeak& source = spectrum.peaks[index];
        const AnnotatedPeak moved{mzText.trimmed(), {}, source.annotation, {}};
        if (CPeakLabel* label = AddLabel(moved, source.IntensityValue() * percent / 100, PeakSide::Second)) {
            label->shiftKind = ShiftKind::ShiftedPart;
        }
    }
    for (std::size_t index = 0; index < spectrum.peaks.size(); ++index) {
        const AnnotatedPeak& peak = spectrum.peaks[index];
        CPeakLabel* whole = AddLabel(peak, peak.IntensityValue(), PeakSide::Second);
        if (const auto moved = percentMoved.find(index); whole && moved != percentMoved.end()) {
            // Has to be set before the rest is added, since that may move the labels in memory.
            whole->shiftKind = ShiftKind::ShiftedFrom;
            // With 100 percent or more moved there is no rest to draw.
            if (const int percent = moved->second; percent != 0 && percent < 100) {
                AddLabel(peak, peak.IntensityValue() * (100 - percent) / 100, PeakSide::Second);
            }
        }
    }
}

double CSpectrumPlot::PeakWidth() const {
    return std::max(1, style.peakWidth) * PixelSize(painter);
}

void CSpectrumPlot::Place(CPeakLabel& label) const {
    const PlotRange& range = SummaryOf(label.side).range;
    // Tests the sign bit and not for less than 0, so a lower peak of intensity 0, which is stored
    // as -0.0, still hangs.
    const bool hangs = frame.IsMirrored() && std::signbit(label.intensity);
    const double baseline = frame.Baseline();
    const double room = hangs ? frame.DataRect().bottom() - baseline : baseline - frame.DataRect().top();
    // Each spectrum is scaled by its own range. From 0 to 500, an intensity of 250 fills half the
    // room; 700 gives 1.4, is cut to the full room and marked as clipped. The lower bound of 1
    // prevents a division by zero.
    const double fraction = (std::abs(label.intensity) - range.yMin) / std::max(1, range.yMax - range.yMin);
    // Even a trace shows beside the axis line.
    const double length = std::clamp(SnapToDevice(painter, fraction * room), std::min(frame.Gap(), room), room);

    label.x = frame.ColumnOf(label.mz, first.range.LowMz(), first.range.HighMz());
    if (label.nudge != 0) {
        // Starts from the freshly computed column, so repeated passes don't add up the shift. Half
        // a stick each way sets the pair side by side, and it is at least one pixel.
        label.x += label.nudge * std::max(PixelSize(painter), PeakWidth() / 2);
    }
    label.y = hangs ? baseline + length : baseline - length;
    label.clipped = fraction > 1;
    label.visible = label.aboveThreshold && label.extent.width() > 0;
}

void CSpectrumPlot::Layout() {
    if (!fits) {
        labels.clear();
        return;
    }
    // Measured once, ahead of the passes: narrowing moves the labels but doesn't change their text
    // or fonts. `Place` needs the extent to decide whether a label is visible.
    for (CPeakLabel& label : labels) {
        if (label.aboveThreshold) {
            label.SetText(labelOptions);
            label.extent = label.GetExtent(fonts);
        }
    }
    const auto pass = [this] {
        for (CPeakLabel& label : labels) {
            Place(label);
        }
        SortLabels(labels, frame.Baseline());
        return LayoutLabels(labels, frame);
    };
    // A peak near the end of the axis moves by less than the end does, so a little more is taken.
    const auto cut = [this](double overhang) { return overhang > 0 ? std::ceil(overhang * 1.25 + frame.Gap()) : 0; };
    // Half the width before any narrowing. The loop gives up when the overhang alone would take
    // the data area down to that, and the labels then stay as the last pass left them.
    const double narrowest = frame.DataRect().width() / 2;
    LabelOverhang overhang = pass();
    // Making room at one end pushes the labels towards the other, where one may then stick out in its turn.
    for (int narrowing = 0; narrowing < maxNarrowings; ++narrowing) {
        const double total = overhang.left + overhang.right;
        if (total <= 0 ||
            total >= std::min(maxOverhangDigits * frame.DigitWidth(), frame.DataRect().width() - narrowest)) {
            break;
        }
        frame.NarrowData(cut(overhang.left), cut(overhang.right));
        // The columns depend on the data area, so each label has to be placed again.
        overhang = pass();
    }
}

void CSpectrumPlot::AppendHotSpots(PeakHotSpotList& hotSpots) const {
    if (kind == Kind::Difference || IsPrinting(painter)) {
        return;
    }
    // Where sticks crowd, the spot of the stick nearest to the mouse is taken, of those as near the tallest peak's.
    const std::size_t start = hotSpots.size();
    // The spot is wider than the stick by one gap on each side, which makes a thin stick easy to
    // hit. Peaks whose label isn't visible get a spot too, so their text can still be read there.
    const double gap = frame.Gap();
    for (const CPeakLabel& label : labels) {
        if (QString text = label.GetText(labelOptions); !text.isEmpty()) {
            const QRectF stick = QRectF(QPointF(label.x, label.y), QPointF(label.x, frame.Baseline())).normalized();
            hotSpots.push_back({stick.adjusted(-gap, -gap, gap, gap).toAlignedRect(), std::move(text)});
        }
    }
    // Sorts from `start` on, so spots that were in the list before keep their places.
    std::stable_sort(hotSpots.begin() + static_cast<std::ptrdiff_t>(start), hotSpots.end(),
                     [](const PeakHotSpot& a, const PeakHotSpot& b) { return a.rect.height() > b.rect.height(); });
}

std::array<QRectF, 2> CSpectrumPlot::FindFreeAreas(const CStructurePicture& firstPicture,
                                                   const CStructurePicture* secondPicture) const {
    if (kind == Kind::Difference || !fits) {
        return {};
    }
    const QRectF& axes = frame.AxisRect();
    const CPeakLabelLayout above(labels, frame, false);
    const QRectF area = above.FindFreeRect(axes.left(), axes.right(), firstPicture);
    // A single spectrum has no second area, even if a second picture is given.
    if (!secondPicture || kind == Kind::Single) {
        return {area, {}};
    }
    if (kind == Kind::HeadToTail) {
        // Each half is searched on its own: the first picture goes among the rising peaks, the
        // second among the hanging ones.
        return {area, CPeakLabelLayout(labels, frame, true).FindFreeRect(axes.left(), axes.right(), *secondPicture)};
    }
    // An area without room for the first picture can't be shared, yet the second one may still fit
    // somewhere.
    if (area.isEmpty()) {
        return {area, above.FindFreeRect(axes.left(), axes.right(), *secondPicture)};
    }
    return ShareFreeArea(above, axes, area, firstPicture, *secondPicture);
}

}  // namespace zarnms
