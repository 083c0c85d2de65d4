#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>

#include "e2e/running_app.h"
#include "shell/commands/search_command_ids.h"
#include "shell/dialogs/elided_label.h"
#include "shell/feedback/message_boxes.h"

namespace zarnms::test {
namespace {

/// The five panes after the message.
std::vector<const QLabel*> Panes(CMainFrame& frame) {
    std::vector<const QLabel*> panes;
    for (const QLabel* pane : frame.statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!dynamic_cast<const ElidedLabel*>(pane))
            panes.push_back(pane);
    }
    return panes;
}

/// Their texts as the user sees them: a hidden pane shows nothing.
QStringList ShownPanes(CMainFrame& frame) {
    QStringList texts;
    for (const QLabel* pane : Panes(frame))
        texts += pane->isVisible() ? pane->text() : QString();
    return texts;
}

/// Where they begin, or -1 while hidden. They stand at the right end of the bar, so this also tells their widths.
std::vector<int> PanePlaces(CMainFrame& frame) {
    std::vector<int> places;
    for (const QLabel* pane : Panes(frame))
        places.push_back(pane->isVisible() ? pane->x() : -1);
    return places;
}

const QStringList blank(5);

class StatusBar : public RunningApp {
protected:
    void SetUp() override {
        RunningApp::SetUp();
        OpenFile(unknownToluene);
        Trigger(cmd::librarySearch);
        // The panes follow the hits when the commands are next asked anew, which a slow build reaches later.
        static_cast<void>(QTest::qWaitFor([&] { return ShownPanes(app->Frame()) == searched; }, 5000));
        ASSERT_EQ(ShownPanes(app->Frame()), searched);
    }

    const QStringList searched{"Type of Search: EI Normal", "Displayed: EI Normal", "", "", ""};
};

TEST_F(StatusBar, OnlyTheLibrarySearchWindowFillsThePanesWhichStayInPlaceEmptyElsewhere) {
    const std::vector<int> places = PanePlaces(app->Frame());
    for (const WindowId window : {WindowId::OtherSearch, WindowId::Names, WindowId::Compare, WindowId::Librarian,
                                  WindowId::Chromatogram, WindowId::Msms, WindowId::LibrarySearch}) {
        app->Activate(window);
        Settle();
        EXPECT_EQ(ShownPanes(app->Frame()), window == WindowId::LibrarySearch ? searched : blank)
            << static_cast<int>(window);
        EXPECT_EQ(PanePlaces(app->Frame()), places) << static_cast<int>(window);
    }
}

// The mouse that rests on a tool while a key shows another window never leaves the tool, so the window shown takes
// the hint away.
TEST_F(StatusBar, TheHintOfAToolGoesWithItsWindow) {
    app->Activate(WindowId::Names);
    Settle();
    const auto tools = app->Frame().findChildren<QComboBox*>();
    const auto tool = std::ranges::find_if(
        tools, [](const QComboBox* box) { return box->isVisible() && !box->statusTip().isEmpty(); });
    ASSERT_NE(tool, tools.end());
    QEvent entered(QEvent::Enter);
    QApplication::sendEvent(*tool, &entered);
    ASSERT_EQ(app->Frame().statusBar()->currentMessage(), (*tool)->statusTip());

    app->Activate(WindowId::Librarian);
    Settle();
    EXPECT_EQ(app->Frame().statusBar()->currentMessage(), QString());
}

TEST_F(StatusBar, FollowsTheWindowThatACommandShowsBeforeItsDialogCloses) {
    struct Case {
        WindowId from;
        Command command;
        bool toLibrarySearch;
    };
    const Case cases[] = {{WindowId::LibrarySearch, cmd::searchFormula, false},
                          {WindowId::LibrarySearch, cmd::searchCas, false},
                          {WindowId::Names, cmd::open, true}};
    for (const auto& [from, command, toLibrarySearch] : cases) {
        app->Activate(from);
        Settle();
        QStringList seen;
        if (command == cmd::open)
            user.ExpectFile(FromPath(folder.Write("unknowns.msp", unknownToluene)));
        user.Expect([&](QDialog& dialog) {
            seen = ShownPanes(app->Frame());
            // Cancelling the choice of spectra would ask for another file.
            if (command == cmd::open)
                Click(dialog, "Import All");
        });
        Trigger(command);
        EXPECT_EQ(seen, toLibrarySearch ? searched : blank) << static_cast<int>(command);
    }
}

TEST_F(StatusBar, TellsTheSearchShownBehindTheMessageThatFollowsIt) {
    const MessageBoxes boxes(true);
    app->Engine().Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::Spectrum);
    CSearchOptions& options = app->Engine().Settings().search;
    options.type = SearchType::Tandem;
    options.precursorInSpectrum = true;
    CLibrarySearchLayout layout = LibrarySearch().Layout();
    layout.filter = {.polarity = FilterPolarity::Negative, .active = true};
    layout.Write(app->UserProfile());
    LibrarySearch().ReloadSettings();
    OpenFile(unknownTandemCaffeine);

    QStringList seen;
    user.Expect([&](QDialog& box) {
        seen = ShownPanes(app->Frame());
        EXPECT_TRUE(dynamic_cast<QMessageBox&>(box).text().startsWith("All Hits are filtered out."));
    });
    Trigger(cmd::librarySearch);
    EXPECT_EQ(seen, QStringList({"Type of Search: MS/MS", "Displayed: MS/MS", "", "", ""}));
}

}  // namespace
}  // namespace zarnms::test
