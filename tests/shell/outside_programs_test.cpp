/*
 * Tests how an outside program is started, reported and let go, with small scripts in its place.
 * The fixture makes a temporary folder the whole PATH, so that each test decides whether the
 * program is found, and the outcome is judged by the recorded messages and by the processes left
 * under the application object.
 */
#include "shell/outside_programs.h"

#include <QCoreApplication>
#include <QProcess>
#include <gmock/gmock.h>

#include "common/libraries/library_list.h"
#include "support/qt/recorders.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

namespace fs = std::filesystem;

/// Vantrel as the file `vantrel` of a folder that stands for the whole search path.
class Interpreter : public testing::Test {
protected:
    Interpreter() : formerPath(qgetenv("PATH")) { qputenv("PATH", folder.Path().c_str()); }
    ~Interpreter() override {
        // Comes first, while the folder and the message recorder still exist.
        QuitInterpreter();
        qputenv("PATH", formerPath);
    }

    void Install(std::string_view script) const {
        fs::permissions(folder.Write("vantrel", script), fs::perms::owner_all);
    }
    static QList<QProcess*> Processes() { return qApp->findChildren<QProcess*>(); }

    test::TempFolder folder;
    test::MessageRecorder messages;
    const CLibraryList libraries;

private:
    const QByteArray formerPath;
};

TEST_F(Interpreter, AProgramThatIsFoundButCannotStartIsToldAsSuchAndNotKept) {
    // The file exists and may be run, but its shell is missing, which the system reports with the
    // same error as a missing file.
    Install("#!/no/such/shell\n");
    EXPECT_FALSE(SendToInterpreter(QString(), libraries, nullptr));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::AllOf(testing::StartsWith("Error: cannot start " + (folder / "vantrel").string() + ": "),
                               testing::Not(testing::HasSubstr("cannot find"))));
    EXPECT_THAT(Processes(), testing::IsEmpty());

    fs::remove(folder / "vantrel");
    EXPECT_FALSE(SendToInterpreter(QString(), libraries, nullptr));
    EXPECT_EQ(messages.texts.value(1), "Error: cannot find Vantrel to execute, program is not properly installed.");
}

TEST_F(Interpreter, AProgramThatEndsOfItselfIsLetGo) {
    Install("#!/bin/sh\nexit 0\n");
    ASSERT_TRUE(SendToInterpreter(QString(), libraries, nullptr));
    ASSERT_EQ(Processes().size(), 1);
    ASSERT_TRUE(Processes()[0]->waitForFinished());
    // deleteLater takes effect in an event loop, which this test does not run, so the deferred
    // deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_THAT(Processes(), testing::IsEmpty());
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

}  // namespace
}  // namespace zarnms
