/*
 * Draws a chromatogram of five MS/MS result rows into an image and checks its markers, the row
 * found under a point and the ranges a drag zooms to. The constructor builds the table and
 * settings, and Draw turns them into a picture and the drawing object that the tests question.
 * Expected places come from the drawing's own markers, so the tests do not depend on the plot's
 * margins. Axis scales must be set before Draw, because a drawing is made from the settings as
 * they are then.
 */
#include "deconv/ui/panes/chromatogram_drawing.h"

#include <QImage>
#include <gmock/gmock.h>

#include "deconv/model/results_settings.h"
#include "drawing/view_style.h"

namespace zarnms {
namespace {

class Chromatogram : public testing::Test {
protected:
    // The scores lie on and just beside the highlight limit, so that each row reaches it in a
    // different way or just misses it. Row 2 has no abundance, which a logarithmic axis must still
    // place, and rows 3 and 4 share one time and abundance, so their markers coincide.
    Chromatogram() {
        ResultSet set{.kind = DravoResultKind::Tandem, .hasHybridColumns = true, .tic = {{1, 0, 0}, {2, 10, 4e6}}};
        const auto add = [&](double minutes, double abundance, int score, int unfilteredScore, int hybridScore) {
            MsmsResultRow& row = set.msmsRows.emplace_back();
            row.retentionTime = minutes;
            row.ms2Abundance = abundance;
            row.score = score;
            row.unfilteredScore = unfilteredScore;
            row.hybridScore = hybridScore;
        };
        add(1, 100, 700, 900, 900);
        add(3, 50, 699, 701, 900);
        add(5, 0, 100, 700, 701);
        add(7, 20, 100, 100, 700);
        add(7, 20, 999, 999, 0);
        table = DeconvResultTable(std::move(set));
        // A highlight of 7 puts the limit at a score of 700.
        settings.highlight = 7;
    }

    // The full ranges are computed again on each call, so after it zoom.Ranges() holds exactly
    // what the returned drawing shows. The image is filled first, as a new QImage has undefined
    // pixels. The painter ends on return, which lets a test read the picture or draw again.
    ChromatogramDrawing Draw(int focusedRow = -1, QSize size = {600, 300}) {
        zoom.ComputeFullRanges(table, settings);
        picture = QImage(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        return ChromatogramDrawing::Draw(painter, picture.rect(), {table, settings, zoom.Ranges(), focusedRow},
                                         ColorMode::Color);
    }

    DeconvResultTable table;
    DravoResultsSettings settings;
    ChromatogramZoom zoom;
    QImage picture;
};

TEST_F(Chromatogram, MarkersSayHowARowReachesTheHighlightScore) {
    using enum MarkerKind;
    const ChromatogramDrawing drawing = Draw(3);
    std::vector<MarkerKind> kinds;
    for (const auto& marker : drawing.Markers())
        kinds.push_back(marker.kind);
    // Row 0 is highlighted by a score of exactly 700. Row 1 misses with 699, but its unfiltered
    // 701 makes it in-source, ahead of its hybrid 900. Row 2 shows that an unfiltered 700 is not
    // enough, and is hybrid through 701.
    ASSERT_THAT(kinds, testing::ElementsAre(Highlighted, InSource, Hybrid, Focused, Highlighted));
    // The focused marker covers the later row in the same place.
    EXPECT_EQ(picture.pixelColor(drawing.Markers()[4].centre.toPoint()),
              ToQColor(Themed(settings.views.chromatogram).Color(ColorId::Selected)));
    // Without the focus row 3 is plain: its hybrid score of 700 does not exceed the limit.
    EXPECT_EQ(MarkerKindOf(table, settings, 3), Plain);
}

TEST_F(Chromatogram, EveryRowCanBeClickedOnEveryScale) {
    for (const AxisScale scale : {AxisScale::Linear, AxisScale::Log, AxisScale::Sqrt}) {
        settings.views.chromatogram.abundanceAxis = settings.views.chromatogram.ticAxis = scale;
        const ChromatogramDrawing drawing = Draw();
        ASSERT_EQ(drawing.Markers().size(), 5);
        for (const auto& marker : drawing.Markers()) {
            // Three pixels off in both directions still hits a marker and four misses it. Where
            // rows 3 and 4 coincide the earlier row is found, hence the min.
            EXPECT_EQ(drawing.RowAt(marker.centre + QPointF(3, 3)), std::min(marker.row, 3));
            EXPECT_FALSE(drawing.RowAt(marker.centre + QPointF(4, 4)));
        }
    }
}

TEST_F(Chromatogram, ADragZoomsToTheValuesUnderIt) {
    const ChromatogramDrawing drawing = Draw();
    const QPointF corner = drawing.Markers()[1].centre;
    const auto window = drawing.ZoomTo({corner, drawing.Markers()[3].centre});
    ASSERT_TRUE(window);
    EXPECT_NEAR(window->time.low, 3, 1e-6);
    EXPECT_NEAR(window->time.high, 7, 1e-6);
    EXPECT_NEAR(window->abundance.low, 20, 1e-6);
    EXPECT_NEAR(window->abundance.high, 50, 1e-6);
    // Both abundance and total ion current are read off the same height: 50 is half of the highest
    // abundance, 100, so the current ends at half of 4e6.
    EXPECT_NEAR(window->tic.high, 2e6, 1);

    EXPECT_EQ(drawing.ZoomTo(picture.rect()), zoom.Ranges());
    // A drag along one axis, a pixel or two off it, keeps the whole range of the other.
    const QPointF right = drawing.Markers()[3].centre;
    const auto times = drawing.ZoomTo(QRectF(corner, QPointF(right.x(), corner.y() + 2)).normalized());
    ASSERT_TRUE(times);
    EXPECT_NEAR(times->time.low, 3, 1e-6);
    EXPECT_NEAR(times->time.high, 7, 1e-6);
    EXPECT_EQ(times->abundance, zoom.Ranges().abundance);
    EXPECT_EQ(times->tic, zoom.Ranges().tic);
    const auto abundances = drawing.ZoomTo(QRectF(QPointF(right.x() - 3, corner.y()), right).normalized());
    ASSERT_TRUE(abundances);
    EXPECT_EQ(abundances->time, zoom.Ranges().time);
    EXPECT_NEAR(abundances->abundance.low, 20, 1e-6);
    EXPECT_NEAR(abundances->abundance.high, 50, 1e-6);
    // So does one straight along it, as a steady hand or a touchpad gives.
    const auto straight = drawing.ZoomTo(QRectF(corner, QPointF(right.x(), corner.y())));
    ASSERT_TRUE(straight);
    EXPECT_NEAR(straight->time.low, 3, 1e-6);
    EXPECT_NEAR(straight->time.high, 7, 1e-6);
    EXPECT_EQ(straight->abundance, zoom.Ranges().abundance);
    const auto upright = drawing.ZoomTo(QRectF(corner, QPointF(corner.x(), right.y())).normalized());
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->time, zoom.Ranges().time);
    EXPECT_NEAR(upright->abundance.low, 20, 1e-6);
    EXPECT_NEAR(upright->abundance.high, 50, 1e-6);
    EXPECT_FALSE(drawing.ZoomTo({corner, QSizeF(4, 4)}));
    EXPECT_FALSE(drawing.ZoomTo({0, 0, 10, 300}));
    // Nor is a drag from outside the plot that reaches into it by a pixel or two either way, which would zoom to what
    // is shown and be a step of the zoom's history that changes nothing.
    const double pixelsPerMinute = (right.x() - corner.x()) / 4;
    // Markers 1 and 3 stand at 3 and 7 minutes, which gives the scale over 4 minutes; going back
    // from 3 minutes to the start of the range finds the plot's left edge.
    const double left = corner.x() - (3 - zoom.Ranges().time.low) * pixelsPerMinute;
    ASSERT_GT(left, 10);
    EXPECT_FALSE(drawing.ZoomTo(QRectF(QPointF(0, corner.y()), QPointF(left + 2, corner.y() + 2))));
    // A picture this small leaves no zoom to be had, even from a drag across all of it.
    EXPECT_FALSE(Draw(0, {30, 30}).ZoomTo({0, 0, 30, 30}));
}

}  // namespace
}  // namespace zarnms
