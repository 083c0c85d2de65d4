#include <QCloseEvent>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <utility>

#include "app/application.h"
#include "base/files.h"
#include "librarian/exchange/import.h"
#include "platform/process_signals.h"
#include "support/failing_calls.h"
#include "support/full_disk.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"
#include "support/widgets/user.h"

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

/// The program on the sample libraries, started and shown.
std::unique_ptr<CZarnmsApp> StartShown(const test::SampleLibraries& work, const test::MessageRecorder& messages) {
    auto app = std::make_unique<CZarnmsApp>(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    EXPECT_TRUE(app->InitInstance({})) << messages.texts.join('\n').toStdString();
    app->MainWindow()->show();
    return app;
}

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

// After a fatal error the user, who is there, finishes what is open before the program closes: a box that follows is
// read, and an editor is stored or discarded, rather than closed by the program. A signal then still closes them.
TEST(ClosingOnRequest, AfterAFatalErrorTheProgramClosesOnceTheUserIsDone) {
    constexpr int passesMs = 600;
    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    for (const bool signalled : {false, true}) {
        SCOPED_TRACE(signalled);
        const auto started = StartShown(work, messages);
        CZarnmsApp& app = *started;
        KeptDialog dialog(app.MainWindow());
        QTimer::singleShot(0, &dialog, [&] {
            app.CloseOnceIdle();
            QTest::qWait(passesMs);
            EXPECT_EQ(dialog.closeRequests, 0);
            if (signalled) {
                app.CloseWhenIdle();
                EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.closeRequests > 0; }));
            }
            EXPECT_TRUE(app.MainWindow()->isVisible());
            dialog.accept();
        });
        dialog.exec();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app.MainWindow()->isVisible(); }));
    }
}

// Requests wait while a dialog is open. Their senders were told that they are taken, so a close asked for then carries
// them out before the program goes, and so does one through the main window, with the lines that the socket has
// answered and the program has not yet taken; without the close they are carried out once the dialog has gone.
TEST(ClosingOnRequest, CarriesOutTheRequestsThatWaitBeforeItGoes) {
    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    for (const bool closing : {true, false}) {
        SCOPED_TRACE(closing);
        std::filesystem::remove(work / "MWReady.txt");
        const auto started = StartShown(work, messages);
        CZarnmsApp& app = *started;
        const auto ready = [&work] { return TryReadFile(work / "MWReady.txt").value_or("").substr(0, 5); };
        app.TakeRequestsFrom([] { return QByteArrayList{"MW 93"}; }, [] {});
        QDialog dialog(app.MainWindow());
        QTimer::singleShot(0, &dialog, [&] {
            ASSERT_TRUE(app.PostRequest("MW 92"));
            if (closing)
                app.CloseWhenIdle();
            else
                dialog.accept();
        });
        dialog.exec();
        if (!closing) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return ready() == "MW=92"; }));
            app.MainWindow()->close();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app.MainWindow()->isVisible(); }));
        EXPECT_EQ(ready(), "MW=93") << "the request given at the close comes last";
    }
}

// A program that ends without the close of its main window, as after a fatal message or an exception, still carries
// out the lines that the socket answered and the program had not taken, and only once.
TEST(ClosingOnRequest, AnEndWithoutTheCloseCarriesOutTheLinesAnswered) {
    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    const auto started = StartShown(work, messages);
    CZarnmsApp& app = *started;
    QByteArrayList answered{"MW 93"};
    app.TakeRequestsFrom([&answered] { return std::exchange(answered, {}); }, [] {});
    app.CarryOutTakenRequests();
    EXPECT_EQ(TryReadFile(work / "MWReady.txt").value_or("").substr(0, 5), "MW=93");

    std::filesystem::remove(work / "MWReady.txt");
    answered = {"MW 92"};
    ASSERT_TRUE(app.MainWindow()->close());
    EXPECT_EQ(TryReadFile(work / "MWReady.txt").value_or("").substr(0, 5), "MW=92");
    std::filesystem::remove(work / "MWReady.txt");
    app.CarryOutTakenRequests();
    EXPECT_FALSE(std::filesystem::exists(work / "MWReady.txt")) << "the close carried them out";
}

// The user who closes the program asked for no question of another program: a structure that waits for the user's
// confirmation is not imported, and the close asks nothing; the requests after it are carried out. Without the close
// the structure is confirmed as ever.
TEST(ClosingOnRequest, AStructureThatWaitsAtTheCloseAsksNothing) {
    test::DialogDriver user;
    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    const fs::path mol = work.Write("methanol.mol",
                                    "Methanol\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                    "    0.0000    0.0000    0.0000 C   0  0\n    1.5000    0.0000    0.0000 O   0  0\n"
                                    "  1  2  1  0\nM  END\n");
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing);
        std::filesystem::remove(work / "MWReady.txt");
        const auto started = StartShown(work, messages);
        CZarnmsApp& app = *started;
        const int held = app.SpecList()->GetCount();
        const QByteArrayList lines{"MOL " + QByteArray(mol.c_str()), "MW 93"};
        const auto ready = [&work] { return TryReadFile(work / "MWReady.txt").value_or("").substr(0, 5) == "MW=93"; };
        if (closing) {
            app.TakeRequestsFrom([&lines] { return lines; }, [] {});
            ASSERT_TRUE(app.MainWindow()->close());
            EXPECT_TRUE(ready());
            EXPECT_EQ(app.SpecList()->GetCount(), held);
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
        } else {
            user.Expect([](QDialog& dialog) { dialog.accept(); });
            for (const QByteArray& line : lines)
                ASSERT_TRUE(app.PostRequest(line));
            EXPECT_TRUE(QTest::qWaitFor(ready));
            EXPECT_EQ(app.SpecList()->GetCount(), held + 1);
            app.MainWindow()->close();
        }
    }
}

// A program asked by a signal to end, which the user keeps open since what it holds could not be saved, goes on
// working: the request that was answered does not cancel each operation after it, such as the export or the import
// with which the user would keep the spectra on another disk.
TEST(ClosingOnRequest, AProgramKeptOpenAfterTheSignalCancelsNothingAfterIt) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    CatchTerminationSignals(*app.MainWindow(), [&app] { app.CloseWhenIdle(); });
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    app.MainWindow()->show();
    {
        const test::FullDisk full(256);
        constexpr int keepOpen = 1;
        messages.answers = {keepOpen};
        std::raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&] { return messages.texts.size() == 1; }));
        QTest::qWait(300);
    }
    ASSERT_TRUE(app.MainWindow()->isVisible());
    EXPECT_TRUE(messages.texts.value(0).contains("What could not be saved")) << messages.texts.join('\n').toStdString();
    EXPECT_FALSE(IsTerminationRequested());

    const QString file = FromPath(work.Write("three.msp",
                                             "Name: A\nNum Peaks: 1\n15 999\n\nName: B\nNum Peaks: 1\n"
                                             "16 999\n\nName: C\nNum Peaks: 1\n17 999\n"));
    EXPECT_EQ(ImportSpectraFile(app, file, {.withoutDialog = true, .automaticSearch = false}), 3);
    app.MainWindow()->close();
}

// A disk that fails the sync of a folder after the profile or the session has taken its place: what was saved is in
// place, and the close, which cannot make it safer, tells the user so and ends, rather than warning that it would be
// lost.
TEST(Closing, WhatIsSavedButUnsyncedIsToldAndTheProgramCloses) {
    const test::SampleLibraries work;
    const Folders folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")};
    QStringList told;
    for (int nth = 1; nth < 20; ++nth) {
        test::MessageRecorder messages;
        CZarnmsApp app(folders);
        ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
        app.MainWindow()->show();
        bool closed = false;
        {
            const test::FailingCall failing(test::SystemCall::Sync, EIO, nth, 1);
            closed = app.MainWindow()->close();
        }
        const QString said = messages.texts.join('\n');
        if (!said.contains("is saved, but may not survive a power loss"))
            continue;
        told += said;
        EXPECT_TRUE(closed) << nth;
        EXPECT_TRUE(app.FailedToSave());
        EXPECT_FALSE(said.contains("lost if the program closes")) << said.toStdString();
        EXPECT_FALSE(said.contains("Error")) << "it is a warning: " << said.toStdString();
    }
    // The profile's and the session's.
    EXPECT_EQ(told.filter("zarnms.INI is saved").size(), 1) << told.join('\n').toStdString();
    EXPECT_EQ(told.filter("ZARNMS.SPL is saved").size(), 1) << told.join('\n').toStdString();
}

}  // namespace
}  // namespace zarnms
