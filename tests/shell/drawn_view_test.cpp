#include "shell/views/drawn_view.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRubberBand>
#include <QTest>

#include "sample_window.h"

namespace zarnms {
namespace {

/// Draws nothing on its background, and keeps the rectangles dragged over it.
class SampleDrawing final : public CZarnmsView {
public:
    explicit SampleDrawing(CZarnmsDocument& document) : CZarnmsView(document) {
        SetLook(font(), background);
        resize(200, 100);
        show();
    }

    void DrawContent(QPainter&, const QRect&, ColorMode) override {}
    bool HasContent() const override { return true; }

    bool IsDragging() const { return findChild<QRubberBand*>()->isVisible(); }

    static constexpr QColor background{40, 80, 120};
    std::vector<QRect> dragged;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            TrackDragRect(event->pos(), [this](const QRect& rect) { dragged.push_back(rect); });
    }
};

using DrawnView = test::SampleWindow;

TEST_F(DrawnView, ADragUpAndLeftGivesItsRectangleAndAKeyTheRightButtonOrTheLossOfTheMouseEndsItWithout) {
    SampleDrawing view(document);
    const QPoint start(150, 80);
    const QPoint end(20, 10);
    const auto send = [&](QEvent&& event) { QApplication::sendEvent(&view, &event); };
    const std::function<void()> endings[] = {
        [&] { QTest::keyClick(&view, Qt::Key_Escape); },
        [&] { QTest::mousePress(&view, Qt::RightButton, {}, end); },
        // The button was released outside the window, and the pointer comes back without it.
        [&] { send(QMouseEvent(QEvent::MouseMove, start, view.mapToGlobal(start), Qt::NoButton, Qt::NoButton, {})); },
        // A dialog opened, and the window lost the mouse to it.
        [&] { send(QEvent(QEvent::WindowDeactivate)); },
        [&] {
            view.hide();
            view.show();
        },
        [&] { QTest::mouseRelease(&view, Qt::LeftButton, {}, end); },
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(&ending - endings);
        QTest::mousePress(&view, Qt::LeftButton, {}, start);
        QTest::mouseMove(&view, end);
        ASSERT_TRUE(view.IsDragging());
        ending();
        EXPECT_FALSE(view.IsDragging());
    }
    // A release after the drag was ended is no drag of its own.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, start);
    EXPECT_EQ(view.dragged, std::vector{QRect(QPoint(20, 10), QPoint(149, 79))});
}

/// A menu's command goes to the view that the menu was built for: the focus that comes back to another view as the
/// menu or a dialog closes, or as the window is active again, does not make that one active, unless none is active.
TEST_F(DrawnView, TheViewThatTheUserChoseStaysActiveWhenTheFocusComesBack) {
    SampleDrawing chosen(document);
    SampleDrawing focused(document);
    const auto focusIn = [&focused](Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusIn, reason);
        QApplication::sendEvent(&focused, &event);
    };
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        document.SetActiveView(&chosen);
        focusIn(reason);
        EXPECT_EQ(document.ActiveView(), &chosen) << reason;
    }
    {
        SampleDrawing gone(document);
        document.SetActiveView(&gone);
    }
    focusIn(Qt::PopupFocusReason);
    EXPECT_EQ(document.ActiveView(), &focused);
    for (const Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason, Qt::OtherFocusReason}) {
        document.SetActiveView(&chosen);
        focusIn(reason);
        EXPECT_EQ(document.ActiveView(), &focused) << reason;
    }
}

TEST_F(DrawnView, CopyPlotInBlackAndWhiteIsOnWhiteAndInColourOnTheViewsBackground) {
    SampleDrawing view(document);
    for (const auto& [colors, ground] : {std::pair{ColorMode::Color, SampleDrawing::background},
                                         std::pair{ColorMode::BlackAndWhite, QColor(Qt::white)}}) {
        view.CopyToClipboard(colors);
        const QImage copy = QGuiApplication::clipboard()->image();
        ASSERT_FALSE(copy.isNull());
        EXPECT_EQ(copy.pixelColor(copy.width() / 2, copy.height() / 2).rgb(), ground.rgb());
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
    }
}

}  // namespace
}  // namespace zarnms
