#include "app/library_upkeep.h"

#include <gmock/gmock.h>

#include "support/qt/started_engine.h"

namespace zarnms::test {
namespace {

using testing::HasSubstr;

class UpdatingLibraries : public testing::Test, public StartedEngine {};

TEST_F(UpdatingLibraries, TellsWhatWasAddedAndWhereToIncludeItOrThatNothingWasFound) {
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("No new library was found in"));
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr(folder.Path().string()));

    // One made directly in the library folder is found; one a level further down is not.
    folder.Build("mine", engine::LibraryKind::User, userLibraryText);
    folder.Build("deeper/theirs", engine::LibraryKind::User, userLibraryText);
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_THAT(messages.texts[1].toStdString(), HasSubstr("Added to the list of libraries: mine."));
    EXPECT_THAT(messages.texts[1].toStdString(),
                HasSubstr("To search it, include it on the Libraries page of Options > Library Search Options."));
    EXPECT_GE(engine.Libraries().FindByName("mine"), 0);
    EXPECT_LT(engine.Libraries().FindByName("theirs"), 0);

    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 3);
    EXPECT_THAT(messages.texts[2].toStdString(), HasSubstr("No new library was found"));

    folder.Build("first", engine::LibraryKind::User, userLibraryText);
    folder.Build("second", engine::LibraryKind::User, userLibraryText);
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 4);
    EXPECT_THAT(messages.texts[3].toStdString(), HasSubstr("first, second."));
    EXPECT_THAT(messages.texts[3].toStdString(), HasSubstr("To search them, include them"));
}

}  // namespace
}  // namespace zarnms::test
