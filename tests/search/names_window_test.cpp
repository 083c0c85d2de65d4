/*
 * Drives the name search window as a user does: a library is chosen in the combo box, text is
 * typed, pasted or dropped into the edit box, and keys are sent there to move through the lists.
 * The edit box turns its text into a key of capitals, the document moves to the name that fits,
 * and the tests read the result from the active spectrum. The fixture can build further libraries
 * while the window is open. Other tests save the settings and open a second document to see what
 * is restored, or damage, change and remove libraries under the open window.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <gmock/gmock.h>

#include "librarian/libraries/library_operations.h"
#include "search/names/names_document.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/windows/resized_splitter.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

// The members are initialised in the order they stand in: the document needs the bench, the frame
// needs the document, and the edit box needs the frame. Moving one above what it is taken from
// would read a reference not yet bound.
struct NamesWindow : testing::Test, test::StartedEngine {
    // Runs after the members are set up, so events queued while the window opened are handled
    // before a test begins.
    NamesWindow() { QApplication::processEvents(); }

    // Gives each name a spectrum of a single peak, since the tests look at names only. The
    // engine's list is brought up to date before the document hears of the library.
    void AddLibrary(const std::string& library, const QStringList& names) {
        std::string text;
        for (const QString& name : names)
            text += "Name: " + name.toStdString() + "\nNum Peaks: 1\n43 999\n\n";
        folder.Build(library, engine::LibraryKind::User, text);
        engine.UpdateLibraryList();
        document.OnLibraryAdded(QString::fromStdString(library));
    }

    // Takes the first combo box found in the frame. Choosing the library already shown changes no
    // index, so the window hears nothing of it.
    void Choose(const QString& library) { frame.findChild<QComboBox*>()->setCurrentText(library); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&edit, key, modifiers); }
    // Sends the letters one by one, so the window follows each of them as it would a user's
    // typing.
    void Type(const QString& text) {
        edit.clear();
        QTest::keyClicks(&edit, text);
    }
    const CSpectrum& Shown() const { return *document.GetActiveSpectrum(); }

    test::TestWorkbench bench{engine};
    CSeekerINCR_Doc& document = bench.Open<CSeekerINCR_Doc>();
    CSeekerINCR_Frame& frame = document.Frame();
    CIncrEdit& edit = frame.Edit();
};

TEST_F(NamesWindow, TypingShowsTheFirstNameThatBeginsThatWay) {
    EXPECT_EQ(frame.windowTitle(), "Name search");
    EXPECT_EQ(frame.SheetTitle(), "Names");
    // Marks and blanks do not count, so "p-x y" finds p-Xylene, and a Greek letter is spelled out,
    // so "a" finds α-Pinene. "zz" lies behind the whole index, and the window then stays on the
    // last name.
    const std::pair<QString, QString> cases[] = {
        {"he", "Heptane"}, {"hex", "Hexane"}, {"p-x y", "p-Xylene"}, {"a", "α-Pinene"}, {"zz", "Toluene"}};
    for (const auto& [typed, name] : cases) {
        Type(typed);
        EXPECT_EQ(Shown().DisplayName(), name) << typed.toStdString();
    }
    EXPECT_EQ(frame.Lists().List().currentIndex().data(Qt::ToolTipRole).toString(), "Toluene");

    edit.clear();
    QApplication::clipboard()->setText("α-Pin");
    bench.Trigger(cmd::paste);
    EXPECT_EQ(edit.text(), "ALPHAPIN");
    bench.Trigger(cmd::librarySearch);
    EXPECT_EQ(engine.Libraries().GetSourceName(bench.searched.at(0)), "mainlib");
    EXPECT_EQ(NamesOf(bench.searched), QStringList("α-Pinene"));
}

// The engine converts a text of 511 characters at most, and the box was emptied by a longer one.
TEST_F(NamesWindow, ANameLongerThanTheEngineTakesKeepsItsKey) {
    // The name has 609 characters. Its key sorts behind ALPHAPINENE, so the window shows the name
    // that follows α-Pinene, which is Benzene.
    const QString longName = "α-Pinene " + QString(600, 'x');
    QApplication::clipboard()->setText(longName);
    bench.Trigger(cmd::paste);
    EXPECT_EQ(edit.text(), ("ALPHAPINENE" + QString(600, 'X')).left(edit.maxLength()));
    EXPECT_EQ(Shown().DisplayName(), "Benzene");
    // Setting the text from the program has to cope with the length as pasting does.
    edit.SetSearchText(longName);
    EXPECT_TRUE(edit.text().startsWith("ALPHAPINENEXXX"));
}

// Qt puts the shortcut of a menu item behind a tab, so only the part before it is compared; the
// "&" of the mnemonic still belongs to the text. The reference holds only as long as the action
// does.
QAction& ItemOf(const QMenu& menu, const QString& text) {
    for (QAction* item : menu.actions()) {
        if (item->text().section('\t', 0, 0) == text)
            return *item;
    }
    throw std::runtime_error("no such item");
}

// The box turned each typed letter into upper case after it was typed, which emptied its undo history.
TEST_F(NamesWindow, TypingAndPastingCanBeUndone) {
    Type("p-x y");
    EXPECT_EQ(edit.text(), "PXY");
    Type("tol");
    // One step takes back the three letters together, and stops at the empty box rather than at
    // PXY, because Type cleared the box in between.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "");
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), "TOL");
    EXPECT_EQ(Shown()->name, "Toluene");

    QApplication::clipboard()->setText("α-Pin");
    // With everything selected the paste replaces TOL, so undoing it has to bring back the old
    // text and the old spectrum as well.
    edit.selectAll();
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "ALPHAPIN");
    EXPECT_EQ(Shown().DisplayName(), "α-Pinene");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "TOL");
    EXPECT_EQ(Shown()->name, "Toluene");

    // The box's own menu pasted the text as it stood, and a drop took it so too, which the box then turned into its
    // key: that emptied the undo history.
    const auto drop = [this] {
        QMimeData data;
        data.setText("α-Pin");
        // A point at the right edge lies behind the short text, so the drop adds to the end of
        // TOL, where the two other ways paste at the caret.
        const QPoint end(edit.width() - 2, edit.height() / 2);
        // A drag has to enter the box before it can be dropped there, so both events are sent by
        // hand in that order.
        QDragEnterEvent entered(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&edit, &entered);
        QDropEvent dropped(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&edit, &dropped);
    };
    // The first two ways take the text still on the clipboard from above; the drop carries its
    // own.
    const std::pair<const char*, std::function<void()>> pastes[] = {
        {"the window's Paste", [this] { bench.Trigger(cmd::paste); }},
        {"the box's menu", [this] { ItemOf(*edit.MakeContextMenu(), "&Paste").trigger(); }},
        {"a drop", drop},
    };
    for (const auto& [way, paste] : pastes) {
        SCOPED_TRACE(way);
        Type("tol");
        // Moving the caret parts the typing from what follows, which Undo then takes back alone.
        edit.home(false);
        edit.end(false);
        paste();
        EXPECT_EQ(edit.text(), "TOLALPHAPIN");
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), "TOL");
    }
}

// A list of many libraries opened over the window as tall as the screen; it opens below its box, as the history of a
// search window does, a screenful of lines at most, and scrolls.
TEST_F(NamesWindow, TheLibrariesOpenAsAListOfAFewLinesThatScrolls) {
    frame.show();
    QComboBox& box = *frame.findChild<QComboBox*>();
    // Libraries that do not exist, which the window would replace by those that do once one is chosen.
    const QSignalBlocker quiet(box);
    while (box.count() < 60)
        box.addItem(QString("library %1").arg(box.count()));
    // An entry far below the first screenful, so that the list must open already scrolled to it.
    box.setCurrentIndex(40);
    box.showPopup();
    QAbstractItemView& list = *box.view();
    // The place and size of the list can be relied on only once its window is on the screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list.window()));
    // One line more than the box allows leaves room for the frame of the list.
    EXPECT_LE(list.window()->height(), (box.maxVisibleItems() + 1) * list.sizeHintForRow(0));
    EXPECT_GE(list.window()->geometry().top(), box.mapToGlobal(QPoint(0, box.height())).y() - 1) << "below the box";
    EXPECT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_TRUE(list.visualRect(list.currentIndex()).intersects(list.viewport()->rect()));
    box.hidePopup();
}

TEST_F(NamesWindow, IsomersKeepTheirIdentityWhenDigitsDoNotCount) {
    AddLibrary("alcohols", {"1-Butanol", "2-Butanol", "3-Pentanol", "Ethanol"});
    Choose("alcohols");
    Type("2-b");
    // Without digits both butanols have the key BUTANOL, so the text alone no longer tells them
    // apart. The window has to keep to the row, and FindName to the full name.
    test::Click(frame, "a-z");
    EXPECT_EQ(edit.text(), "BUTANOL");
    EXPECT_EQ(Shown()->name, "2-Butanol");
    for (const QString name : {"1-Butanol", "2-Butanol"}) {
        document.FindName(name);
        EXPECT_EQ(Shown()->name, name);
    }
    Type("3p");
    EXPECT_EQ(Shown()->name, "3-Pentanol");
}

TEST_F(NamesWindow, BothTabsMoveThroughAnIndexOfManyPages) {
    // The numbers run from 1000 to 1999, four digits each, so the order of the names is the order
    // of the rows: row 500 is Compound 1500.
    constexpr int count = 1000;
    const auto nameAt = [](int row) { return QString("Compound %1").arg(count + row); };
    QStringList names;
    for (int row = 0; row < count; ++row)
        names += nameAt(row);
    AddLibrary("many", names);
    Choose("many");

    for (const int tab : {0, 1}) {
        frame.Lists().setCurrentIndex(tab);
        // Lets the page just shown lay itself out, as its scroll bar is read next.
        QApplication::processEvents();
        QScrollBar& bar = *frame.Lists().ActivePage().verticalScrollBar();
        // The bar counts in rows and its value is the first row in view. The chosen row must
        // therefore lie from 0 up to, but not including, pageStep rows below it.
        const auto expectAt = [&](int row) {
            EXPECT_EQ(Shown()->name, nameAt(row)) << "tab " << tab;
            EXPECT_THAT(row - bar.value(), testing::AllOf(testing::Ge(0), testing::Lt(bar.pageStep())));
        };
        Type("compound1500");
        expectAt(500);

        // With a step of 1 the walk ends at row 350. A step of up to 3 rows still ends above the
        // start of the index, at row 50.
        constexpr int lines = 150;
        for (int line = 0; line < lines; ++line) {
            // The last argument marks the press as a repeat, as from a key held down. The spectrum
            // stays at row 500 through all of them and moves only when the key is released.
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Up, {}, {}, true);
            QApplication::sendEvent(&edit, &held);
        }
        EXPECT_EQ(Shown()->name, nameAt(500));
        QTest::keyRelease(&edit, Qt::Key_Up);
        expectAt(500 - lines * bar.singleStep());

        // Imitates a drag of the slider. On release the row at the top of the page becomes the
        // chosen one, and the edit box takes over its key.
        bar.setSliderDown(true);
        bar.setSliderPosition(800);
        bar.setSliderDown(false);
        expectAt(800);
        EXPECT_EQ(edit.text(), "COMPOUND1800");
        bar.triggerAction(QScrollBar::SliderSingleStepAdd);
        expectAt(800 + bar.singleStep());

        // Ctrl+End scrolls to the last page and chooses its first row, count - pageStep. Only the
        // Page Down after it reaches the last row, as there is no further page to turn to.
        Press(Qt::Key_End, Qt::ControlModifier);
        expectAt(count - bar.pageStep());
        Press(Qt::Key_PageDown);
        expectAt(count - 1);
        Press(Qt::Key_Home, Qt::ControlModifier);
        Press(Qt::Key_PageUp);
        expectAt(0);
    }
}

TEST_F(NamesWindow, PageDownInAnIndexShorterThanThePageChangesNothing) {
    AddLibrary("few", {"Argon", "Boron", "Carbon"});
    Choose("few");
    for (const int tab : {0, 1}) {
        frame.Lists().setCurrentIndex(tab);
        QApplication::processEvents();
        Type("boron");
        Press(Qt::Key_PageDown);
        EXPECT_EQ(document.CurrentRow(), 1) << "tab " << tab;
        // Page Up, unlike Page Down, does move here: it goes from the middle row to the first.
        Press(Qt::Key_PageUp);
        EXPECT_EQ(document.CurrentRow(), 0) << "tab " << tab;
    }
}

// After a click in the spectrum, the arrows sideways had gone on moving the caret when the structures were shown.
TEST_F(NamesWindow, LeftAndRightMoveThroughTheStructuresWhileTheirTabIsShown) {
    AddLibrary("few", {"Argon", "Boron", "Carbon"});
    Choose("few");
    Type("carbon");
    ASSERT_EQ(document.CurrentRow(), 2);
    frame.SpectrumPane().setCurrentIndex(1);
    QTest::mouseClick(&frame.SpectrumPane().GetPlotView(), Qt::LeftButton);
    // The keys below test something only if the click has really made the plot the active view.
    ASSERT_EQ(document.ActiveView(), &frame.SpectrumPane().GetPlotView());

    frame.Lists().setCurrentIndex(1);
    QApplication::processEvents();
    Press(Qt::Key_Left);
    EXPECT_EQ(document.CurrentRow(), 1);
    Press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(document.CurrentRow(), 2);

    frame.Lists().setCurrentIndex(0);
    QApplication::processEvents();
    // From the end of the text, Left has room to move the caret by one, which shows that the key
    // went to the text and not to the list.
    edit.setCursorPosition(edit.text().size());
    Press(Qt::Key_Left);
    EXPECT_EQ(document.CurrentRow(), 2);
    EXPECT_EQ(edit.cursorPosition(), edit.text().size() - 1);
}

TEST_F(NamesWindow, ATandemLibraryListsTheSpectraOfAName) {
    EXPECT_TRUE(frame.Replicates().isHidden());
    Choose("zarn_msms");
    Type("caf");
    ASSERT_EQ(frame.Replicates().count(), 2);
    // Ctrl+Down hands the arrows to the replicate list, so the next Down picks the second spectrum
    // of the same name. The locator is compared because the name could not tell the two apart.
    Press(Qt::Key_Down, Qt::ControlModifier);
    Press(Qt::Key_Down);
    EXPECT_EQ(Shown()->locator, Read("zarn_msms", 2)->locator);
    // Ctrl+Up gives the arrows back to the names, and Down then goes on to the next name.
    Press(Qt::Key_Up, Qt::ControlModifier);
    Press(Qt::Key_Down);
    EXPECT_EQ(Shown()->name, "Salicylic acid");
}

// The arrows had stayed on the replicate list, which the user no longer saw as the one they move.
TEST_F(NamesWindow, AnotherLibraryWithReplicatesIsListedWithTheArrowsOnItsNames) {
    folder.Build("tandem2", engine::LibraryKind::Tandem, test::tandemLibraryText);
    engine.UpdateLibraryList();
    document.OnLibraryAdded("tandem2");
    Choose("zarn_msms");
    // Leaves the arrows on the replicates, the state that must not carry over to the other
    // library.
    Press(Qt::Key_Down, Qt::ControlModifier);
    Choose("tandem2");
    Type("caf");
    const int row = document.CurrentRow();
    Press(Qt::Key_Down);
    EXPECT_EQ(document.CurrentRow(), row + 1);
    EXPECT_EQ(frame.Replicates().currentRow(), 0);
}

TEST_F(NamesWindow, TellsWhichListTheArrowsMoveAsSoonAsItIsShownAndNothingOnceItIsLeft) {
    // Set up before the library is chosen, so that it records from the start. Choosing and the
    // first activation together give one text, leaving the window gives an empty one, and coming
    // back names the list that had the arrows.
    const test::ProgressRecorder status;
    Choose("zarn_msms");
    frame.OnActivate(true);
    Press(Qt::Key_Down, Qt::ControlModifier);
    frame.OnActivate(false);
    frame.OnActivate(true);
    EXPECT_EQ(status.statuses,
              QStringList({"Names Active; Use Ctrtl+Down to switch ", "Replicates Active; Use Ctrtl+Up to switch", "",
                           "Replicates Active; Use Ctrtl+Up to switch"}));
}

TEST_F(NamesWindow, TheNameListsTakeThreeQuartersBesideTheReplicatesAndTwoThirdsAfterDefaultLayout) {
    Choose("zarn_msms");
    // The cast to a reference throws if the lists do not sit in such a splitter. The first
    // fraction is the share of the name lists.
    const auto& splitter = dynamic_cast<const CResizedSplitter&>(*frame.Lists().parentWidget());
    EXPECT_NEAR(splitter.GetPaneFractions().front(), 3.0 / 4, 1e-9);
    test::Screenshot(frame, "names_replicates");
    bench.Trigger(cmd::defaultLayout);
    EXPECT_NEAR(splitter.GetPaneFractions().front(), 2.0 / 3, 1e-9);
    // A detour through a library without replicates is enough to bring the share back to three
    // quarters.
    Choose("userlib");
    Choose("zarn_msms");
    EXPECT_NEAR(splitter.GetPaneFractions().front(), 3.0 / 4, 1e-9);
}

// A share of 0 is the name lists dragged shut, and 1 the replicate list, not a share that was never stored.
TEST_F(NamesWindow, TheNamesComeBackBesideTheReplicatesWithTheShareTheyWereLeft) {
    Choose("zarn_msms");
    for (const double share : {0.0, 1.0, 0.4}) {
        // One fraction is given for two panes; the replicate list gets the rest.
        dynamic_cast<CResizedSplitter&>(*frame.Lists().parentWidget()).SetPaneFractions({share});
        document.SaveSettings(bench.UserProfile());
        const CSeekerINCR_Frame& again = bench.Open<CSeekerINCR_Doc>().Frame();
        EXPECT_EQ(again.ChosenLibrary(), "zarn_msms");
        EXPECT_DOUBLE_EQ(
            dynamic_cast<const CResizedSplitter&>(*again.Lists().parentWidget()).GetPaneFractions().front(), share);
    }
}

TEST_F(NamesWindow, FollowsLibrariesThatChangeOrGo) {
    Choose("userlib");
    Type("benz");
    // Index 0 in the copy below means this spectrum, as it was put at the front of the list.
    bench.SpecList().AddToFront(std::array{Read("mainlib", 1)});
    CopySpectraToLibrary(bench, std::array{0}, "userlib");
    // The library has gained a spectrum while the window was open. Once activated, the window must
    // find the new name for the text typed earlier.
    frame.OnActivate(true);
    EXPECT_EQ(Shown()->name, "Benzene");

    AddLibrary("zlast", {"Water"});
    Choose("zlast");
    // Removing a library that is not shown must leave Water in place, and still ready to be sent.
    RemoveLibrary(bench, "userlib");
    bench.Trigger(cmd::sendToCompare);
    EXPECT_EQ(NamesOf(bench.compared), QStringList("Water"));

    // This time the library shown goes, and the window falls back to mainlib and its record 1.
    RemoveLibrary(bench, "zlast");
    EXPECT_EQ(frame.ChosenLibrary(), "mainlib");
    EXPECT_EQ(Shown()->locator, Read("mainlib", 1)->locator);
}

// A library whose name merely began with that of the one shown had the names listed anew, and the isomer chosen gave
// way to the first name of its key.
TEST_F(NamesWindow, RemovingAnotherLibraryLeavesTheChosenNameAlone) {
    AddLibrary("alcohols", {"1-Butanol", "2-Butanol"});
    AddLibrary("alcohols2", {"Ethanol"});
    Choose("alcohols");
    // Puts both butanols under one key. The second is chosen below, because listing the names anew
    // would land on the first and so give itself away.
    test::Click(frame, "a-z");
    document.FindName("2-Butanol");
    ASSERT_EQ(Shown()->name, "2-Butanol");
    RemoveLibrary(bench, "alcohols2");
    EXPECT_EQ(Shown()->name, "2-Butanol");
    EXPECT_EQ(frame.findChild<QComboBox*>()->findText("alcohols2"), -1);
}

TEST_F(NamesWindow, AMissingNameIndexIsBuiltOnlyWithConsent) {
    std::filesystem::remove(folder / "userlib/alphanam.inu");
    Choose("userlib");
    EXPECT_EQ(frame.ChosenLibrary(), "mainlib");
    // Without an answer prepared, the first attempt counts as refused and the window stays with
    // mainlib. The answer 0 agrees to building the index.
    messages.answers = {0};
    Choose("userlib");
    EXPECT_EQ(Shown()->name, "Acetone");
    EXPECT_TRUE(exists(folder / "userlib/alphanam.inu"));
}

// The panes would otherwise stay empty without a word.
TEST_F(NamesWindow, ANameWhoseRecordIsDamagedSaysSoOnceWhenChosen) {
    Choose("userlib");
    // Damaged after the library was opened, so the fault is met when the name is chosen and not
    // before.
    folder.DamageRecord("userlib", 2);
    // Three keys are sent, yet the message has to appear once and not for each key that arrives at
    // the damaged record.
    Type("ani");
    EXPECT_TRUE(Shown()->IsEmpty());
    EXPECT_EQ(messages.texts, QStringList{"Error: spectrum 2 of library userlib is damaged"});
    Type("ace");
    EXPECT_EQ(Shown()->name, "Acetone");
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(NamesWindow, ComesBackAsItWasLeft) {
    Choose("userlib");
    Type("ani");
    frame.Lists().setCurrentIndex(1);
    // Two changes end with the spectrum on top, an arrangement other than the one the window opens
    // with, so finding it again proves that it was stored.
    bench.Trigger(cmd::changeLayout);
    bench.Trigger(cmd::changeLayout);
    document.SaveSettings(bench.UserProfile());

    CSeekerINCR_Doc& again = bench.Open<CSeekerINCR_Doc>();
    EXPECT_EQ((*again.GetActiveSpectrum())->name, "Anisole");
    EXPECT_EQ(again.Frame().Lists().currentIndex(), 1);
    EXPECT_EQ(again.Frame().GetOrientation(), CSpectrumWindowFrame::Arrangement::SpectrumOnTop);
}

}  // namespace
}  // namespace zarnms
