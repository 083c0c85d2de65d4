/*
 * Exercises how a command finds its handler and when it may run. Most tests bind lambdas to the
 * list or the document of the sample window, trigger a command through the bench, and look at what
 * ran, what was offered or what a menu shows. The tests of CommandInfo need no window and go
 * through the table of all commands instead.
 */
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
    list.commands.Bind(cmd::copy, [&] { handled += "view"; });
    document.commands.Bind(cmd::copy, [&] { handled += "document"; });

    bench.Trigger(cmd::copy);
    // The list is on the first tab, so turning to the second hides it and leaves the command to
    // the document.
    document.frame.tabs.setCurrentIndex(1);
    bench.Trigger(cmd::copy);
    EXPECT_THAT(handled, ElementsAre("view", "document"));
}

TEST_F(Commands, ADisabledOrUnofferedCommandDoesNotRun) {
    bool allowed = false;
    // The condition captures the flag by reference and is asked again at each trigger, so no new
    // binding is needed when the flag changes.
    document.commands.Bind(cmd::hitListFilter, [] {}).EnabledWhen([&] { return allowed; });
    EXPECT_FALSE(bench.Trigger(cmd::hitListFilter));
    allowed = true;
    EXPECT_TRUE(bench.Trigger(cmd::hitListFilter));
    // The flag is still true here, so it is the mode alone that stops the command.
    bench.Options().mode = ProgramMode::Ei;
    EXPECT_FALSE(bench.Trigger(cmd::hitListFilter));
}

TEST_F(Commands, AHandlerOfSomeWindowsIsPassedByElsewhere) {
    bool offered = false;
    QStringList handled;
    list.commands.Bind(cmd::copy, [&] { handled += "view"; }).OfferedWhen([&] { return offered; });
    EXPECT_FALSE(bench.Table().IsOffered(cmd::copy));
    EXPECT_FALSE(bench.Trigger(cmd::copy));
    document.commands.Bind(cmd::copy, [&] { handled += "document"; });
    bench.Trigger(cmd::copy);
    // The view comes first again as soon as it offers its handler, although the document's was
    // bound later and is still there.
    offered = true;
    bench.Trigger(cmd::copy);
    EXPECT_THAT(handled, ElementsAre("document", "view"));
}

TEST_F(Commands, AnErrorIsShownAndTheProgramGoesOn) {
    // The exception must not get out of Trigger, and the busy state has to be ended on this path
    // too.
    document.commands.Bind(cmd::copy, [] { throw Error("disk full"); });
    bench.Trigger(cmd::copy);
    EXPECT_THAT(messages.texts, ElementsAre("Error: disk full"));
    EXPECT_FALSE(bench.IsBusy());
}

TEST_F(Commands, AMenuShowsOnlyWhatSomebodyHandles) {
    QMenu menu;
    // Nobody handles paste, and the submenu holds nothing but an unhandled command, so neither may
    // be seen.
    bench.Table().Populate(menu, {cmd::paste, Submenu("Empty", {cmd::zoomOut}), Renamed(cmd::selectAll, "Everything")});
    QStringList shown;
    for (const QAction* action : menu.actions()) {
        if (action->isVisible())
            shown += action->text();
    }
    EXPECT_THAT(shown, ElementsAre("Everything"));
}

TEST_F(Commands, ASubmenuIsGreyedWhileNoneOfItsCommandsCanRun) {
    bool canCopy = false;
    list.commands.Bind(cmd::copyPlotColor, [] {}).EnabledWhen([&] { return canCopy; });
    list.commands.Bind(cmd::copyPlotBlackAndWhite, [] {}).EnabledWhen([&] { return canCopy; });
    const auto submenuEnabled = [&] {
        QMenu menu;
        // The table is updated before each menu is built, so that the menu is judged by the
        // present value of canCopy.
        bench.Table().Update();
        bench.Table().Populate(menu,
                               {Submenu("Copy Plot", {cmd::copyPlotColor, Separator(), cmd::copyPlotBlackAndWhite})});
        return menu.actions().value(0)->isEnabled();
    };
    EXPECT_FALSE(submenuEnabled());
    canCopy = true;
    EXPECT_TRUE(submenuEnabled());
}

TEST(CommandInfo, IconsExistAndNoShortcutIsTakenTwice) {
    std::set<std::string> shortcuts;
    for (const CommandInfo& info : AllCommands()) {
        EXPECT_TRUE(!info.icon || QFile::exists(Sprintf(":/icons/%s.svg", info.icon))) << info.text;
        // The insertion reports false for a text already in the set, which is how a second owner
        // of a shortcut is found. Commands without a shortcut are left out.
        EXPECT_TRUE(!info.shortcut || shortcuts.insert(info.shortcut).second) << info.text;
    }
}

TEST(CommandInfo, AModeOfAHandEditedProfileHasTheCommandsOfAnyModeAndCanBeLeft) {
    constexpr ProgramMode handEdited{3};
    const struct {
        Command command;
        std::vector<ProgramMode> modes;
    } cases[] = {
        {cmd::selectSpectrumType, {ProgramMode::Tandem, ProgramMode::Any, handEdited}},
        {cmd::searchPrecursor, {ProgramMode::Tandem, ProgramMode::Any, handEdited}},
        {cmd::startDravo, {ProgramMode::Ei, ProgramMode::Any, handEdited}},
        {cmd::structureSearch, {ProgramMode::Ei, ProgramMode::Tandem, ProgramMode::Any}},
    };
    for (const auto& [command, modes] : cases) {
        // The result is dereferenced at once, so each command in the cases needs an entry in the
        // table.
        const CommandInfo& info = *std::ranges::find(AllCommands(), command, &CommandInfo::command);
        for (const ProgramMode mode : {ProgramMode::Ei, ProgramMode::Tandem, ProgramMode::Any, handEdited})
            EXPECT_EQ(info.IsOfferedIn(mode), std::ranges::count(modes, mode) > 0)
                << info.text << " in mode " << static_cast<int>(mode);
    }
}

}  // namespace
}  // namespace zarnms
