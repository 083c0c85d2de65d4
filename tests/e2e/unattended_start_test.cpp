#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/application.h"
#include "base/files.h"
#include "support/qt/recorders.h"
#include "support/temp_folder.h"
#include "support/widgets/user.h"

namespace zarnms::test {
namespace {

using testing::IsEmpty;

// An instrument's program waits for the results with nobody at the screen: a start that cannot find the libraries
// must end, and say why on standard error, rather than wait for an answer.
TEST(UnattendedStart, WithoutLibrariesEndsWithoutAskingAnybody) {
    const MessageRecorder messages;
    const DialogDriver user;
    const TempFolder work;
    work.Write("zarnms.INI", "[MAIN]\nLibrary Directory=" + (work / "nothing here").string() + "\n");
    std::filesystem::create_directory(work / "nothing here");

    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    EXPECT_FALSE(app.InitInstance({.flags = requestFlag::automation}));
    EXPECT_THAT(messages.texts, IsEmpty());
}

// The profile is written anew when the program ends, unattended or not, so what a damaged one still holds is kept
// beside it in either case.
TEST(UnattendedStart, KeepsACopyOfADamagedProfile) {
    const DialogDriver user;
    const TempFolder work;
    const std::string cut = "; zarnms settings\r\n[MAIN]\r\nLibrary Directory=" + (work / "none").string() + "\r\n[Se";
    work.Write("zarnms.INI", cut);

    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    // Without libraries the start ends; the copy is made before it looks for them.
    static_cast<void>(app.InitInstance({.flags = requestFlag::automation}));
    EXPECT_EQ(TryReadFile(work / "zarnms.INI.damaged"), cut);
}

}  // namespace
}  // namespace zarnms::test
