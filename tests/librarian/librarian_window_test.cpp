/*
 * Drives the librarian's list window through commands, mouse clicks and header signals, and checks
 * what the window, the shared list and the commands then hold. The fixture opens a document on a
 * test workbench and lists four spectra of mainlib, so a test starts from the same rows. A row
 * chosen in the list pane becomes the document's active spectrum, while rows are added, sorted and
 * pasted in the workbench's spec list, which the pane mirrors. Exports and searches are recorded
 * by the workbench instead of being looked for on the screen. Tests of saved settings open a
 * second document on the same profile to stand for a restart.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "librarian/exchange/import.h"
#include "librarian/libraries/library_operations.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "librarian/spec_list/spec_list_views.h"
#include "librarian/window/spec_list_document.h"
#include "shell/commands/file_command_ids.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/librarian_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/outside_programs.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using Arrangement = CListWindowFrame::Arrangement;

// GoogleTest builds a new fixture for each test, so list order, selection and copied rows do not
// carry over from one test to the next.
struct LibrarianWindow : testing::Test, test::StartedEngine {
    // Runs after the member initialisers below, so the window already exists. The screenshot has
    // to come before the spectra are added, or it would not show an empty list.
    LibrarianWindow() {
        test::Screenshot(frame, "librarian_empty");
        // Identifiers start at 1 and the vector at 0: spectra[2] is spectrum 3 of mainlib, and
        // stands at row 2 until a test changes the list.
        for (int id = 1; id <= 4; ++id)
            spectra.push_back(Read("mainlib", id)->locator);
        bench.SpecList().AddToSpecList(spectra, false);
    }

    // The locator tells which library record the panes show. For a row whose record cannot be
    // read, or an empty list, the tests ask IsEmpty() of the active spectrum instead.
    SpectrumLocator Shown() const { return (*document.GetActiveSpectrum())->locator; }
    void ClickCell(int item, Qt::KeyboardModifiers keys = {}) {
        CStructListView& grid = list.Structures();
        // Scrolling comes first because the click goes to the centre of the cell's rectangle in
        // the viewport, which a cell out of sight does not have there.
        grid.EnsureVisible(item);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, keys, grid.GetCellRect(item).center());
    }

    // The order of these members matters: each of the next three is taken from the one before it,
    // and C++ initialises them as declared. The bench itself needs the engine of the base class,
    // which is ready earlier.
    test::TestWorkbench bench{engine};
    CSpecListDoc& document = bench.Open<CSpecListDoc>();
    CSpecListFrame& frame = document.Frame();
    CSpecListTabsWnd& list = frame.ListPane();
    SharedState::Locators spectra;
};

// Separators are turned into "|", so the comparison covers the grouping of the buttons as well as
// their order.
TEST_F(LibrarianWindow, ItsToolBarHoldsTheLibraryCommandsInOrder) {
    QStringList tools;
    for (const QAction* action : frame.findChild<QToolBar*>()->actions())
        tools += action->isSeparator() ? "|" : action->text();
    EXPECT_EQ(tools,
              QStringList({"&Open...", "Export spectra from libraries", "&Export Selected Spectra", "|", "New spectrum",
                           "Edit spectrum", "|", "Delete from library", "Add spectra to the library",
                           "Move spectra to the library", "|", "Delete library", "Create library"}));
}

TEST_F(LibrarianWindow, BothTabsShareOneSelectionAndItsCommands) {
    EXPECT_EQ(Shown(), spectra[0]);
    test::Screenshot(frame, "librarian_names");
    list.setCurrentIndex(1);
    ClickCell(1);
    EXPECT_EQ(Shown(), spectra[1]);
    EXPECT_TRUE(bench.Table().IsEnabled(cmd::editSpectrum));
    // Control adds row 3 to row 1 already chosen. Editing needs a single spectrum and goes off.
    ClickCell(3, Qt::ControlModifier);
    EXPECT_FALSE(bench.Table().IsEnabled(cmd::editSpectrum));
    EXPECT_TRUE(bench.Table().IsEnabled(cmd::replaceSpectrum)) << "offered as in the library-search window";
    EXPECT_TRUE(bench.Trigger(cmd::replaceSpectrum)) << "with two rows chosen, nothing is replaced";
    test::Screenshot(frame, "librarian_structures");

    const SharedState::Locators chosen{spectra[1], spectra[3]};
    bench.Trigger(cmd::exportSpectra);
    EXPECT_EQ(bench.exported, chosen);
    // The search is triggered from the other tab than the export, yet must get the same two
    // locators in row order: the selection belongs to both tabs.
    list.setCurrentIndex(0);
    bench.Trigger(cmd::librarySearch);
    EXPECT_EQ(bench.searched, chosen);
}

// The interpreter, which F10 also shows the spectrum, is installed on few machines, and the search is what was asked.
TEST_F(LibrarianWindow, SearchByF10SearchesAtOnceWhereNoInterpreterIsInstalled) {
    // A precondition of the machine, not a result: with an interpreter installed the rest would
    // test another case.
    ASSERT_FALSE(IsInterpreterInstalled());
    list.SelectRow(2);
    ASSERT_TRUE(bench.Trigger(cmd::searchByF10));
    EXPECT_EQ(bench.searched, SharedState::Locators{spectra[2]});
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

TEST_F(LibrarianWindow, ErasedRowsCanBePastedBack) {
    list.SelectRow(3);
    bench.Trigger(cmd::erase);
    // Row 3 was the last, so the choice falls back to the new last row, spectra[2]. The paste then
    // puts the erased row at the front and chooses it there, hence row 0 below.
    EXPECT_EQ(Shown(), spectra[2]);
    bench.Trigger(cmd::paste);
    EXPECT_EQ(Shown(), spectra[3]);
    EXPECT_EQ(list.GetSelection(), std::vector{0});

    bench.Trigger(cmd::selectAll);
    bench.Trigger(cmd::cut);
    EXPECT_EQ(list.Structures().ItemCount(), 0);
    // With no rows left there is still an active spectrum to dereference, but an empty one.
    EXPECT_TRUE((*document.GetActiveSpectrum())->IsEmpty());
}

// The names of mainlib repeat among the spectra of a user's list, so the number is what tells one row from another.
TEST_F(LibrarianWindow, TheReportNumbersItsSpectraAsTheListDoes) {
    // Row 1 bears number 2. Once it is erased the others keep their numbers, 1, 3 and 4, and the
    // click on the number column turns them round to 4, 3, 1.
    list.SelectRow(1);
    bench.Trigger(cmd::erase);
    list.Names().header()->sectionClicked(list.Names().header()->logicalIndex(0));
    QStringList numbers;
    for (int row = 0; row < bench.SpecList()->GetCount(); ++row)
        numbers += QString::number(bench.SpecList()->GetListNumber(row));
    ASSERT_EQ(numbers, QStringList({"4", "3", "1"})) << "sorted by number, and one removed";

    test::DialogDriver driver;
    // The answer to the dialog is registered before the command that opens it. It compares the
    // report's rows with the numbers gathered above, so both the order and the gap left by number
    // 2 must show up there.
    driver.Expect([&numbers](QDialog& dialog) {
        const QAbstractItemModel& names = *dialog.findChild<QListView*>()->model();
        ASSERT_EQ(names.rowCount(), numbers.size());
        for (int row = 0; row < names.rowCount(); ++row)
            EXPECT_TRUE(names.index(row, 0).data().toString().startsWith(numbers[row] + ".  "))
                << names.index(row, 0).data().toString().toStdString();
        test::Click(dialog, "Cancel");
    });
    bench.Trigger(cmd::printReport);
}

// Thousands of rows take a while to read: the paste shows that it is alive, and a Cancel half way keeps the old list.
TEST_F(LibrarianWindow, APasteOfManyRowsShowsItsProgressAndCancelKeepsTheList) {
    list.SelectRow(0);
    bench.Trigger(cmd::selectAll);
    bench.Trigger(cmd::cut);
    // The cut left all four spectra to be pasted; listing spectra[1] again gives the cancelled
    // paste a list to preserve, and the full one a duplicate to meet.
    bench.SpecList().AddToSpecList(std::array{spectra[1]}, false);
    test::ProgressRecorder progress;
    progress.checksBeforeCancel = 1;
    bench.Trigger(cmd::paste);
    EXPECT_EQ(progress.titles, QStringList{"Reading spectra"});
    ASSERT_EQ(bench.SpecList()->GetCount(), 1);
    EXPECT_EQ(bench.SpecList()->GetAt(0).locator, spectra[1]);
    EXPECT_EQ(list.Structures().ItemCount(), 1);

    // A limit that is not reached in practice, so this paste runs to its end. It also shows that
    // the cancelled one did not use up the cut rows: three of the four join and the fourth is
    // already there, which makes 4 rows, not 5.
    progress.checksBeforeCancel = INT_MAX;
    bench.Trigger(cmd::paste);
    // The row that was listed already stays below those that join it.
    const SharedState::Locators pasted{spectra[0], spectra[2], spectra[3], spectra[1]};
    ASSERT_EQ(bench.SpecList()->GetCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(bench.SpecList()->GetAt(row).locator, pasted[row]) << row;
}

// Paste (Ctrl+V) takes what was copied last: spectra copied from another program as text, which it imports as Insert
// Clipboard Spectra does, or rows copied here since.
TEST_F(LibrarianWindow, PasteTakesWhatWasCopiedLastInThisProgramOrAnother) {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    list.SelectRow(3);
    bench.Trigger(cmd::copy);
    // Set after the row was copied, so the text is the newer of the two and wins. The imported
    // spectrum becomes row 0 and moves the four others down.
    clipboard.setText("Name: Copied elsewhere\nNum Peaks: 2\n41 999\n43 500\n");
    ASSERT_TRUE(bench.Table().IsEnabled(cmd::paste));
    bench.Trigger(cmd::paste);
    ASSERT_EQ(bench.SpecList()->GetCount(), 5);
    EXPECT_EQ(bench.SpecList()->GetAt(0).name, "Copied elsewhere");

    // Row 2 is now spectra[1], since the import took row 0. This copy is newer than the
    // clipboard's text, so pasting must not import that text again.
    list.SelectRow(2);
    bench.Trigger(cmd::copy);
    bench.Trigger(cmd::paste);
    EXPECT_EQ(bench.SpecList()->GetCount(), 5) << "a row already listed is chosen, not added";
    EXPECT_EQ(Shown(), bench.SpecList()->GetAt(2).locator);

    // Empties the program's own copied rows, so that once the clipboard is cleared as well,
    // neither source has anything left to paste.
    bench.CopyList().clear();
    clipboard.setText("Name: Copied again\nNum Peaks: 1\n57 999\n");
    bench.Trigger(cmd::paste);
    EXPECT_EQ(bench.SpecList()->GetAt(0).name, "Copied again");
    clipboard.clear();
    EXPECT_FALSE(bench.Table().IsEnabled(cmd::paste)) << "with nothing copied anywhere";
}

// The selection follows the spectrum and not the row number: spectra[1] goes from row 1 to row 2
// when the order becomes 4, 3, 2, 1, and back to row 1 when the header turns it again.
TEST_F(LibrarianWindow, EveryPaneKeepsItsSpectrumThroughASort) {
    list.SelectRow(1);
    bench.SpecList().Sort(SpecListColumn::Number, 0);
    EXPECT_EQ(list.GetSelectedRow(), 2) << "sorted in another window";
    emit list.Names().header()->sectionClicked(0);
    EXPECT_EQ(list.GetSelectedRow(), 1);
    EXPECT_EQ(Shown(), spectra[1]);
}

TEST_F(LibrarianWindow, ColumnsAndCaptionsFollowTheSettings) {
    const auto& grid = static_cast<const CSpecListStructsView&>(list.Structures());
    const QString name = Read("mainlib", 3).DisplayName();
    CHitsViewProp properties;
    properties.shortLibraryName = true;
    list.SetHitsProperties(properties, false);
    EXPECT_EQ(list.Names().model()->headerData(1, Qt::Horizontal).toString(), "Src.");
    // The caption follows the columns: the row's number, the short library mark, then the name.
    // With the layout below, which selects one column, only the name is left.
    EXPECT_EQ(grid.GetCaption(2), "3 (M) " + name);

    CSpecListLayout layout;
    layout.selectedColumns = {3};
    // The layout reaches the window by way of the profile, so it must be written before the
    // settings are reloaded.
    layout.Write(bench.UserProfile());
    document.ReloadSettings();
    EXPECT_EQ(list.Names().header()->count(), 1);
    EXPECT_EQ(grid.GetCaption(2), name);
}

TEST_F(LibrarianWindow, AnUnknownMassIsLeftBlankNotShownAsZero) {
    const CSpectrum unknown = Import("Name: No mass given\nNum Peaks: 1\n91 999\n");
    bench.SpecList().AddToFront({&unknown, 1});
    const QAbstractItemModel& names = *list.Names().model();
    // Makes sure that column 2 is the mass, since an empty text from some other column would let
    // the next check pass for nothing. Row 1, the former first row, shows that a known mass is
    // still printed.
    ASSERT_EQ(names.headerData(2, Qt::Horizontal).toString(), "MW");
    EXPECT_EQ(names.index(0, 2).data().toString(), "");
    EXPECT_EQ(names.index(1, 2).data().toString(), QString::number(Read("mainlib", 1).NominalMass()));
}

TEST_F(LibrarianWindow, TheFormulasOfPesticidesAndDrugsAreNotCutShort) {
    CRowListView& names = list.Names();
    const QAbstractItemModel& model = *names.model();
    ASSERT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Formula");
    for (const char* formula : {"C6H4Cl2N2O2", "C20H24ClN3O", "C21H28Cl2N2O2", "C20H18ClF3N2O6"}) {
        const CSpectrum unknown =
            Import("Name: Unknown\nFormula: " + std::string(formula) + "\nNum Peaks: 1\n91 999\n");
        bench.SpecList().AddToFront({&unknown, 1});
        ASSERT_EQ(model.index(0, 3).data().toString(), formula);
        // The size hint is the width that the whole text asks for; if it exceeded the column, the
        // formula would be cut. Each new spectrum goes to the front, so row 0 is the one just
        // imported.
        EXPECT_LE(names.sizeHintForIndex(model.index(0, 3)).width(), names.columnWidth(3)) << formula;
    }
}

TEST_F(LibrarianWindow, TheLayoutIsFoundAgainAsItWasLeft) {
    bench.Trigger(cmd::changeLayout);
    bench.Trigger(cmd::changeLayout);
    list.setCurrentIndex(1);
    list.Names().setColumnWidth(1, 123);
    document.SaveSettings(bench.UserProfile());
    // Changes the live window after the save. The second window must then open with the spectrum
    // on top, as saved, and not side by side as the first one now stands.
    bench.Trigger(cmd::changeLayout);
    EXPECT_EQ(frame.GetOrientation(), Arrangement::SideBySide);

    CSpecListFrame& again = bench.Open<CSpecListDoc>().Frame();
    EXPECT_EQ(again.GetOrientation(), Arrangement::SpectrumOnTop);
    EXPECT_EQ(again.ListPane().currentIndex(), 1);
    EXPECT_EQ(again.ListPane().Names().columnWidth(1), 123);
    EXPECT_EQ(again.ListPane().GetSelectedRow(), 0);
    test::Screenshot(again, "librarian_stacked");
}

// The names come forward in a pane too narrow for the columns before them, but a column that the user widened is one
// to be seen: after a restart it stays where it was, rather than going behind the names and out of sight.
TEST_F(LibrarianWindow, AColumnWidenedInANarrowPaneKeepsItsPlaceAfterARestart) {
    frame.window()->resize(1000, 600);
    QCoreApplication::processEvents();
    // Reads the headings by their place on the screen, not by their column in the model, so a
    // column that was moved shows up where the user sees it.
    const auto titles = [](const CRowListView& names) {
        QStringList shown;
        for (int position = 0; position < names.header()->count(); ++position)
            shown += names.model()->headerData(names.header()->logicalIndex(position), Qt::Horizontal).toString();
        return shown;
    };
    const QStringList shown = titles(list.Names());
    ASSERT_EQ(shown, QStringList({"#", "Src.", "MW", "Name", "Formula"}));
    // Leaves 40 pixels of the pane for everything else, so the names cannot fit after the widened
    // MW column. That is when they would be brought forward past it.
    const int wide = list.Names().viewport()->width() - 40;
    list.Names().header()->resizeSection(list.Names().header()->logicalIndex(2), wide);
    document.SaveSettings(bench.UserProfile());

    CSpecListFrame& again = bench.Open<CSpecListDoc>().Frame();
    again.window()->resize(1000, 600);
    QCoreApplication::processEvents();
    const CRowListView& names = again.ListPane().Names();
    EXPECT_EQ(titles(names), shown);
    EXPECT_EQ(names.header()->sectionSize(names.header()->logicalIndex(2)), wide);
}

TEST_F(LibrarianWindow, TheCurrentRowStaysInSightWhenThePaneShrinks) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "Name: Unknown " + std::to_string(i) + "\nNum Peaks: 1\n" + std::to_string(20 + i) + " 999\n\n";
    // Forty more rows make row 30 lie well down the list, where a smaller pane could lose it from
    // sight.
    ASSERT_EQ(ImportSpectraFile(bench, FromPath(folder.Write("many.msp", text)), {.withoutDialog = true}), 40);
    const int row = 30;
    for (const int tab : {0, 1}) {
        list.setCurrentIndex(tab);
        list.SelectRow(row);
        bench.Trigger(cmd::changeLayout);
        // The new arrangement resizes the pane through events; they are handled first, so the
        // checks see the final size.
        QCoreApplication::processEvents();
        if (tab == 0) {
            const CRowListView& names = list.Names();
            EXPECT_TRUE(names.viewport()->rect().intersects(names.visualRect(names.currentIndex())));
        } else {
            EXPECT_FALSE(list.Structures().GetCellRect(row).isEmpty());
        }
        // Two further changes complete the round of arrangements, so the second tab is tried from
        // the same one as the first.
        bench.Trigger(cmd::changeLayout);
        bench.Trigger(cmd::changeLayout);
    }
}

TEST_F(LibrarianWindow, OnlyTheUsersOwnSpectraCanBeRemovedFromTheirLibrary) {
    EXPECT_FALSE(bench.Table().IsEnabled(cmd::deleteFromLibrary));
    // Adds one spectrum of the user's library to the four of mainlib. One such row among the
    // chosen ones is enough for the move to be offered.
    bench.SpecList().AddToSpecList(std::vector{Read("userlib", 1)->locator}, false);
    bench.Trigger(cmd::selectAll);
    EXPECT_TRUE(bench.Table().IsEnabled(cmd::moveToLibrary));
}

// The panes would otherwise stay empty without a word.
TEST_F(LibrarianWindow, ARowWhoseRecordIsDamagedSaysSoOnceWhenChosen) {
    bench.SpecList().AddToSpecList(std::vector{Read("userlib", 2)->locator}, false);
    // The record is damaged only after its locator was read. Choosing row 1 and then row 0 makes
    // the window read it anew, as the added row stands at the front.
    folder.DamageRecord("userlib", 2);
    ClickCell(1);
    ClickCell(0);
    EXPECT_TRUE((*document.GetActiveSpectrum())->IsEmpty());
    EXPECT_EQ(messages.texts, QStringList{"Error: spectrum 2 of library userlib is damaged"});
    ClickCell(1);
    EXPECT_EQ(Shown(), spectra[0]);
}

TEST_F(LibrarianWindow, ADeletedLibrarysRowGivesWayToARenumberedOne) {
    // Read before the removal, so it keeps the old locator and the name to compare with.
    const CSpectrum later = Read("zarn_msms", 1);
    bench.SpecList().AddToSpecList(std::vector{Read("userlib", 1)->locator, later->locator}, false);
    RemoveLibrary(bench, "userlib");
    // The locator is read again here because removing a library renumbers those after it. The name
    // in the next line proves that the renumbered row still leads to the same spectrum.
    EXPECT_EQ(Shown(), Read("zarn_msms", 1)->locator);
    EXPECT_EQ((*document.GetActiveSpectrum())->name, later->name);
}

}  // namespace
}  // namespace zarnms
