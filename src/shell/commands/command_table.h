#pragma once

#include <QObject>
#include <QTimer>

#include <map>

#include "shell/commands/command_set.h"
#include "shell/commands/menu.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace zarnms {

class SharedState;

/// The one `QAction` of each command. It sends a command to whoever handles it at that moment, and keeps the actions
/// enabled and checked as their handlers say.
class CommandTable : public QObject {
    Q_OBJECT

public:
    explicit CommandTable(SharedState& workbench);

    QAction* Action(Command command) const { return actions.at(command); }

    /// Whether the program mode offers the command and the application or any part of the active window handles it.
    bool IsOffered(Command command) const;
    bool IsEnabled(Command command) const;

    /// Runs the command if it is enabled, and tells whether it was. An `Error` that escapes it is shown.
    bool Trigger(Command command);

    /// Adds the items that are offered; submenus and separators that this leaves idle are dropped.
    void Populate(QMenu& menu, const Menu& items);
    void Populate(QToolBar& bar, const Menu& items) const;

    /// Makes the shortcuts of all commands work in a window, whether or not a menu shows them.
    void InstallShortcuts(QWidget& window) const;

    /// Asks the handlers anew. This happens by itself after input and after commands.
    void Update();
    void ScheduleUpdate() { updateTimer.start(); }

signals:
    /// For what else follows the state of the active window, such as the status bar.
    void Updated();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    const CommandBinding* FindBinding(Command command) const;
    QAction* RenamedAction(const MenuItem& item, QMenu& owner) const;

    SharedState& workbench;
    std::map<Command, QAction*> actions;
    QTimer updateTimer;
};

}  // namespace zarnms
