#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/application.h"
#include "base/files.h"
#include "support/full_disk.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

using testing::AllOf;
using testing::HasSubstr;

// The copy of a damaged profile is only there for what a user might rescue by hand. A disk too full for it, or an
// earlier copy that is read-only, must not keep the program from starting on what the profile still holds.
TEST(DamagedProfile, StartsWhenNoCopyOfItCanBeKept) {
    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    const std::string cut = "; zarnms settings\r\n[MAIN]\r\nLibrary Directory=" + work.Path().string() + "/\r\n[Se";
    work.Write("zarnms.INI", cut);

    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    {
        const test::FullDisk full(cut.size() - 1);
        ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    }
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_THAT(messages.texts.front().toStdString(),
                AllOf(HasSubstr("zarnms.INI is damaged"), HasSubstr("No copy of it could be kept")));
    EXPECT_FALSE(std::filesystem::exists(work / "zarnms.INI.damaged"));
    EXPECT_EQ(TryReadFile(work / "zarnms.INI"), cut);
}

// Each start that finds the profile damaged keeps a copy of its own, also beside an earlier one that is read-only, and
// names it: a later damage must not take what an earlier copy still holds.
TEST(DamagedProfile, EachDamageIsKeptBesideTheEarlierCopies) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    const std::string head = "; zarnms settings\r\n[MAIN]\r\nLibrary Directory=" + work.Path().string() + "/\r\n";
    work.Write("zarnms.INI.damaged", "earlier");
    std::filesystem::permissions(work / "zarnms.INI.damaged", std::filesystem::perms::owner_read);
    for (const char* kept : {"zarnms.INI.damaged.2", "zarnms.INI.damaged.3"}) {
        SCOPED_TRACE(kept);
        const std::string cut = head + "[" + kept;
        work.Write("zarnms.INI", cut);
        messages.texts.clear();
        {
            CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
            ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
        }
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_THAT(messages.texts.front().toStdString(), HasSubstr(std::string("A copy is kept as ") + kept + ","));
        EXPECT_EQ(TryReadFile(work / kept), cut);
    }
    EXPECT_EQ(TryReadFile(work / "zarnms.INI.damaged"), "earlier");
}

// A profile that the disk emptied, or cut within its first line, holds no settings to rescue: the user learns why they
// all take their defaults, and no empty copy is kept.
TEST(DamagedProfile, OneWithoutSettingsIsToldOf) {
    for (const char* text : {"", "; zarn", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        const test::MessageRecorder messages;
        const test::SampleLibraries work;
        work.Write("zarnms.INI", text);
        {
            CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
            ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
        }
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_THAT(messages.texts.front().toStdString(),
                    AllOf(HasSubstr("zarnms.INI holds no settings"), HasSubstr("takes its default")));
        EXPECT_FALSE(std::filesystem::exists(work / "zarnms.INI.damaged"));
    }
}

// A folder of the profile's name, which nothing the program writes leaves, is moved aside with what it holds, and the
// program starts on the defaults, where it ended at once, unable to read or ever replace its settings.
TEST(DamagedProfile, AFolderInItsPlaceIsKeptAsideAndTheProgramStarts) {
    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    work.Write("zarnms.INI/inside", "kept");
    {
        CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
        ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    }
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_THAT(messages.texts.front().toStdString(),
                AllOf(HasSubstr("zarnms.INI was a folder"), HasSubstr("kept as zarnms.INI.damaged.")));
    EXPECT_EQ(TryReadFile(work / "zarnms.INI.damaged/inside"), "kept");
    EXPECT_FALSE(std::filesystem::exists(work / "zarnms.INI"));
}

}  // namespace
}  // namespace zarnms
