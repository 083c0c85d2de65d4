/*
 * Checks the main menu by walking its items and their nested submenus recursively: commands are
 * counted over the whole tree, and one item is looked up under the title of its submenu.
 */
#include "app/menus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/commands/command.h"
#include "shell/structure_exchange.h"

namespace zarnms {
namespace {

/// The item of the command in the first submenu of that title, in whichever menu it is.
const MenuItem* FindInSubmenu(const Menu& menu, const QString& title, Command command) {
    for (const MenuItem& item : menu) {
        if (item.text == title && !item.items.empty()) {
            const auto found = std::ranges::find(item.items, std::optional(command), &MenuItem::command);
            // A submenu of that title that lacks the command gives null, which ends the search at
            // this level, while a caller one level up goes on with its next item.
            return found == item.items.end() ? nullptr : &*found;
        }
        if (const MenuItem* found = FindInSubmenu(item.items, title, command))
            return found;
    }
    return nullptr;
}

int Occurrences(const Menu& menu, Command command) {
    int count = 0;
    for (const MenuItem& item : menu)
        count += (item.command == command) + Occurrences(item.items, command);
    return count;
}

TEST(MainMenu, HasEveryCommandOnce) {
    for (const CommandInfo& info : AllCommands()) {
        // The commands in customEditorCommands must be absent from the menu, so 0 is expected for
        // them and exactly 1 for the others.
        const bool addedByUser = std::ranges::count(customEditorCommands, info.command) > 0;
        EXPECT_EQ(Occurrences(MainMenu(), info.command), addedByUser ? 0 : 1) << info.text;
    }
}

TEST(MainMenu, SendToNamesTheNamesWindowAsAView) {
    const MenuItem* item = FindInSubmenu(MainMenu(), "Se&nd To", cmd::findName);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, "Name View");
}

}  // namespace
}  // namespace zarnms
