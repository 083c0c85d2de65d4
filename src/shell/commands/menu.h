#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "shell/commands/command_id.h"

namespace zarnms {

struct MenuItem;

/// A menu or tool bar as data:
///
///     Menu{cmd::copy, Separator(), Submenu("Send To", {cmd::sendToSpecList}), cmd::properties}
using Menu = std::vector<MenuItem>;

/// A command, a submenu, or with neither a separator.
struct MenuItem {
    MenuItem() = default;
    MenuItem(Command command) : command(command) {}

    std::optional<Command> command;
    /// A submenu's title, or what this menu calls the command instead of its usual text.
    QString text;
    Menu items;
};

MenuItem Separator();
MenuItem Submenu(const QString& title, Menu items);
MenuItem Renamed(Command command, const QString& text);

/// Takes a command out of a menu and its submenus.
void RemoveCommand(Menu& menu, Command command);

/// Puts items after the first occurrence of a command, in whichever submenu that is. False when there is none.
bool InsertAfter(Menu& menu, Command command, const Menu& items);

}  // namespace zarnms
