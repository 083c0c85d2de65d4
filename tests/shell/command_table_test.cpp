#include <QFile>
#include <QMenu>

#include <set>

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
    bench.options.mode = ProgramMode::Ei;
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
    bench.commandTable.Populate(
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

}  // namespace
}  // namespace zarnms
