#include <QCloseEvent>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/application.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

/// Stays open when it is closed, as the spectrum editor does for a user who keeps the changes.
class KeptDialog : public QDialog {
public:
    using QDialog::QDialog;

    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeRequests;
        event->ignore();
    }
};

// A program asked to end by a signal closes its windows as the user would. One that the user keeps open is not asked
// again and again, which would put the same question after every answer, but once for each request, and the program
// ends once it has gone.
TEST(ClosingOnRequest, AsksAWindowOnceAndEndsWhenTheUserHasClosedIt) {
    // Some passes of the idle work, which retries ten times a second.
    constexpr int passesMs = 600;
    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    app.MainWindow()->show();

    KeptDialog dialog(app.MainWindow());
    QTimer::singleShot(0, &dialog, [&] {
        app.CloseWhenIdle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.closeRequests > 0; }));
        QTest::qWait(passesMs);
        EXPECT_EQ(dialog.closeRequests, 1);
        EXPECT_TRUE(app.MainWindow()->isVisible());
        app.CloseWhenIdle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.closeRequests == 2; })) << "another request asks again";
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.MainWindow()->isVisible(); }));
}

}  // namespace
}  // namespace zarnms
