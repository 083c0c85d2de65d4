#include <gtest/gtest.h>

#include "app/application.h"
#include "common/engine_client/search_engine.h"
#include "shell/commands/options_command_ids.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

// Without the extended options the search page hides the choice of ring systems and keeps it equal to that of the
// rings; the menu item must too, or a structure search that the user widened would still be narrowed by it. With them,
// the two are chosen apart.
TEST(MatchRingsCommand, TakesTheHiddenChoiceOfRingSystemsAlongOnlyWithoutTheExtendedOptions) {
    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    CSearchOptions& search = app.Engine().Settings().search;

    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "plain");
        app.Engine().SetExtendedOptions(extended);
        search.matchRings = search.matchClusters = true;
        ASSERT_TRUE(app.Table().Trigger(cmd::matchRings));
        EXPECT_FALSE(search.matchRings);
        EXPECT_EQ(search.matchClusters, extended);
        ASSERT_TRUE(app.Table().Trigger(cmd::matchRings));
        EXPECT_TRUE(search.matchRings);
        EXPECT_TRUE(search.matchClusters);
    }
}

}  // namespace
}  // namespace zarnms
