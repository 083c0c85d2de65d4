#include "app/main_frame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStatusBar>
#include <gtest/gtest.h>

#include "common/options/program_options.h"
#include "shell/dialogs/elided_label.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"

namespace zarnms::test {
namespace {

struct MainWindowPlacement : testing::Test, StartedEngine {
    /// The window as it comes back from a placement saved as `rect`, in the normal state.
    QRect Restored(const QRect& rect) {
        bench.Options().placement = {.valid = true, .show = WindowPlacement::Show::Normal, .normalRect = rect};
        frame.RestoreArrangement();
        return frame.geometry();
    }

    TestWorkbench bench{engine};
    CMainFrame frame{bench};
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
};

// A placement saved on a larger screen, or on a second screen that is gone, would leave the title bar or the edges
// out of reach on this one.
TEST_F(MainWindowPlacement, ComesBackOnTheScreenAndWholeWhereItFits) {
    const QSize small = screen.size() / 2;
    const QRect inside(screen.topLeft() + QPoint(40, 60), small);
    EXPECT_EQ(Restored(inside), inside);

    const QRect larger = Restored({screen.topLeft(), screen.size() * 2});
    EXPECT_TRUE(screen.contains(larger)) << "larger than the screen";
    EXPECT_LT(larger.top(), screen.top() + 100) << "as large as the screen lets it be";
    EXPECT_GT(larger.height(), screen.height() - 100);

    for (const QPoint away : {QPoint(screen.width() * 2, 0), QPoint(-screen.width(), -screen.height())}) {
        const QRect moved = Restored({screen.topLeft() + away, small});
        EXPECT_TRUE(screen.contains(moved)) << "on a screen that is gone";
        EXPECT_EQ(moved.size(), small);
    }
}

/// Whether the status bar shows every pane whole, none over another.
testing::AssertionResult PanesApart(const CMainFrame& frame) {
    const QList<QLabel*> panes = frame.statusBar()->findChildren<QLabel*>();
    const auto* messages = frame.statusBar()->findChild<ElidedLabel*>();
    if (messages->width() < messages->fontMetrics().horizontalAdvance("Saving..."))
        return testing::AssertionFailure() << "no room for a message at " << frame.width();
    for (const QLabel* pane : panes) {
        if (pane->width() < pane->minimumWidth())
            return testing::AssertionFailure() << pane->text().toStdString() << " cut to " << pane->width();
        for (const QLabel* other : panes)
            if (other != pane && other->geometry().intersects(pane->geometry()))
                return testing::AssertionFailure() << "panes over one another at " << frame.width();
    }
    return testing::AssertionSuccess();
}

// The window cannot be made smaller than its bars by hand, so a smaller size was damaged in the profile; at the least
// size the status bar once laid its texts over one another, as the bar did not bound the window.
TEST_F(MainWindowPlacement, ADamagedSizeOpensAtTheFirstSizeWithThePanesApart) {
    const QRect restored = Restored({screen.topLeft() + QPoint(100, 100), QSize(50, 30)});
    EXPECT_GT(restored.width(), screen.width() * 3 / 4);
    EXPECT_GT(restored.height(), screen.height() * 3 / 4);
    EXPECT_TRUE(screen.contains(restored));

    frame.show();
    QCoreApplication::processEvents();
    frame.layout()->activate();
    frame.resize(1, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(PanesApart(frame));
    const QSize least = frame.size();
    EXPECT_EQ(Restored({screen.topLeft() + QPoint(10, 20), least}).size(), least) << "a size that a user can choose";
}

// The message pane shows the engine's and the commands' texts, and an empty text clears it: a text of the program's
// own there would read as a message.
TEST(MainWindowMessagePane, AnEmptyTextClearsIt) {
    StartedEngine started;
    TestWorkbench bench{started.engine};
    CMainFrame frame{bench};
    const auto* pane = frame.statusBar()->findChild<ElidedLabel*>();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->FullText(), "");
    frame.SetStatusText("Saving...");
    EXPECT_EQ(pane->FullText(), "Saving...");
    frame.SetStatusText({});
    EXPECT_EQ(pane->FullText(), "");
}

}  // namespace
}  // namespace zarnms::test
