// Every item of every menu, tool bar and context menu, in every window, view and mode.

#include <QAbstractItemView>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>

#include <map>
#include <set>

#include "base/files.h"
#include "e2e/sealed_app.h"
#include "shell/commands/command.h"
#include "shell/shared_state.h"
#include "shell/workbench.h"

namespace zarnms::test {
namespace {

// Walks each document window of the running application, in one program mode per test instance,
// and triggers what the tool bars, context menus and menu bar have enabled. Within a window the
// path goes from tool bars to the shown views and then through the tabs, with Exhaust triggering
// one item at a time and Prepare restoring the conditions in between. The set of finished items is
// shared by all windows and bounds the walk, while the offered commands and the context menus
// found are gathered for the two tests to check afterwards.
class MenuWalk : public SealedApp, public testing::WithParamInterface<ProgramMode> {
protected:
    void SetUp() override {
        // The mode has to be in the profile before Start. ProgramMode{3}, for example, writes
        // "Mode=3" and must come back as 3, not as a default.
        folder.Write("zarnms.INI", "[MAIN]\nMode=" + std::to_string(static_cast<int>(GetParam())) + '\n');
        Start();
        ASSERT_EQ(app->Options().mode, GetParam());
    }

    void WalkWindows() {
        done.clear();
        for (const auto& document : app->Windows().Documents()) {
            window = document.get();
            SCOPED_TRACE(window->Frame().SheetTitle().toStdString());
            Prepare(nullptr);
            WalkToolBars();
            WalkShownViews();
            for (QTabBar* tabs : window->Frame().findChildren<QTabBar*>()) {
                // Three tabs are shown in the order 2, 1, 0, which leaves the first one current.
                // Views already met are skipped through done.
                for (int tab = tabs->count() - 1; tab >= 0; --tab) {
                    tabs->setCurrentIndex(tab);
                    WalkShownViews();
                }
            }
        }
        ExpectNoLostButtons();
    }

    bool withData = false;
    std::set<Command> offered;
    /// Each view that was walked, by its window and class, and whether it opened a context menu.
    std::map<std::string, bool> hadContextMenu;

private:
    /// Undoes what the last command did to the conditions of the next.
    void Prepare(QWidget* view) {
        if (withData)
            FillWindows();
        app->Activate(window->Id());
        // A list without a selection is given one by key, so that commands that need a selected
        // row can be enabled.
        if (auto* list = qobject_cast<QAbstractItemView*>(view); list && !list->selectionModel()->hasSelection())
            QTest::keyClick(list, Qt::Key_Down);
        if (view)
            window->SetActiveView(view);
        app->Table().Update();
    }

    std::optional<Command> CommandOf(const QAction& action) const {
        for (const CommandInfo& info : AllCommands()) {
            // An action owned by the command table must match in text as well as in prompt; for
            // any other the prompt alone decides.
            if (action.statusTip() == info.prompt && (action.text() == info.text || action.parent() != &app->Table()))
                return info.command;
        }
        return std::nullopt;
    }

    /// Whatever handles the command for the active view.
    const void* HandlerOf(Command command) const {
        // The innermost target wins, from the active view outwards, and the window comes last. The
        // address serves as a key in done, so a command is triggered again where another target
        // handles it.
        for (QWidget* widget = window->ActiveView(); widget; widget = widget->parentWidget()) {
            if (const auto* target = dynamic_cast<CommandTarget*>(widget); target && target->Commands().Find(command))
                return target;
        }
        return window->Commands().Find(command) ? window : nullptr;
    }

    /// Triggers the first item that has not yet reached its handler. False when there is none.
    bool TriggerNext(const QList<QAction*>& items) {
        for (QAction* action : items) {
            const auto command = CommandOf(*action);
            // The entry in done comes last in the condition, so a disabled item is not used up and
            // can still be triggered in a later view. Each trigger adds an entry, which is what
            // lets Exhaust come to an end.
            if (!action->isEnabled() || command == cmd::exit ||
                !done.emplace(command ? HandlerOf(*command) : nullptr, command ? action->statusTip() : action->text())
                     .second)
                continue;
            SCOPED_TRACE(action->text().toStdString());
            EXPECT_TRUE(!command || app->Table().IsEnabled(*command));
            EXPECT_NO_THROW(action->trigger());
            return true;
        }
        return false;
    }

    void Exhaust(QWidget* view, const std::function<bool()>& triggerNext) {
        for (Prepare(view); triggerNext(); Prepare(view))
            FinishStep();
    }

    void WalkToolBars() {
        for (const QToolBar* bar : window->Frame().findChildren<QToolBar*>()) {
            for (const QAction* action : bar->actions()) {
                const auto command = CommandOf(*action);
                EXPECT_TRUE(!command || !action->isVisible() || app->Table().IsOffered(*command))
                    << action->text().toStdString() << " has no handler";
            }
        }
        for (const QToolBar* bar : app->Frame().findChildren<QToolBar*>()) {
            QList<QAction*> buttons = bar->isVisible() ? bar->actions() : QList<QAction*>();
            buttons.removeIf([](const QAction* action) { return action->text().isEmpty(); });
            Exhaust(nullptr, [&] { return TriggerNext(buttons); });
        }
    }

    void WalkShownViews() {
        Prepare(nullptr);
        for (QWidget* view : ShownViews()) {
            if (!done.emplace(view, QString()).second)
                continue;
            // Views of one class in one window share an entry, so one of them opening a menu is
            // enough.
            bool& opened =
                hadContextMenu[window->Frame().SheetTitle().toStdString() + ' ' + view->metaObject()->className()];
            Exhaust(view, [&] {
                bool triggered = false;
                WithContextMenu(*view, [&](QMenu& menu) {
                    opened = true;
                    triggered = TriggerNext(EnabledItems(menu));
                });
                return triggered;
            });
            for (const QAction* title : app->Frame().menuBar()->actions()) {
                Exhaust(view, [&] {
                    // Lets a menu that is filled on opening update its items without being shown.
                    emit title->menu()->aboutToShow();
                    return title->isVisible() && TriggerNext(EnabledItems(*title->menu()));
                });
            }
            // Exhaust ended with a Prepare for this view, so the table is asked with it active.
            for (const CommandInfo& info : AllCommands()) {
                if (app->Table().IsOffered(info.command))
                    offered.insert(info.command);
            }
        }
    }

    CZarnmsDocument* window = nullptr;
    std::set<std::pair<const void*, QString>> done;
};

TEST_P(MenuWalk, WithoutData) {
    WalkWindows();
    // Fails both for a command that no walked view offered though the mode has it, and for one
    // offered though the mode lacks it.
    for (const CommandInfo& info : AllCommands())
        EXPECT_EQ(offered.contains(info.command), info.IsOfferedIn(GetParam())) << info.text;
}

TEST_P(MenuWalk, WithData) {
    withData = true;
    WalkWindows();
    for (const auto& [view, opened] : hadContextMenu)
        EXPECT_TRUE(opened) << view << " has no context menu";
}

// Mode 3 stands for a profile edited by hand.
INSTANTIATE_TEST_SUITE_P(Modes, MenuWalk,
                         testing::Values(ProgramMode::Ei, ProgramMode::Tandem, ProgramMode::Any, ProgramMode{3}));

}  // namespace
}  // namespace zarnms::test
