#include <gtest/gtest.h>

#include "app/application.h"
#include "common/engine_client/search_engine.h"
#include "platform/profile.h"
#include "shell/commands/options_command_ids.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

/// The program, started on the sample libraries. Without the extended options the search page hides the choice of
/// ring systems, the sort mode and the weighting of the structure search, and keeps them as the start sets them.
class StructureChoices : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString(); }

    CSearchOptions& Search() { return app.Engine().Settings().search; }

    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app{Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")}};
};

// The menu item must keep the hidden choice of ring systems equal to that of the rings, or a structure search that the
// user widened would still be narrowed by it. With the extended options, the two are chosen apart.
TEST_F(StructureChoices, TheRingsCommandTakesTheHiddenChoiceOfRingSystemsAlongOnlyWithoutTheExtendedOptions) {
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "plain");
        app.Engine().SetExtendedOptions(extended);
        Search().matchRings = Search().matchClusters = true;
        ASSERT_TRUE(app.Table().Trigger(cmd::matchRings));
        EXPECT_FALSE(Search().matchRings);
        EXPECT_EQ(Search().matchClusters, extended);
        ASSERT_TRUE(app.Table().Trigger(cmd::matchRings));
        EXPECT_TRUE(Search().matchRings);
        EXPECT_TRUE(Search().matchClusters);
    }
}

// A configuration saved while another program offered the extended options may hold hidden choices that, restored,
// would narrow every structure search out of the user's sight; with the extended options on, they are the user's.
TEST_F(StructureChoices, ARestoredConfigurationKeepsTheHiddenOnesOnlyWhileTheyAreOffered) {
    const std::filesystem::path saved = work.Path() / "extended.ini";
    ASSERT_TRUE(app.configurations.SaveConfigurationTo(FromPath(saved)));
    Profile configuration = Profile::Load(saved);
    for (const auto& [key, value] :
         {std::pair{"Sort Mode", "1"}, {"Weighting", "1"}, {"Match Rings", "1"}, {"Match Clusters", "0"}})
        configuration.SetString("Search Options", key, value);
    configuration.Save(saved);

    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "plain");
        app.Engine().SetExtendedOptions(extended);
        ASSERT_TRUE(app.configurations.RestoreConfigurationFrom(FromPath(saved)));
        EXPECT_EQ(Search().sortMode, extended ? StructureSortMode::Distance : StructureSortMode::DotProduct);
        EXPECT_EQ(Search().weighting, extended ? 1 : 0);
        EXPECT_TRUE(Search().matchRings);
        EXPECT_EQ(Search().matchClusters, !extended);
    }
    EXPECT_EQ(messages.texts, QStringList());
}

}  // namespace
}  // namespace zarnms
