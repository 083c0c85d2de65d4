#include "app/menus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/commands/command.h"
#include "shell/structure_exchange.h"

namespace zarnms {
namespace {

int Occurrences(const Menu& menu, Command command) {
    int count = 0;
    for (const MenuItem& item : menu)
        count += (item.command == command) + Occurrences(item.items, command);
    return count;
}

TEST(MainMenu, HasEveryCommandOnce) {
    for (const CommandInfo& info : AllCommands()) {
        const bool addedByUser = std::ranges::count(customEditorCommands, info.command) > 0;
        EXPECT_EQ(Occurrences(MainMenu(), info.command), addedByUser ? 0 : 1) << info.text;
    }
}

}  // namespace
}  // namespace zarnms
