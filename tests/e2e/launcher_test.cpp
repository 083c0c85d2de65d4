// The launcher that the desktop's menu and ./run start, on a home folder that has never seen the program.

#include <QProcess>
#include <QTest>
#include <gmock/gmock.h>

#include "base/files.h"
#include "platform/strings.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::test {
namespace {

TEST(Launcher, KeepsTheWorkInTheUsersDataFolderAndStartsTheProgram) {
    const TempFolder home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", FromPath(home.Path()));
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "ZARNMS_WORKING_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(FromPath(home.Path()));
    program.start(FromPath(ProgramFolder() / "zarnms-desktop"), {"/MW=78"});

    const fs::path work = home / ".local/share/zarnms";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(work / "MWReady.txt"); }, 60'000))
        << program.readAllStandardError().constData();
    EXPECT_THAT(ReadFile(work / "MWResult.txt"), testing::HasSubstr("Benzene"));
    EXPECT_TRUE(fs::is_directory(work / "libraries/mainlib")) << "the starter libraries are copied at the first start";
    EXPECT_THAT(TryReadFile(home / ".config/zarnms/WIN.INI").value_or(""),
                testing::HasSubstr("WorkDir32=" + work.string()));

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(60'000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
}

}  // namespace
}  // namespace zarnms::test
