#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/application.h"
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

}  // namespace
}  // namespace zarnms::test
