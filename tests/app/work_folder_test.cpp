#include "app/work_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/strings.h"
#include "support/temp_folder.h"

namespace zarnms::test {
namespace {

using testing::HasSubstr;

// A work folder that cannot be used was told as read-only alone, which sent the user to its permissions.
TEST(WorkFolder, IsMadeWhereMissingAndAFileInItsPlaceOrUnderItIsNamedAsTheCause) {
    const TempFolder home;
    EXPECT_EQ(MakeWorkFolder(FromPath(home / "a/b/work/")), "");
    EXPECT_TRUE(std::filesystem::is_directory(home / "a/b/work"));
    EXPECT_EQ(MakeWorkFolder(FromPath(home / "a/b/work")), "") << "one that is there";

    const std::filesystem::path file = home.Write("notes", "");
    EXPECT_EQ(MakeWorkFolder(FromPath(file) + "/"), "It is a file, not a folder.");
    EXPECT_THAT(MakeWorkFolder(FromPath(file / "work")).toStdString(), HasSubstr("It cannot be made: "));
}

}  // namespace
}  // namespace zarnms::test
