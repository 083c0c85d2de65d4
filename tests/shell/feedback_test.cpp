#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QTest>
#include <gmock/gmock.h>

#include "base/error.h"
#include "shell/dialogs/dialog.h"
#include "shell/feedback/library_wait_window.h"
#include "shell/feedback/message_boxes.h"
#include "shell/feedback/progress_windows.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using namespace std::chrono_literals;

TEST(MessageBoxes, ShowPlainTextAndDeclineWhenClosed) {
    const MessageBoxes boxes(true);
    test::DialogDriver user;
    user.Expect([](QDialog& box) {
        EXPECT_EQ(dynamic_cast<QMessageBox&>(box).textFormat(), Qt::PlainText);
        test::Screenshot(box, "question");
        test::Click(box, "Prepend");
    });
    user.Expect([](QDialog& box) { box.close(); });
    const auto ask = [] { return Ask3({}, "Overwrite <b>list</b>?", "&Overwrite", "&Prepend", "&Cancel"); };
    EXPECT_EQ(ask(), Choice::Second);
    EXPECT_EQ(ask(), Choice::Cancel);

    user.Expect([](QDialog& box) {
        test::Screenshot(box, "question-declined-in-the-middle");
        box.close();
    });
    EXPECT_EQ(Ask({.text = "Calibration file\n/a.CAL\nexists",
                   .answers = {"Overwrite", "Cancel", "Rename"},
                   .declinedAnswer = 1}),
              1);

    user.Expect([](QDialog& box) {
        EXPECT_EQ(box.windowTitle(), "Error");
        EXPECT_EQ(dynamic_cast<QMessageBox&>(box).icon(), QMessageBox::Warning);
        test::Screenshot(box, "warning");
        box.close();
    });
    ShowWarning("Error", "Spectrum alredy in the library. Use Replace");
}

// A window manager cuts a title that is wider than its window in the middle: "ZA... 4.0".
TEST(MessageBoxes, AreWideEnoughForTheirTitle) {
    const MessageBoxes boxes(true);
    test::DialogDriver user;
    user.Expect([](QDialog& box) {
        EXPECT_GE(box.width(), TitleBarWidth(box));
        test::Screenshot(box, "short-message");
        box.close();
    });
    ShowMessage("No hits found.");
}

TEST(MessageBoxes, OnlyWarningsHaveTheInformationIcon) {
    const MessageBoxes boxes(true);
    const struct {
        Message message;
        QMessageBox::Icon icon;
    } cases[] = {
        {Message::SearchFailed, QMessageBox::NoIcon},
        {Message::TooManySimilarSpectra, QMessageBox::Information},
        {Message{17}, QMessageBox::NoIcon},
    };
    for (const auto& [message, icon] : cases) {
        test::DialogDriver user;
        user.Expect([icon](QDialog& box) {
            EXPECT_EQ(dynamic_cast<QMessageBox&>(box).icon(), icon)
                << dynamic_cast<QMessageBox&>(box).text().toStdString();
            box.close();
        });
        ShowMessageById(message, -3);
    }
}

// A fatal error ends the program the way the user's close would, once its message has been read: Qt's own quit would
// close, at its next event, the box that follows and every window in no order, with the edits of an open editor.
TEST(MessageBoxes, AFatalErrorAsksForTheEndAndLeavesTheBoxesAfterItToBeRead) {
    MessageBoxes boxes(true);
    int ends = 0;
    boxes.EndBy([&ends] { ++ends; });
    test::DialogDriver user;
    user.Expect([&ends](QDialog& box) {
        EXPECT_THAT(dynamic_cast<QMessageBox&>(box).text().toStdString(),
                    testing::StartsWith("Error: Libraries cannot be opened.\nThis is the fatal error"));
        EXPECT_EQ(ends, 0) << "the end waits until the message has been read";
        test::Click(box, "OK");
    });
    user.Expect([](QDialog& box) {
        // Some events for a quit to come through, had one been asked for.
        QTest::qWait(100);
        EXPECT_TRUE(box.isVisible());
        test::Click(box, "Prepend");
    });
    // In the program's own loop, where a quit would take effect.
    QTimer::singleShot(0, [&] {
        ShowMessageById(Message::CannotOpenLibraries);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(Ask3({}, "Overwrite the list?", "&Overwrite", "&Prepend", "&Cancel"), Choice::Second);
        QApplication::exit();
    });
    QApplication::exec();
    EXPECT_EQ(boxes.ExitCode(), static_cast<int>(Message::CannotOpenLibraries));
    EXPECT_EQ(ends, 1);
}

TEST(MessageBoxes, WithoutADisplayNothingWaitsForTheUser) {
    const MessageBoxes boxes(false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(AskYesNo("Delete it?"));
    // A question may name another answer for when nobody is there to act on the declined one.
    EXPECT_EQ(Ask({.text = "Close anyway?", .answers = {"Close", "Cancel"}, .unattendedAnswer = 0}), 0);
    EXPECT_EQ(QDialog().exec(), QDialog::Rejected);
    EXPECT_TRUE(testing::internal::GetCapturedStderr().starts_with("Delete it?\n"));
}

class ProgressWindowsTest : public testing::Test, public test::StartedEngine {
protected:
    test::TestWorkbench workbench{engine};
};

TEST_F(ProgressWindowsTest, ShortOperationIsBusyButUnseen) {
    const ProgressWindows windows(
        workbench, [](const QString&) {}, 1h);
    auto progress = OpenProgress("Short");
    progress->SetPos(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(workbench.IsBusy());
    progress.reset();
    EXPECT_FALSE(workbench.IsBusy());
}

TEST_F(ProgressWindowsTest, LongOperationCanBeCancelledAndHoldsTimersBack) {
    const ProgressWindows windows(
        workbench, [](const QString&) {}, 0ms);
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);

    auto progress = OpenProgress("MS library search");
    progress->SetString(ProgressLine::First, "Search type: EI Normal");
    QWidget* window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(timer.isActive());
    EXPECT_FALSE(progress->IsCanceled());
    test::Screenshot(*window, "progress");
    test::Click(*window, "Cancel");
    EXPECT_TRUE(progress->IsCanceled());
    progress.reset();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Escape and the close button of its title bar stop the operation as its Cancel button does, and the window stays
// until the operation has taken it away, so that nothing goes on behind a window that has gone.
TEST_F(ProgressWindowsTest, EscapeAndTheCloseButtonCancelAsTheButtonDoes) {
    const ProgressWindows windows(
        workbench, [](const QString&) {}, 0ms);
    const std::function<void(QWidget&)> ways[] = {
        [](QWidget& window) { test::Click(window, "Cancel"); },
        [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); },
        [](QWidget& window) { window.close(); },
    };
    for (const auto& cancel : ways) {
        auto progress = OpenProgress("Importing spectra");
        progress->SetPos(10);
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(progress->IsCanceled());
        cancel(*window);
        EXPECT_TRUE(progress->IsCanceled());
        EXPECT_TRUE(window->isVisible());
        progress.reset();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

/// Counts the times that it is painted.
class PaintCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

// A change that waits for a library that another program is changing is seen to wait, with the busy pointer and a
// window whose Cancel gives it up. Nothing else is painted meanwhile, since a view might read the library, whose
// connection is in the middle of the waiting statement; it is painted once the wait is over.
TEST_F(ProgressWindowsTest, AWaitForALibraryIsShownAndMayBeCancelled) {
    const LibraryWaitWindows waits(workbench, 0ms);
    PaintCounter view(workbench.MainWindow());
    workbench.MainWindow()->resize(200, 200);
    view.resize(100, 100);
    workbench.MainWindow()->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paints > 0; }));
    const std::filesystem::path file = folder / "userlib" / "library.db";
    engine::sql::Database other(file, engine::sql::Database::Access::Existing);
    engine::sql::Database mine(file, engine::sql::Database::Access::Existing);
    other.RunScript("BEGIN IMMEDIATE");

    int paintsDuringWait = -1;
    bool busyPointer = false;
    std::function<void()> cancel = [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) {
            QMetaObject::invokeMethod(qApp, cancel, Qt::QueuedConnection);
            return;
        }
        EXPECT_EQ(window->windowTitle(), "Waiting for a Library");
        busyPointer = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        test::Screenshot(*window, "library wait");
        paintsDuringWait = view.paints;
        view.update();
        test::Click(*window, "Cancel");
    };
    QMetaObject::invokeMethod(qApp, cancel, Qt::QueuedConnection);
    const int paintsBefore = view.paints;
    try {
        mine.RunScript("BEGIN IMMEDIATE");
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("library.db: another program is changing the library, and the "
                                                     "change that waited for it was cancelled"));
    }
    EXPECT_TRUE(busyPointer);
    EXPECT_EQ(paintsDuringWait, paintsBefore);
    EXPECT_EQ(view.paints, paintsBefore);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.paints > paintsBefore; }));
    other.RunScript("COMMIT");
}

// A statement that runs while a wait shows its window, and waits in turn, shares that window: its end leaves the window
// and the busy pointer to the wait around it, and a Cancel pressed meanwhile gives both up.
TEST_F(ProgressWindowsTest, AWaitWithinAWaitSharesItsWindowAndItsCancel) {
    const LibraryWaitWindows waits(workbench, 0ms);
    workbench.MainWindow()->show();
    const std::filesystem::path file = folder / "userlib" / "library.db";
    using engine::sql::Database;
    Database other(file, Database::Access::Existing);
    Database outer(file, Database::Access::Existing);
    Database inner(file, Database::Access::Existing);
    other.RunScript("BEGIN IMMEDIATE");
    const auto cancelled = [](Database& database) {
        try {
            database.RunScript("BEGIN IMMEDIATE");
        } catch (const Error& error) {
            return std::string_view(error.what()).find("was cancelled") != std::string_view::npos;
        }
        return false;
    };

    QWidget* windowAfterInner = nullptr;
    bool busyAfterInner = false;
    bool innerCancelled = false;
    // Each step waits for the window of the wait that it is to act in.
    struct WhenShown {
        static void Try(std::function<void(QWidget&)> step) {
            QMetaObject::invokeMethod(
                qApp,
                [step = std::move(step)] {
                    if (QWidget* window = QApplication::activeModalWidget())
                        step(*window);
                    else
                        Try(step);
                },
                Qt::QueuedConnection);
        }
    };
    const auto whenShown = [](std::function<void(QWidget&)> step) { WhenShown::Try(std::move(step)); };
    whenShown([&](QWidget&) {
        whenShown([](QWidget& window) { test::Click(window, "Cancel"); });
        innerCancelled = cancelled(inner);
        windowAfterInner = QApplication::activeModalWidget();
        busyAfterInner = QApplication::overrideCursor() != nullptr;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(cancelled(outer));
    EXPECT_LT(std::chrono::steady_clock::now() - start, engine::longestLibraryWait / 2);
    EXPECT_TRUE(innerCancelled);
    EXPECT_NE(windowAfterInner, nullptr);
    EXPECT_TRUE(busyAfterInner);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    other.RunScript("COMMIT");
}

// The bar of the shared window goes on from the time of the wait around a wait within it, and neither jumps back nor
// passes its end.
TEST_F(ProgressWindowsTest, AWaitWithinAWaitGoesOnWithTheTimeOfTheWaitAroundIt) {
    LibraryWaitWindows waits(workbench, 0ms);
    workbench.MainWindow()->show();
    const std::filesystem::path file = folder / "userlib" / "library.db";
    const auto shown = [] {
        QWidget* window = QApplication::activeModalWidget();
        return window ? window->findChild<QProgressBar*>()->value() : -1;
    };
    std::vector<int> withinTheWait;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            for (const std::chrono::milliseconds waited : {100ms, 300ms, 12'000ms}) {
                EXPECT_TRUE(waits.Waiting(file, waited));
                withinTheWait.push_back(shown());
            }
            waits.Ended();
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(waits.Waiting(file, 5000ms));
    EXPECT_THAT(withinTheWait, testing::ElementsAre(5100, 5300, 15000));
    EXPECT_TRUE(waits.Waiting(file, 17'100ms));
    EXPECT_EQ(shown(), 15000);
    waits.Ended();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace zarnms
