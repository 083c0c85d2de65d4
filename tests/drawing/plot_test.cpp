/*
 * Checks the drawing of spectra, pairs of spectra and score histograms by what comes out of it:
 * the label list of a plot, the ink on an image, or the texts that reach a paint device. Tests of
 * layout build a CSpectrumPlot and read Labels() and Frame() without painting. Tests of bounds and
 * colours paint on a Canvas and look at its pixels. Axis texts are read through a paint device
 * that records strings, since they are not among the peak labels. The fixture's range goes into a
 * spectrum when it is plotted, so a test changes the range first and plots afterwards.
 */
#include <QBuffer>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPalette>
#include <QPdfWriter>
#include <gmock/gmock.h>

#include "drawing/painting.h"
#include "drawing/plot/score_histogram.h"
#include "drawing/plot/spectrum_drawing.h"
#include "drawing/structure/structure_picture.h"
#include "engine/api/packed_mz.h"
#include "samples.h"
#include "support/locations.h"
#include "support/qt/printers.h"

namespace zarnms::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Gives the m/z texts of the labels that won a place, in the order of Labels(). An annotation that
// is drawn with the m/z does not appear here, so tests with long annotations still compare plain
// numbers.
QStringList ShownLabels(const CSpectrumPlot& plot) {
    QStringList shown;
    for (const CPeakLabel& label : plot.Labels()) {
        if (label.visible) {
            shown += label.mzText;
        }
    }
    return shown;
}

/// No label touches another label, a stick or a structure's area, and no stick enters such an area.
void ExpectNoCollision(const CSpectrumPlot& plot, const std::array<QRectF, 2>& areas) {
    const double baseline = plot.Frame().Baseline();
    // Starts with the areas for structures and grows by the box of each shown label. A label is
    // therefore compared with the areas and with the labels before it, which covers every pair
    // once.
    std::vector<QRectF> taken(areas.begin(), areas.end());
    EXPECT_FALSE(areas[0].intersects(areas[1]));
    for (const CPeakLabel& label : plot.Labels()) {
        if (label.visible) {
            const QRectF box = label.Box(baseline);
            EXPECT_TRUE(std::ranges::none_of(taken, [&](const QRectF& other) { return other.intersects(box); }))
                << label.mz;
            taken.push_back(box);
        }
    }
    // This needs a loop of its own, because a stick must be compared with the complete set of
    // boxes. The sticks of hidden labels are checked too, since a hidden label does not mean a
    // missing peak.
    for (const CPeakLabel& label : plot.Labels()) {
        // A stick is one pixel wide around label.x. In the lower half of a plot label.y lies below
        // the baseline, which gives a negative height until normalized() swaps the ends.
        const QRectF stick = QRectF(QPointF(label.x - 0.5, label.y), QPointF(label.x + 0.5, baseline)).normalized();
        // Takes a hundredth of a pixel off both ends, so that a label resting exactly on its stick
        // does not count as a collision through rounding.
        const QRectF inner = stick.adjusted(0, 0.01, 0, -0.01);
        EXPECT_TRUE(std::ranges::none_of(taken, [&](const QRectF& other) { return other.intersects(inner); }))
            << label.mz;
    }
}

/// Keeps the texts that are painted on it, and nothing else.
class TextRecorder final : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : size(size) {}

    // QPaintDevice declares this const but wants a pointer to a mutable engine, hence the mutable
    // member. A painter on this device must be gone before the device is; the tests get that by
    // declaring the device first.
    QPaintEngine* paintEngine() const override { return &engine; }

    QStringList texts;

private:
    class Engine final : public QPaintEngine {
    public:
        // Claiming all features keeps QPainter from emulating any of them, which could turn text
        // into other drawing calls. The reference is to the device's own list, so recorded texts
        // can be read while the painter is still active.
        explicit Engine(QStringList& texts) : QPaintEngine(AllFeatures), texts(texts) {}
        bool begin(QPaintDevice* /*device*/) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& /*state*/) override {}
        void drawPixmap(const QRectF& /*target*/, const QPixmap& /*pixmap*/, const QRectF& /*source*/) override {}
        void drawPath(const QPainterPath& /*path*/) override {}
        void drawPolygon(const QPointF* /*points*/, int /*count*/, PolygonDrawMode /*mode*/) override {}
        void drawTextItem(const QPointF& /*position*/, const QTextItem& item) override { texts += item.text(); }
        Type type() const override { return User; }

    private:
        QStringList& texts;
    };

    // Layout code asks the device for its size and resolution, so these answers must be plausible
    // although nothing is rasterized. At 96 dpi a 9 point font is 12 pixels high. Metrics not
    // listed go to the base class.
    int metric(PaintDeviceMetric metric) const override {
        constexpr int dotsPerInch = 96;
        switch (metric) {
            case PdmWidth: return size.width();
            case PdmHeight: return size.height();
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return dotsPerInch;
            default: return QPaintDevice::metric(metric);
        }
    }

    QSize size;
    mutable Engine engine{texts};
};

class Plot : public testing::Test {
protected:
    // Reads range at the time of the call. A later change of range does not reach a spectrum that
    // is already plotted.
    PlottedSpectrum Plotted(std::vector<SpectrumPeak> peaks) const {
        return PlottedSpectrum::Of(SpectrumOf(std::move(peaks)), range);
    }

    Canvas canvas{{600, 300}};
    QRect rect{0, 0, 600, 300};
    PlotRange range{.xMin = 0, .xMax = 200};
    PlotStyle style = MakePlotStyle(CCompareResultViewProp(), {}, ColorMode::Color);
};

TEST_F(Plot, RealSpectraHaveNoCollisionsAndStayInside) {
    SKIP_WITHOUT_REAL_DATA();
    style.labelOptions = {true, true, true};
    for (const char* file :
         {"library/ei-reference.msp", "library/msms-reference.msp", "import/recetox_gc-ei_ms_20201028.msp",
          "import/RECETOX_Exposome_pesticides_HR_MS_20220323.msp"}) {
        const std::vector<CSpectrum> spectra = RealSpectra(file, SampleSize(120));
        // Starts at 1 because each spectrum is paired with the one before it.
        for (std::size_t i = 1; i < spectra.size(); ++i) {
            SCOPED_TRACE(spectra[i]->name.toStdString());
            // The multipliers vary width and height independently and repeatably: widths run from
            // 180 to 879 and heights from 70 to 409. For i = 1 the area is 217 by 123.
            const QRect area(30, 30, 180 + static_cast<int>(i * 37 % 700), 70 + static_cast<int>(i * 53 % 340));
            const SpectrumPair pair{spectra[i], spectra[i - 1], GetPlotRange(spectra[i]), GetPlotRange(spectra[i - 1])};
            // Leaves 30 pixels around the area on each side, so that ink outside it still lands on
            // the sheet and can be detected.
            Canvas sheet(area.size() + QSize(60, 60));
            QPainter& painter = sheet.painter;

            const auto first = PlottedSpectrum::Of(pair.upper, pair.upperRange);
            const auto second = PlottedSpectrum::Of(pair.lower, pair.lowerRange);
            const CStructurePicture upper(painter, *pair.upper->molecule);
            const CStructurePicture lower(painter, *pair.lower->molecule);
            for (const CSpectrumPlot& plot : {CSpectrumPlot(painter, area, first, style),
                                              CSpectrumPlot::HeadToTail(painter, area, first, second, {}, style),
                                              CSpectrumPlot::SideBySide(painter, area, first, second, style)}) {
                ExpectNoCollision(plot, plot.FindFreeAreas(upper, &lower));
                // The ranges come from GetPlotRange for the same spectra, so no peak may rise
                // above the top of its plot.
                EXPECT_TRUE(std::ranges::none_of(plot.Labels(), &CPeakLabel::clipped));
            }

            DrawTitledSpectrum(painter, area, pair.upper, pair.upperRange, style, {pair.upper->name, i % 2 == 0});
            DrawHeadToTail(painter, area, pair, {}, style);
            DrawSideBySide(painter, area, pair, style);
            DrawDifference(painter, area, pair, style);
            // The four drawings lie over one another on the same sheet, so this one check bounds
            // the ink of them all.
            EXPECT_TRUE(area.contains(sheet.Ink()));
        }
    }
}

TEST_F(Plot, DegenerateInputsStayInside) {
    std::vector<AnnotatedPeak> crowd;
    for (int i = 0; i < 20'000; ++i) {
        // 20,000 peaks lie 0.0371 apart, from 50 to about 792, far more than there are pixels. As
        // 7919 shares no factor with 1000, the intensities run through all values from 0 to 999
        // before repeating: 0, 919, 838 and so on.
        crowd.push_back({QString::number(50 + i * 0.0371, 'f', 4), QString::number(i * 7919 % 1000), {}, {}});
    }
    // In order: a default-constructed spectrum, a single peak, a peak without height, the crowd,
    // and peaks with an m/z that is no number, a huge or negative intensity and an annotation of
    // 300 characters.
    const CSpectrum spectra[]{{},
                              SpectrumOf({{50, 999}}),
                              SpectrumOf({{50, 0}}),
                              AccurateSpectrumOf(crowd),
                              AccurateSpectrumOf({{"x", "1e300", {}, {}}, {"60", "-5", QString(300, u'y'), {}}})};
    style.labelOptions.name = true;
    for (const CSpectrum& spectrum : spectra) {
        // Besides the spectrum's own range these are a range without width or height, a reversed
        // one, and one far beyond the peaks.
        for (const PlotRange& shown : {GetPlotRange(spectrum), PlotRange{50, 50, 7, 7}, PlotRange{90, 10},
                                       PlotRange{500'000, 500'001, 0, 1, true, 10'000}}) {
            for (const QSize size : {QSize(0, 0), QSize(-5, 40), QSize(40, 30), QSize(400, 200)}) {
                const QRect area({20, 20}, size);
                Canvas sheet({440, 240});
                DrawTitledSpectrum(sheet.painter, area, spectrum, shown, style, {"A caption", true});
                // The lower spectrum is empty, so neither of the two shifts has a peak to split.
                DrawHeadToTail(sheet.painter, area, {spectrum, {}, shown, shown}, {{9, 50, "1"}, {-1, 5, "1"}}, style);
                DrawSideBySide(sheet.painter, area, {{}, spectrum, shown, shown}, style);
                DrawDifference(sheet.painter, area, {spectrum, spectrum, shown, shown}, style);
                // An empty area, including the one of negative width, must get no ink at all. In
                // the others a blank sheet is accepted, for instance where there is no room to
                // draw.
                EXPECT_TRUE(sheet.Ink().isEmpty() || (!area.isEmpty() && area.contains(sheet.Ink())));
            }
        }
    }
}

TEST_F(Plot, AnArrowOfAHeadToTailDrawingTakesTheUpperColourWhicheverSpectrumGoesOn) {
    // Must precede both calls of Plotted. The peak at 150 then lies beyond the right end at 100,
    // which is what calls for an arrow; the upper spectrum has no such peak.
    range = {.xMin = 0, .xMax = 100};
    const PlottedSpectrum upper = Plotted({{50, 999}});
    const PlottedSpectrum lower = Plotted({{60, 999}, {150, 999}});
    const struct {
        CSpectrumPlot plot;
        PeakColor arrow;
    } cases[] = {
        {CSpectrumPlot::HeadToTail(canvas.painter, rect, upper, lower, {}, style), PeakColor::First},
        {CSpectrumPlot::SideBySide(canvas.painter, rect, upper, lower, style), PeakColor::Second},
    };
    for (const auto& [plot, arrow] : cases) {
        // Both plots were built on the same canvas, so the first drawing has to be wiped before
        // the second is sampled.
        canvas.image.fill(Qt::white);
        plot.Draw();
        const PlotFrame& frame = plot.Frame();
        // A point within the arrow, just under the right end of the axis. It is derived from the
        // frame's own measures, so it moves with them.
        const QPointF inside(frame.AxisRect().right() - frame.Gap() - frame.MajorTick() * 0.6,
                             frame.AxisRect().bottom() + 1);
        // The arrow is smoothed, so its colour is only nearly that of the peaks.
        EXPECT_EQ(canvas.image.pixelColor(inside.toPoint()).hue(), ToQColor(style.peakColors[arrow]).hue());
    }
}

TEST_F(Plot, LabelsAreBoldByDefaultWithSmallerIonNumbersAndSuffixes) {
    // Converts points to pixels at 96 dpi. With a main font of 9 points, or 12 pixels, scripts
    // would have 0.75 * 12 + 1 = 10 pixels and suffixes 9.6.
    const auto pixels = [](const QFont& font) { return font.pointSizeF() * 96 / 72; };
    const LabelFonts fonts(canvas.painter);
    EXPECT_EQ(fonts.main.font.weight(), QFont::Bold);
    EXPECT_NEAR(pixels(fonts.script.font), 0.75 * pixels(fonts.main.font) + 1, 0.01);
    EXPECT_NEAR(pixels(fonts.suffix.font), 0.8 * pixels(fonts.main.font), 0.01);
    // LabelFonts derives its fonts from the one set on the painter, so an explicit normal weight
    // has to come through.
    canvas.painter.setFont(ToQFont(ViewFont{.faceName = "Courier", .points = 12, .weight = ViewFont::normalWeight}));
    EXPECT_EQ(LabelFonts(canvas.painter).main.font.weight(), QFont::Normal);
}

TEST_F(Plot, TheTallerPeakKeepsItsLabelAndTheThresholdCounts) {
    // Five percent of 999 is 49.95, so the peak of 49 loses its label and that of 50 keeps it.
    // Measured against 501, the tallest peak within the range, the limit would be about 25 and
    // both would pass.
    range.plotOption = 5;
    const CSpectrumPlot plot(canvas.painter, rect,
                             Plotted({{20, 49}, {40, 50}, {80, 500}, {81, 501}, {120, 300}, {122, 300}, {201, 999}}),
                             style);
    // Of the neighbours 80 and 81 the taller one is labelled. 120 and 122 are equally tall, and
    // there the first wins.
    EXPECT_THAT(ShownLabels(plot), ElementsAre("40", "81", "120"));
    // Seven peaks go in and the one at 201 lies beyond the range. The others have an entry even
    // when their label is hidden.
    EXPECT_EQ(plot.Labels().size(), 6U);
}

// A label gives way only to a stick or to a label that is drawn, whatever the labels around them.
TEST_F(Plot, OnlyADrawnLabelOrAStickHidesAShorterPeaksLabel) {
    // Without this the annotations would not be drawn, and the labels would be too narrow to get
    // in each other's way.
    style.labelOptions.name = true;
    const struct {
        const char* what;
        std::vector<AnnotatedPeak> peaks;
        QStringList shown;
    } cases[] = {
        {"the long label of 110 would cover that of 100, but the stick of 112 stands under it, so it is not drawn",
         {{"100", "100", {}, {}}, {"110", "110", "Annotation-of-some-length", {}}, {"112", "999", {}, {}}},
         {"100", "112"}},
        {"the text of 100 spans the stick of 90 far above its label; the label of 102 would cross the stick of 100",
         {{"90", "300", {}, {}}, {"100", "999", "Annotation-of-some-length", {}}, {"102", "200", {}, {}}},
         {"90", "100"}},
    };
    for (const auto& given : cases) {
        const CSpectrum spectrum = AccurateSpectrumOf(given.peaks);
        EXPECT_THAT(ShownLabels({canvas.painter, rect, PlottedSpectrum::Of(spectrum, range), style}),
                    ElementsAreArray(given.shown))
            << given.what;
    }
}

TEST_F(Plot, ALabelAtTheEdgeNarrowsThePlotAndLeavesOneHotSpot) {
    const CSpectrum spectrum = AccurateSpectrumOf({{"199.98765", "999", {}, {}}});
    EXPECT_THAT(ShownLabels({canvas.painter, rect, PlottedSpectrum::Of(spectrum, range), style}),
                ElementsAre("199.98765"));

    PeakHotSpotList spots;
    // The returned rectangle is the data area as it was finally laid out, after making room for
    // the label.
    const QRect data = DrawSpectrum(canvas.painter, rect, spectrum, range, style, &spots);
    // A bare PlotFrame knows nothing of labels, so its data area is the width before narrowing.
    EXPECT_LT(data.width(), PlotFrame(canvas.painter, rect, PlotFrame::Kind::Upright).DataRect().width());
    // The assertion has to stop the test here, because the next line reads spots[0].
    ASSERT_EQ(spots.size(), 1U);
    EXPECT_TRUE(spots[0].rect.contains(data.right(), data.center().y()));
}

TEST_F(Plot, LongLabelsAtBothEndsAreKept) {
    style.labelOptions.name = true;
    // Moves the right peak from 160 up to the very end of the range in 41 steps, while the left
    // label stays by the axis. Making room at one end shifts the other, so both must hold at each
    // step.
    for (int mz = 160; mz <= 200; ++mz) {
        const CSpectrum spectrum = AccurateSpectrumOf(
            {{"1.04980", "100", "[C6H7N-H]+", {}}, {QString::number(mz) + ".00000", "999", "[C12H13N3+H]+", {}}});
        EXPECT_EQ(ShownLabels({canvas.painter, rect, PlottedSpectrum::Of(spectrum, range), style}).size(), 2) << mz;
    }
}

TEST_F(Plot, ALossAxisCountsFromTheReferenceAndTallPeaksAreClipped) {
    range = {.xMin = -100, .xMax = 10, .yMin = 20, .yMax = 500, .referenceMass = 150};
    // Positions are m/z minus 150: 132 becomes -18 and 150 becomes 0. The peak of 100 lies at -50,
    // within the range, but its intensity of 10 is under yMin, so it gets no entry and Labels()[0]
    // is the peak of 132.
    const CSpectrumPlot plot(canvas.painter, rect, Plotted({{100, 10}, {132, 999}, {150, 400}}), style);
    EXPECT_THAT(ShownLabels(plot), ElementsAre("-18", "0"));
    EXPECT_TRUE(plot.Labels()[0].clipped && !plot.Labels()[1].clipped);
    // 999 exceeds yMax of 500, so the stick is cut off exactly at the top of the data area.
    EXPECT_EQ(plot.Labels()[0].y, plot.Frame().DataRect().top());
}

// A loss from the precursor reads as the difference from its exact m/z, while the axis counts from its nominal mass.
TEST_F(Plot, AccurateLossesCountFromThePrecursorsExactMz) {
    const auto withPrecursor = [](CSpectrum spectrum, double precursorMz, int nominalMass) {
        spectrum.MakeUnique().precursorMz = EncodePackedMz(precursorMz);
        spectrum.MakeUnique().nominalMass = nominalMass;
        return spectrum;
    };
    const CSpectrum msms =
        withPrecursor(AccurateSpectrumOf({{"123.0456", "999", {}, {}}, {"340.0809", "300", {}, {}}}), 340.0809, 0);
    const CSpectrum ei = withPrecursor(SpectrumOf({{123, 999}, {340, 300}}), 0, 340);
    const struct {
        const char* what;
        CSpectrum spectrum;
        std::optional<int> referenceMass;
        QStringList labels;
    } cases[] = {
        {"MS/MS", msms, {}, {"-217.0353", "0.0000"}},
        {"EI", ei, {}, {"-217", "0"}},
        {"another reference mass", msms, 300, {"-176.954", "40.0809"}},
    };
    // Selects by side and ignores visibility, so a label hidden for lack of room in the narrower
    // halves of a pair does not alter the result.
    const auto textsOf = [](const CSpectrumPlot& plot, PeakSide side) {
        QStringList texts;
        for (const CPeakLabel& label : plot.Labels()) {
            if (label.side == side) {
                texts += label.mzText;
            }
        }
        return texts;
    };
    for (const auto& [what, spectrum, referenceMass, labels] : cases) {
        const PlotRange loss = GetLossPlotRange(spectrum, PlotRange::noPlotOption, referenceMass);
        const PlottedSpectrum plotted = PlottedSpectrum::Of(spectrum, loss);
        const CSpectrumPlot single(canvas.painter, rect, plotted, style);
        EXPECT_EQ(textsOf(single, PeakSide::First), labels) << what;
        ASSERT_FALSE(single.Labels().empty());
        // The position uses the whole reference mass although the text uses the exact one. With
        // 340 the first peak stands at -216.9544 but reads -217.0353.
        EXPECT_EQ(single.Labels()[0].mz, plotted.peaks[0].MzValue() - loss.referenceMass) << what;
        const auto pair = CSpectrumPlot::HeadToTail(canvas.painter, rect, plotted, plotted, {}, style);
        EXPECT_EQ(textsOf(pair, PeakSide::Second), labels) << what;
        const auto beside = CSpectrumPlot::SideBySide(canvas.painter, rect, plotted, plotted, style);
        EXPECT_EQ(textsOf(beside, PeakSide::Second), labels) << what;
    }
}

TEST_F(Plot, AShiftSplitsItsPeak) {
    const auto plot =
        CSpectrumPlot::HeadToTail(canvas.painter, rect, {{}, range}, Plotted({{50, 500}}), {{0, 30, "64"}}, style);
    std::vector<std::tuple<double, double, ShiftKind>> sticks;
    for (const CPeakLabel& label : plot.Labels()) {
        sticks.emplace_back(label.mz, label.intensity, label.shiftKind);
    }
    // The shift moves 30 percent of the lower peak to 64: of 500, 350 stay at 50 and 150 go to 64.
    // The full height is kept as an entry of its own, ShiftedFrom. Intensities are negative
    // because the lower spectrum hangs from the baseline.
    EXPECT_THAT(sticks, ElementsAre(std::tuple(50, -500, ShiftKind::ShiftedFrom), std::tuple(50, -350, ShiftKind::None),
                                    std::tuple(64, -150, ShiftKind::ShiftedPart)));
    plot.Draw();
    for (const PeakColor place : {PeakColor::Second, PeakColor::Shifted, PeakColor::Removed}) {
        EXPECT_GT(canvas.CountPixels(ToQColor(style.peakColors[place])), 10);
    }
}

TEST_F(Plot, CommonPeaksStandSideBySideOrCancel) {
    const auto first = Plotted({{50, 500}, {100, 300}, {120, 40}});
    const auto second = Plotted({{50, 500}, {100, 400}, {150, 200}});
    const auto pair = CSpectrumPlot::SideBySide(canvas.painter, rect, first, second, style);
    EXPECT_EQ(pair.Labels()[0].side, PeakSide::First);
    // Peaks at the same m/z would cover each other, so the second stands two pixels to the right
    // of the first.
    EXPECT_EQ(pair.Labels()[1].x - pair.Labels()[0].x, 2);

    std::vector<std::pair<double, PeakSide>> remainders;
    const auto difference = CSpectrumPlot::Difference(canvas.painter, rect, first, second, style);
    for (const CPeakLabel& label : difference.Labels()) {
        remainders.emplace_back(label.intensity, label.side);
        // Device y grows downwards, so a negative remainder must end below the baseline, which is
        // a larger y.
        EXPECT_EQ(label.y > difference.Frame().Baseline(), label.intensity < 0);
    }
    // The remainder is first minus second. At 50 it is zero and the peak vanishes; at 100 it is
    // 300 - 400 = -100. A peak found in one spectrum alone keeps its height, with a minus if it is
    // in the second.
    EXPECT_THAT(remainders, ElementsAre(std::pair(-100, PeakSide::Both), std::pair(40, PeakSide::First),
                                        std::pair(-200, PeakSide::Second)));
}

TEST_F(Plot, ThePrecursorMarkIsFilledOnlyUnderAPeak) {
    const auto inkWith = [&](double precursor) {
        Canvas sheet(rect.size());
        PlottedSpectrum plotted = Plotted({{103, 999}});
        plotted.precursorMz = precursor;
        CSpectrumPlot(sheet.painter, rect, plotted, style).Draw();
        return sheet.CountPixels(style.axis);
    };
    // 103.4 is within half a unit of the peak at 103 and 103.6 is not. The marks lie almost at the
    // same place, so the extra ink in the axis colour comes from the filling.
    EXPECT_GT(inkWith(103.4), inkWith(103.6) + 5);
}

TEST_F(Plot, AZoomedIntensityAxisEndsAtThePercentsThatItsSticksAreDrawnTo) {
    // Intensities count in thousandths, so the ends of 123 and 456 are 12.3 and 45.6 percent.
    range = {.xMin = 0, .xMax = 200, .yMin = 123, .yMax = 456, .zoomed = true};
    TextRecorder device(rect.size());
    QPainter painter(&device);
    // A new painter starts with the device's default font; the canvas font gives the layout that
    // the other tests have.
    painter.setFont(canvas.painter.font());
    DrawSpectrum(painter, rect, SpectrumOf({{50, 999}, {100, 300}}), range, style);
    EXPECT_TRUE(device.texts.contains("12.3") && device.texts.contains("45.6")) << device.texts.join(' ').toStdString();
    // QStringList::contains compares whole entries, so "12.3" does not count as "12".
    EXPECT_FALSE(device.texts.contains("12") || device.texts.contains("46")) << "rounded ends would mislabel the ticks";
}

// Each half of a low head-to-tail pane has room for the labels of its ends only, and keeps them.
TEST_F(Plot, ALowHeadToTailPaneLabelsTheEndsOfBothIntensityAxes) {
    const CSpectrum spectrum = SpectrumOf({{30, 999}, {60, 400}});
    // Ends at 90 so that the m/z axis has no label "100". That text can then come only from the
    // two intensity axes, one in each half.
    range = {.xMin = 10, .xMax = 90};
    const SpectrumPair pair{spectrum, spectrum, range, range};
    for (int height = 70; height <= 200; height += 10) {
        TextRecorder device(rect.size());
        QPainter painter(&device);
        painter.setFont(canvas.painter.font());
        DrawHeadToTail(painter, QRect(0, 0, rect.width(), height), pair, {}, style);
        EXPECT_EQ(device.texts.count("100"), 2) << height << ": " << device.texts.join(' ').toStdString();
    }
}

TEST_F(Plot, APrinterGetsOneInchMarginsAndNoHotSpots) {
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QPdfWriter printer(&file);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // Page size and resolution are set before the painter begins, since they decide the page that
    // it opens with.
    printer.setResolution(600);
    QPainter painter(&printer);
    SelectPointFont(painter, 9);
    const QRect page = GetPrintableRect(printer);
    // Letter measures 8.5 by 11 inches, or 5100 by 6600 pixels at 600 dpi. An inch off each side
    // leaves 3900 by 5400.
    EXPECT_EQ(page.size(), QSize(3900, 5400));

    PeakHotSpotList spots;
    EXPECT_FALSE(DrawSpectrum(painter, page, SpectrumOf({{50, 999}}), range, style, &spots).isEmpty());
    // The same call with a peak in view gives a hot spot on a screen image; on paper there is
    // nothing to click.
    EXPECT_TRUE(spots.empty());
}

TEST(PrintableRect, StaysInsideTheMarginsThatThePrintDialogSet) {
    // Letter at 600 dpi is 5100 by 6600 pixels; an inch is 600.
    const struct {
        double millimetres;
        QRect expected;
    } cases[]{
        {0, {600, 600, 3900, 5400}},
        {10, {364, 364, 3900, 5400}},
        // Margins wider than an inch are the page's own: the painter starts inside them, and so must end.
        {40, {0, 0, 5100 - 2 * 945, 6600 - 2 * 945}},
    };
    for (const auto& [millimetres, expected] : cases) {
        SCOPED_TRACE(millimetres);
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QPdfWriter printer(&file);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setResolution(600);
        printer.setPageMargins(QMarginsF(millimetres, millimetres, millimetres, millimetres), QPageLayout::Millimeter);
        const QRect page = GetPrintableRect(printer);
        // The page layout keeps its margins in whole points, which are 8 pixels here.
        constexpr int point = 8;
        // Rounding to whole points can move an edge by up to one point, so that much is allowed on
        // every measure.
        EXPECT_NEAR(page.left(), expected.left(), point);
        EXPECT_NEAR(page.top(), expected.top(), point);
        EXPECT_NEAR(page.width(), expected.width(), point);
        EXPECT_NEAR(page.height(), expected.height(), point);
        // The tolerance above could hide an overrun, so the rectangle is also held strictly within
        // the paintable area, moved to the painter's origin.
        EXPECT_TRUE(QRect(QPoint(), printer.pageLayout().paintRectPixels(600).size()).contains(page));
    }
}

TEST(PeakAnnotation, GivesLabelClassAndColor) {
    const struct {
        AnnotatedPeak peak;
        const char *both, *value;
        IonClass ionClass;
        std::optional<PeakColor> dizu, glycan;
    } cases[]{
        {{{}, {}, "b3=H2O/0.2", {}}, "b3=H2O", "H2O", IonClass::Plain, PeakColor::Peptide, PeakColor::Peptide},
        {{{}, {}, "Y1", {}}, "Y1", "", IonClass::Plain, PeakColor::Glycopeptide, PeakColor::Glycopeptide},
        {{{}, {}, "*y5", {}}, "", "", IonClass::Uncertain, {}, {}},
        {{{}, {}, "123.4", {}}, "", "", IonClass::Plain, {}, {}},
        {{{}, {}, "Theoretical m/z 77.04, Annotation [C6H6-H]+, Rule", {}}, "[C6H6-H]+", "", IonClass::Plain, {}, {}},
        {{{}, {}, "Theoretical m/z 77.04", {}}, "", "", IonClass::Plain, {}, {}},
        {{{}, {}, "C6H5\tx", u'x'}, "C6H5", "", IonClass::Flagged, {}, {}},
        {{{}, {}, "&Hex/?", {}}, "&Hex", "", IonClass::Plain, PeakColor::DizuUncertain, PeakColor::GlycanComplex},
    };
    for (const auto& [peak, both, value, ionClass, dizu, glycan] : cases) {
        SCOPED_TRACE(peak.annotation.toStdString());
        EXPECT_EQ(GetLabelAnnotation(peak, {false, true, true}), both);
        EXPECT_EQ(GetLabelAnnotation(peak, {false, false, true}), value);
        EXPECT_EQ(GetIonClass(peak), ionClass);
        EXPECT_EQ(GetAnnotationColor(peak, true), dizu);
        EXPECT_EQ(GetAnnotationColor(peak, false), glycan);
    }
}

TEST(PlotStyle, EveryColourCanBeReadOnTheGroundOfEitherPalette) {
    // The least contrast that the default colours are made to reach on a light ground.
    constexpr double legible = 2.5;
    const QPalette light = QGuiApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, {27, 30, 32});
    dark.setColor(QPalette::Text, {252, 252, 252});
    for (const QPalette& palette : {light, dark}) {
        // MakePlotStyle takes its colours from the application's palette, so this has to come
        // before the styles are made.
        QGuiApplication::setPalette(palette);
        const PlotStyle single = MakePlotStyle(CSpectPlotViewProp(), {}, ColorMode::Color);
        const PlotStyle listed = MakePlotStyle(CCompareListProp(), {}, ColorMode::Color);
        const PlotStyle pair = MakePlotStyle(CCompareResultViewProp(), {}, ColorMode::Color);
        EXPECT_EQ(single.background, palette.color(QPalette::Base));
        for (const PlotStyle* style : {&single, &listed, &pair}) {
            const ViewColor ground = ToViewColor(style->background);
            // A single spectrum is drawn in the places of the first of a pair.
            const bool ofPair = style == &pair;
            for (std::size_t place = 0; place < style->peakColors.entries.size(); ++place) {
                // For a single spectrum or a list only place 0 and, from 5 on, the odd places are
                // checked; for a pair all of them are.
                if (ofPair || place == 0 || (place >= 5 && place % 2 == 1)) {
                    EXPECT_GE(Contrast(ground, style->peakColors.entries[place]), legible) << place;
                }
            }
            for (const QColor& ink : {style->axis, style->labels})
                EXPECT_GE(Contrast(ground, ToViewColor(ink)), legible) << ink.name().toStdString();
            // The structures of a pair take the colours of their spectra.
            if (!ofPair) {
                for (const QColor& ink : {style->structure.bonds, style->structure.text})
                    EXPECT_GE(Contrast(ground, ToViewColor(ink)), legible) << ink.name().toStdString();
            }
        }
    }
    // The palette belongs to the whole application and would otherwise stay dark for later tests.
    // The checks above are all EXPECT, so a failing one does not skip this line.
    QGuiApplication::setPalette(light);
}

TEST(PeakLabel, SplitsIonsIntoScripts) {
    // The expected text is main, subscript, superscript and suffix joined by bars. The m/z follows
    // the scripts in the suffix if there are any, and otherwise stays in the main text. An ion in
    // square brackets goes into the suffix whole, and an empty annotation falls back to the m/z
    // unless that is off too.
    const std::tuple<const char*, LabelOptions, const char*> cases[]{{"y5^2", {true, true}, "y|5|2| 523.3"},
                                                                     {"a2^+", {true, true}, "a|2||+ 523.3"},
                                                                     {"p-H2O", {true, true}, "p-H2O 523.3|||"},
                                                                     {"y5^2", {false, true}, "y5^2|||"},
                                                                     {"", {false, true}, "523.3|||"},
                                                                     {"", {false}, "|||"},
                                                                     {"[M+H]+", {true, true}, "|||[M+H]+ 523.3"},
                                                                     {"M+H", {true, true}, "M+H 523.3|||"},
                                                                     {"2M+Na", {true, true}, "2M+Na 523.3|||"}};
    for (const auto& [annotation, options, parts] : cases) {
        CPeakLabel label;
        label.mzText = "523.3";
        label.annotation = annotation;
        label.SetText(options);
        EXPECT_EQ(QStringList({label.mainText, label.subscript, label.superscript, label.suffix}).join(u'|'), parts);
    }
}

TEST(NiceAxisStep, StepsAreOneTwoOrFive) {
    // Steps of 200 would give six ticks, too many for a limit of 5, so the next step is 500.
    EXPECT_EQ(NiceAxisStep(0, 1000, 5)->step, 500);
    // The ticks must stay below the limit: steps of 5 would give exactly 11 from 0 to 50, so 10 is
    // taken.
    EXPECT_EQ(NiceAxisStep(0, 50, 11)->step, 10);
    const AxisTicks ticks = *NiceAxisStep(5, 105, 11);
    EXPECT_EQ(std::tuple(ticks.step, ticks.first, ticks.count), std::tuple(10, 10, 10));
    // A range without width has no step, so callers must test the result before using it.
    EXPECT_FALSE(NiceAxisStep(3, 3, 5));
    // Tenths are inexact in binary, and neither end's tick may be lost to that.
    for (const auto& [start, end, first, count] :
         {std::tuple(0.7, 2.0, 0.8, 7), {0.6, 1.8, 0.6, 7}, {0.3, 0.9, 0.3, 7}}) {
        const AxisTicks tenths = *NiceAxisStep(start, end, 8);
        EXPECT_NEAR(tenths.first, first, 1e-12) << start;
        EXPECT_EQ(tenths.count, count) << start;
    }
}

TEST(ScoreHistogram, CountsDownFromTheBestScore) {
    CScoreHistogram chart;
    CHistogramViewProp settings;
    ASSERT_TRUE(chart.Fill(std::vector{1000, 976, 975, 826, 1001, 0}, settings));
    // The counts fit bars of 25 that start at 1000: 976 is 24 below and falls in bar 0, 975 in bar
    // 1, and 826 in bar 6, as 174 / 25 is 6.96. The scores 1001 and 0 are not counted.
    EXPECT_THAT(chart.Bins(), ElementsAre(2, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(chart.LowLimit(), 800);
    EXPECT_FALSE(chart.Fill({}, settings));
    // A bar without width could not divide the range, so Fill refuses it as it refuses an empty
    // list.
    settings.barWidth = 0;
    EXPECT_FALSE(chart.Fill(std::vector{900}, settings));
}

/// A chart of the scores, in bars of that width.
CScoreHistogram ChartOf(std::vector<int> scores, int barWidth) {
    CScoreHistogram chart;
    CHistogramViewProp settings;
    settings.barWidth = barWidth;
    // An ASSERT would not compile here, as it returns void from a function that has a result.
    EXPECT_TRUE(chart.Fill(scores, settings));
    return chart;
}

TEST(ScoreHistogram, HighlightsAndHitsOnlyTheBarOfAScore) {
    const CScoreHistogram chart = ChartOf({900, 20}, 350);
    const QRect rect(0, 0, 3000, 150);
    Canvas none(rect.size());
    chart.Draw(none.painter, rect, {}, {Qt::black, Qt::blue, Qt::red});
    EXPECT_EQ(none.CountPixels(Qt::red), 0);

    Canvas selected(rect.size());
    chart.Draw(selected.painter, rect, 20, {Qt::white, Qt::white, Qt::red});
    // Every other colour is white, so the ink is the bar of score 20 alone. Its index is (1000 -
    // 20) / 350 = 2, and a hit reports the bar's top score, 1000 - 2 * 350 = 300.
    EXPECT_EQ(chart.HitTest(selected.image, selected.painter.font(), rect, selected.Ink().center()), 300);
    EXPECT_FALSE(chart.HitTest(selected.image, selected.painter.font(), rect, {1500, selected.Ink().center().y()}));
}

// The score axis of this range is labelled 950, 850 ... 250, which no count label can be mistaken for.
TEST(ScoreHistogram, CountAxesAreLabelledAtRoundCounts) {
    const struct {
        int fullest;
        bool logarithmic;
        QStringList counts;
    } cases[]{
        {7, false, {"0", "7"}},         {45, false, {"0", "20", "40"}},          {5, true, {"1", "10"}},
        {50, true, {"1", "10", "100"}}, {150, true, {"1", "10", "100", "1000"}},
    };
    for (const auto& [fullest, logarithmic, counts] : cases) {
        SCOPED_TRACE(fullest);
        CHistogramViewProp settings;
        settings.automatic = false;
        settings.minScore = 250;
        settings.maxScore = 950;
        settings.barWidth = 50;
        settings.logarithmic = logarithmic;
        CScoreHistogram chart;
        // The parentheses matter: this is fullest copies of the score 900, where braces would make
        // a list of two scores. All fall in one bar, which sets the height of the count axis.
        ASSERT_TRUE(chart.Fill(std::vector(fullest, 900), settings));

        const QRect rect(0, 0, 600, 400);
        TextRecorder device(rect.size());
        QPainter painter(&device);
        painter.setFont(ToQFont(ViewFont::Default()));
        chart.Draw(painter, rect, {}, {});
        QStringList shown = device.texts;
        // Removes the score labels, which are at least 250 and end in 50. A text that is no number
        // converts to 0, stays in the list and makes the comparison fail.
        shown.removeIf([](const QString& text) { return text.toInt() >= 250 && text.toInt() % 100 == 50; });
        EXPECT_EQ(shown, counts);
    }
}

TEST(ScoreHistogram, AClickFindsTheBarWhereTheScreenShowsIt) {
    const CScoreHistogram chart = ChartOf({900, 520}, 100);
    const QRect rect(0, 0, 600, 200);
    constexpr double inchesPerMeter = 1 / 0.0254;
    for (const int dpi : {72, 96, 144, 192}) {
        SCOPED_TRACE(dpi);
        Canvas screen(rect.size());
        // The painter takes over the resolution when it begins, so it is ended, the image changed,
        // and begun again. That also resets its font, which is why it is set anew.
        screen.painter.end();
        screen.image.setDotsPerMeterX(qRound(dpi * inchesPerMeter));
        screen.image.setDotsPerMeterY(qRound(dpi * inchesPerMeter));
        screen.painter.begin(&screen.image);
        screen.painter.setFont(ToQFont(ViewFont::Default()));
        chart.Draw(screen.painter, rect, 520, {Qt::white, Qt::white, Qt::red});
        const QRect bar = screen.Ink();
        ASSERT_FALSE(bar.isEmpty());
        // HitTest gets the image and the font instead of the painter, and has to arrive at the
        // layout that Draw used. Both must therefore match the drawing.
        const auto at = [&](QPoint point) { return chart.HitTest(screen.image, screen.painter.font(), rect, point); };
        // Score 520 is in bar (1000 - 520) / 100 = 4, whose top score is 600. Both corners belong
        // to the bar, as a QRect includes its bottom right pixel, and one pixel further out on
        // either side must miss.
        EXPECT_EQ(at(bar.topLeft()), 600);
        EXPECT_EQ(at(bar.bottomRight()), 600);
        EXPECT_FALSE(at(bar.topLeft() - QPoint(1, 0)));
        EXPECT_FALSE(at(bar.bottomRight() + QPoint(1, 0)));
    }
}

}  // namespace
}  // namespace zarnms::test
