#include <QClipboard>
#include <QGuiApplication>

#include "e2e/running_app.h"
#include "shell/commands/pane_command_ids.h"

namespace zarnms::test {
namespace {

using Clipboard = RunningApp;

// Inserted from a window that does not show the Spec List, the spectra would seem to go nowhere; refused, they leave
// the user where they were.
TEST_F(Clipboard, SpectraInsertedFromTheClipboardAreShownInTheSpecList) {
    for (const auto& [from, shown] : {std::pair{WindowId::Chromatogram, WindowId::LibrarySearch},
                                      {WindowId::Compare, WindowId::LibrarySearch},
                                      {WindowId::Librarian, WindowId::Librarian}}) {
        app->Activate(from);
        QGuiApplication::clipboard()->setText("Dear colleague,");
        Trigger(cmd::insertClipboardSpectra);
        EXPECT_EQ(app->ActiveDocument()->Id(), from);
        QGuiApplication::clipboard()->setText("Name: Pasted\nNum Peaks: 2\n41 100; 43 999\n");
        Trigger(cmd::insertClipboardSpectra);
        EXPECT_EQ(app->ActiveDocument()->Id(), shown) << static_cast<int>(from);
    }
    EXPECT_EQ(SpecListNames(), QStringList({"Pasted", "Pasted", "Pasted"}));
    EXPECT_EQ(messages.texts.filter("Error").size(), 3) << messages.texts.join('\n').toStdString();
}

}  // namespace
}  // namespace zarnms::test
