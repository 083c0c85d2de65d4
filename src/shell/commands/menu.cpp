/*
 * Builds and edits menus as plain nested vectors, which CommandTable::Populate later turns into Qt
 * menus and tool bars.
 */
#include "shell/commands/menu.h"

namespace zarnms {

MenuItem Separator() {
    return {};
}

MenuItem Submenu(const QString& title, Menu items) {
    MenuItem item;
    item.text = title;
    item.items = std::move(items);
    return item;
}

MenuItem Renamed(Command command, const QString& text) {
    MenuItem item(command);
    item.text = text;
    return item;
}

void RemoveCommand(Menu& menu, Command command) {
    // A separator or submenu holds no command, so it never compares equal and stays.
    std::erase_if(menu, [command](const MenuItem& item) { return item.command == command; });
    for (MenuItem& item : menu)
        RemoveCommand(item.items, command);
}

bool InsertAfter(Menu& menu, Command command, const Menu& items) {
    for (auto item = menu.begin(); item != menu.end(); ++item) {
        if (item->command == command) {
            // Inserting invalidates the loop's iterators, so the function must return at once.
            menu.insert(item + 1, items.begin(), items.end());
            return true;
        }
        if (InsertAfter(item->items, command, items))
            return true;
    }
    return false;
}

}  // namespace zarnms
