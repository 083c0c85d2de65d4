#include "e2e/running_app.h"

namespace zarnms::test {
namespace {

using Browsing = RunningApp;

TEST_F(Browsing, FindNameLeadsFromAHitToTheNamesWindow) {
    OpenFile(unknownToluene);
    Trigger(Command::LibrarySearch);
    Trigger(Command::FindName);
    Restart();
    EXPECT_EQ(app->ActiveDocument()->Id(), WindowId::Names);
    EXPECT_EQ((*app->ActiveDocument()->GetActiveSpectrum())->name, "Toluene");
}

TEST_F(Browsing, TheTreeIsOfferedOnlyWithItsFile) {
    EXPECT_NE(app->FindDocument(WindowId::Msms), nullptr);
    app->Activate(WindowId::Msms);
    std::filesystem::remove(folder / "zarn_msms/tree.txt");
    Restart();
    EXPECT_EQ(app->FindDocument(WindowId::Msms), nullptr);
}

}  // namespace
}  // namespace zarnms::test
