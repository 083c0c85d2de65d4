#include "shell/structure_exchange.h"

#include <gmock/gmock.h>

#include "support/full_disk.h"
#include "support/qt/sample_spectra.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

// The structure that goes to an editor or the clipboard passes through a file in the work folder, so a full disk
// stops it; the user is told where, rather than left to think that the structure itself is at fault.
TEST(StructureExchange, AStructureFileThatCannotBeWrittenSaysWhere) {
    test::StartedEngine started;
    const CSpectrum toluene = started.Read("mainlib", test::tolueneId);
    {
        const test::FullDisk full(16);
        EXPECT_FALSE(CopyStructureToClipboard(started.engine.WorkFolder(), toluene));
    }
    ASSERT_EQ(started.messages.texts.size(), 1);
    EXPECT_THAT(started.messages.texts[0].toStdString(),
                testing::AllOf(testing::HasSubstr("cannot save structure."),
                               testing::HasSubstr((started.folder / "clipboard.mol").string()),
                               testing::HasSubstr("the disk full")));
    EXPECT_FALSE(std::filesystem::exists(started.folder / "clipboard.mol"));
}

}  // namespace
}  // namespace zarnms
