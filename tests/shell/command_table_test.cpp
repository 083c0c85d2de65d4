#include <QFile>
#include <QMenu>

#include <algorithm>
#include <set>
#include <vector>

#include "base/error.h"
#include "sample_window.h"
#include "shell/commands/command.h"

namespace zarnms {
namespace {

using Commands = test::SampleWindow;
using testing::ElementsAre;

TEST_F(Commands, TheActiveViewComesBeforeTheDocumentUnlessItsTabIsHidden) {
    QStringList handled;
    list.commands.Bind(Command::Copy, [&] { handled += "view"; });
    document.commands.Bind(Command::Copy, [&] { handled += "document"; });

    bench.Trigger(Command::Copy);
    document.frame.tabs.setCurrentIndex(1);
    bench.Trigger(Command::Copy);
    EXPECT_THAT(handled, ElementsAre("view", "document"));
}

TEST_F(Commands, ADisabledOrUnofferedCommandDoesNotRun) {
    bool allowed = false;
    document.commands.Bind(Command::HitListFilter, [] {}).EnabledWhen([&] { return allowed; });
    EXPECT_FALSE(bench.Trigger(Command::HitListFilter));
    allowed = true;
    EXPECT_TRUE(bench.Trigger(Command::HitListFilter));
    bench.Options().mode = ProgramMode::Ei;
    EXPECT_FALSE(bench.Trigger(Command::HitListFilter));
}

TEST_F(Commands, AnErrorIsShownAndTheProgramGoesOn) {
    document.commands.Bind(Command::Copy, [] { throw Error("disk full"); });
    bench.Trigger(Command::Copy);
    EXPECT_THAT(messages.texts, ElementsAre("Error: disk full"));
    EXPECT_FALSE(bench.IsBusy());
}

TEST_F(Commands, AMenuShowsOnlyWhatSomebodyHandles) {
    QMenu menu;
    bench.Table().Populate(
        menu, {Command::Paste, Submenu("Empty", {Command::ZoomOut}), Renamed(Command::SelectAll, "Everything")});
    QStringList shown;
    for (const QAction* action : menu.actions()) {
        if (action->isVisible())
            shown += action->text();
    }
    EXPECT_THAT(shown, ElementsAre("Everything"));
}

TEST(CommandInfo, IconsExistAndNoShortcutIsTakenTwice) {
    std::set<std::string> shortcuts;
    for (const CommandInfo& info : AllCommands()) {
        EXPECT_TRUE(!info.icon || QFile::exists(Sprintf(":/icons/%s.svg", info.icon))) << info.text;
        EXPECT_TRUE(!info.shortcut || shortcuts.insert(info.shortcut).second) << info.text;
    }
}

TEST(CommandInfo, AModeOfAHandEditedProfileHasTheCommandsOfAnyModeAndCanBeLeft) {
    constexpr ProgramMode handEdited{3};
    const struct {
        Command command;
        std::vector<ProgramMode> modes;
    } cases[] = {
        {Command::SelectSpectrumType, {ProgramMode::Tandem, ProgramMode::Any, handEdited}},
        {Command::SearchPrecursor, {ProgramMode::Tandem, ProgramMode::Any, handEdited}},
        {Command::StartDravo, {ProgramMode::Ei, ProgramMode::Any, handEdited}},
        {Command::StructureSearch, {ProgramMode::Ei, ProgramMode::Tandem, ProgramMode::Any}},
    };
    for (const auto& [command, modes] : cases) {
        const CommandInfo& info = *std::ranges::find(AllCommands(), command, &CommandInfo::command);
        for (const ProgramMode mode : {ProgramMode::Ei, ProgramMode::Tandem, ProgramMode::Any, handEdited})
            EXPECT_EQ(info.IsOfferedIn(mode), std::ranges::count(modes, mode) > 0)
                << info.text << " in mode " << static_cast<int>(mode);
    }
}

}  // namespace
}  // namespace zarnms
