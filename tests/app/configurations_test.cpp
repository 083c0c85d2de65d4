#include <gtest/gtest.h>

#include "app/application.h"
#include "common/engine_client/search_engine.h"
#include "platform/profile.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

// A configuration saved while another program offered the extended structure options may hold a sort mode, weighting
// and choice of ring systems that the options sheet hides without them. Restored so, they would narrow every structure
// search out of the user's sight; with the extended options on, they are the user's to keep.
TEST(RestoredConfiguration, KeepsTheHiddenStructureChoicesOnlyWhileTheyAreOffered) {
    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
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
        const CSearchOptions& search = app.Engine().Settings().search;
        EXPECT_EQ(search.sortMode, extended ? StructureSortMode::Distance : StructureSortMode::DotProduct);
        EXPECT_EQ(search.weighting, extended ? 1 : 0);
        EXPECT_TRUE(search.matchRings);
        EXPECT_EQ(search.matchClusters, !extended);
    }
    EXPECT_EQ(messages.texts, QStringList());
}

}  // namespace
}  // namespace zarnms
