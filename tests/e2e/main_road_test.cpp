/*
 * Drives the program through its commands, mouse clicks and dialogs, and checks what its panes,
 * lists and files then hold. The work folder carries the state from one run to the next: a test
 * acts, lets the program exit, may alter the saved files, starts it again and compares. Messages
 * gather in one list over all runs of a test, so a test that cares about one start alone clears
 * the list first. Answers to dialogs are queued before the command or start that opens them,
 * because a dialog holds up the code that called it.
 */
#include <set>

#include "app/requests/outside_request.h"
#include "base/files.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/structure_files.h"
#include "display/compare/compare_document.h"
#include "e2e/running_app.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "platform/strings.h"
#include "search/hits/hit_list_pane.h"
#include "search/library/unknown_tabs.h"
#include "shell/commands/command.h"
#include "shell/shared_state.h"
#include "shell/windows/resized_splitter.h"
#include "shell/workbench.h"
#include "support/locations.h"

namespace zarnms::test {
namespace {

using MainRoad = RunningApp;

// Two records parted by an empty line: "Unknown solvent", whose best hit is Toluene, and
// "Alcohol".
const std::string twoUnknowns = std::string(unknownToluene) + "\nName: Alcohol\nNum Peaks: 2\n31 999; 59 150\n";

// Tells two layouts apart by the directions of their splitters, taken in the order of the widget
// tree; sizes do not count.
std::vector<Qt::Orientation> Arrangement(const QWidget& frame) {
    std::vector<Qt::Orientation> orientations;
    for (const auto* splitter : frame.findChildren<CResizedSplitter*>())
        orientations.push_back(splitter->orientation());
    return orientations;
}

TEST_F(MainRoad, EveryCommandIsOfferedBySomeWindow) {
    std::set<Command> offered;
    for (const auto& document : app->Windows().Documents()) {
        // A command is offered or not depending on the active window, so each window is brought
        // forward in turn and the offers are put together.
        app->Activate(document->Id());
        for (const CommandInfo& info : AllCommands()) {
            if (app->Table().IsOffered(info.command))
                offered.insert(info.command);
        }
    }
    // Checked after all windows have been seen, and one by one, so that each command that no
    // window offers is named.
    for (const CommandInfo& info : AllCommands())
        EXPECT_TRUE(offered.contains(info.command)) << info.text;
}

TEST_F(MainRoad, OnlyTheTandemWindowLeadsToTheLibraryDownloads) {
    for (const auto& document : app->Windows().Documents()) {
        app->Activate(document->Id());
        // Equality checks both sides: the tandem window has to offer the command and each other
        // window must not.
        EXPECT_EQ(app->Table().IsOffered(cmd::downloadLibraries), document->Id() == WindowId::Msms)
            << document->Frame().SheetTitle().toStdString();
    }
}

TEST_F(MainRoad, TheReviewersCommandsAreOfferedByTheWindowsThatTakeThem) {
    // Each set is complete: a window that offers the command without being listed fails the test
    // just as a listed one that does not.
    const std::pair<Command, std::set<WindowId>> cases[] = {
        {cmd::replaceSpectrum, {WindowId::Librarian, WindowId::LibrarySearch}},
        {cmd::logBestReplicate,
         {WindowId::Librarian, WindowId::LibrarySearch, WindowId::Compare, WindowId::OtherSearch}},
        {cmd::logComment, {WindowId::Compare, WindowId::OtherSearch}},
    };
    for (const auto& document : app->Windows().Documents()) {
        app->Activate(document->Id());
        for (const auto& [command, windows] : cases) {
            EXPECT_EQ(app->Table().IsOffered(command), windows.contains(document->Id()))
                << document->Frame().SheetTitle().toStdString() << ": " << static_cast<int>(command);
        }
    }
}

TEST_F(MainRoad, OpenSearchClickCloseAndFindItAllAgain) {
    OpenFile(twoUnknowns);
    // The import selected both; this search is of the first.
    LibrarySearch().Frame().SpecListPane().SelectRow(0);
    Trigger(cmd::librarySearch);
    EXPECT_EQ(ShownName(Pane::Query), "Unknown solvent");
    EXPECT_EQ(ShownName(Pane::Reference), "Toluene");

    CRowListView& hits = LibrarySearch().Frame().HitListPane().Names();
    // Item rectangles are in the coordinates of the viewport, so the click goes there and not to
    // the list itself. Row 1 is the second hit.
    QTest::mouseClick(hits.viewport(), Qt::LeftButton, {}, hits.visualRect(hits.model()->index(1, 1)).center());
    const QString secondHit = ShownName(Pane::Reference);
    EXPECT_EQ(secondHit, LibrarySearch().Hits().GetHitSpectrum(1).value()->name);
    Screenshot(app->Frame(), "main-road");
    // The layout and the Compare window are changed before the restart, so that coming back with
    // mere defaults would fail.
    Trigger(cmd::changeLayout);
    Trigger(cmd::sendToCompare);
    // Noted after the change of layout, as this is the arrangement that the next run has to
    // restore.
    const auto arrangement = Arrangement(LibrarySearch().Frame());
    const int hitCount = LibrarySearch().Hits().RowCount();
    app->Activate(WindowId::Librarian);
    // A file of this kind that the session knows nothing of; the next run is expected to clear it
    // away.
    folder.Write("forgotten.HLM", "");

    Restart();
    EXPECT_EQ(app->ActiveDocument()->Id(), WindowId::Librarian);
    EXPECT_EQ(SpecListNames(), QStringList({"Unknown solvent", "Alcohol"}));
    EXPECT_EQ(LibrarySearch().Hits().RowCount(), hitCount);
    EXPECT_EQ(ShownName(Pane::Query), "Unknown solvent");
    EXPECT_EQ(Arrangement(LibrarySearch().Frame()), arrangement);
    EXPECT_EQ(app->Document<CCompareDoc>().Spectra().at(0)->name, secondHit);
    EXPECT_FALSE(exists(folder / "forgotten.HLM"));
    EXPECT_EQ(messages.texts, QStringList());
}

// A library deleted between two runs and made anew under its name holds other spectra under the numbers that the
// session and the history saved: the Spec List and the Compare window keep the spectra as they were saved, the hit
// list brought back leaves out the old library's hits, and the user is told of each.
TEST_F(MainRoad, ALibraryMadeAnewBetweenTwoRunsLendsNoSpectrumToWhatWasSaved) {
    CSearchEngine& engine = app->Engine();
    // Both libraries are searched, so that the hit list mixes hits that will stay with hits that
    // will go.
    engine.Libraries().SetSearchOrder({"mainlib", "userlib"}, SearchKind::Spectrum);
    OpenFile("Name: Unknown ether\nNum Peaks: 7\n39 250; 51 120; 65 600; 77 160; 78 580; 93 150; 108 999\n");
    Trigger(cmd::librarySearch);
    ASSERT_EQ(ShownName(Pane::Reference), "Anisole");
    const int userlib = engine.Libraries().FindByName("userlib");
    QStringList kept;
    int left = 0;
    // Counts the hits that the new library makes void and notes the names of the others in list
    // order, the order they must still have after the restart.
    for (const HitRecord& hit : LibrarySearch().Hits().Groups().Hits()) {
        if (hit.locator.libraryIndex == userlib)
            ++left;
        else
            kept += ReadSpectrum(engine, hit.locator).value()->name;
    }
    // Without hits of both kinds the checks after the restart would prove nothing.
    ASSERT_GT(left, 0);
    ASSERT_FALSE(kept.isEmpty());
    // Number 2 of the old "userlib" is Anisole; the library made anew has another spectrum under
    // that number.
    const SpectrumLocator anisole = FindSpectrumById(engine.Libraries(), "userlib", 2).value();
    app->SpecList().AddToSpecList({&anisole, 1}, false);
    app->SendToCompare({anisole}, nullptr);
    Trigger(cmd::exit);
    // Done after the exit, so that the session was saved against the old library. The new one has
    // the same name but the spectra of the main library.
    fs::remove_all(folder / "userlib");
    folder.Build("userlib", engine::LibraryKind::User, mainLibraryText);
    messages.texts.clear();

    Start();
    EXPECT_EQ(SpecListNames(), QStringList({"Anisole", "Unknown ether"}));
    // The row no longer points into "userlib": its spectrum comes from the copy that the session
    // saved.
    EXPECT_EQ(app->Engine().Libraries().GetSourceName(app->SpecList()->GetAt(0).locator), "Spec. List");
    ASSERT_EQ(app->Document<CCompareDoc>().Spectra().size(), 1);
    EXPECT_EQ(app->Document<CCompareDoc>().Spectra().at(0)->name, "Anisole");
    QStringList shown;
    for (const HitRecord& hit : LibrarySearch().Hits().Groups().Hits())
        shown += ReadSpectrum(app->Engine(), hit.locator).value()->name;
    EXPECT_EQ(shown, kept);
    const QString since =
        "the library has been deleted and made anew, or replaced by another, and its numbers name "
        "other spectra.";
    // The hit list and the session report separately, the hit list first.
    ASSERT_EQ(messages.texts.size(), 2) << messages.texts.join('\n').toStdString();
    // With two hits left out the text begins "2 hits of library "userlib" are left out of the
    // list."; a single hit takes the singular.
    EXPECT_EQ(messages.texts[0],
              (left == 1 ? QString("1 hit of library \"userlib\" is left out of the list.")
                         : QString("%1 hits of library \"userlib\" are left out of the list.").arg(left)) +
                  "\nSince the search, " + since);
    // Only the beginning is compared, since more text may follow.
    EXPECT_TRUE(
        messages.texts[1].startsWith("1 spectrum of the Spec List from library \"userlib\"\n"
                                     "1 spectrum of the Compare window from library \"userlib\"\n"
                                     "Since the session was saved, " +
                                     since))
        << messages.texts[1].toStdString();
    Screenshot(app->Frame(), "library-made-anew");
}

TEST_F(MainRoad, DamagedSessionKeepsWhatPrecedesTheDamage) {
    OpenFile(twoUnknowns);
    Trigger(cmd::exit);
    const std::string session = ReadFile(folder / "ZARNMS.SPL");
    // The cut falls inside the second record, just before its name, so the first record is whole
    // and the second is not.
    folder.Write("ZARNMS.SPL", session.substr(0, session.find("Alcohol")));
    Start();
    EXPECT_EQ(SpecListNames(), QStringList{"Unknown solvent"});

    folder.Write("ZARNMS.SPL", "something else");
    Start();
    // What the user can do: it holds only what the Spec List and the Compare window held. Each damaged file is kept
    // under a name of its own.
    QStringList told;
    // The second damaged file gets a number, so that it does not overwrite the one kept from the
    // start before.
    for (const char* kept : {"ZARNMS.SPL.damaged", "ZARNMS.SPL.damaged.2"})
        told += Sprintf(
            "Error: not valid spec. list file.\nIt is kept as %s.\nThe Spec List and the Compare window hold what "
            "could be read of it; add the other spectra again from their libraries or files.",
            kept);
    EXPECT_EQ(messages.texts, told);
    EXPECT_EQ(TryReadFile(folder / "ZARNMS.SPL.damaged"), session.substr(0, session.find("Alcohol")));
    EXPECT_EQ(TryReadFile(folder / "ZARNMS.SPL.damaged.2"), "something else");
}

TEST_F(MainRoad, FailureToSaveIsReported) {
    // Writing a file below that name makes `ZARNMS.SPL` a folder, which the session file cannot
    // replace.
    folder.Write("ZARNMS.SPL/in the way", "");
    Trigger(cmd::exit);
    EXPECT_TRUE(app->FailedToSave());
    EXPECT_EQ(messages.texts.size(), 1);
    // One file that cannot be written does not keep the profile from being saved.
    EXPECT_TRUE(exists(folder / "zarnms.INI"));
}

TEST_F(MainRoad, WhatCannotBeSavedKeepsTheProgramOpenUntilTheUserLetsItGo) {
    OpenFile(twoUnknowns);
    folder.Write("ZARNMS.SPL/in the way", "");
    Trigger(cmd::exit);
    // No answer was prepared, and the program stays open with its spectra.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("ZARNMS.SPL") && messages.texts[0].contains("lost"));
    EXPECT_TRUE(app->Frame().isVisible());

    // With the obstacle gone the same program can save, so the restart finds both spectra and no
    // second message appears.
    fs::remove_all(folder / "ZARNMS.SPL");
    Restart();
    EXPECT_EQ(SpecListNames(), QStringList({"Unknown solvent", "Alcohol"}));
    EXPECT_EQ(messages.texts.size(), 1);

    fs::remove(folder / "ZARNMS.SPL");
    folder.Write("ZARNMS.SPL/in the way", "");
    // Answer 0 gives the unsaved spectra up, and the window closes although the save fails again.
    messages.answers = {0};
    Trigger(cmd::exit);
    EXPECT_FALSE(app->Frame().isVisible());
}

TEST_F(MainRoad, FirstStartShowsHitsFromTheStarterLibraries) {
    const TempFolder work;
    StartIn(ProgramFolder(), work.Path());
    EXPECT_EQ(ShownName(Pane::Query), "EI unknown 1");
    EXPECT_GT(LibrarySearch().Hits().RowCount(), 1);
    // A first start has no saved columns, so the hit list must show them in the default order.
    EXPECT_EQ(LibrarySearch().Frame().HitListPane().Names().GetColumnState().order, ColumnState::DefaultOrder());
    // The libraries in use lie within the work folder, not beside the program.
    EXPECT_TRUE(app->Engine().LibraryFolder().startsWith(FromPath(work.Path())));
    for (const auto& document : app->Windows().Documents()) {
        app->Activate(document->Id());
        Settle();
        Screenshot(app->Frame(), "first " + document->Frame().SheetTitle());
        // Each window's help topic must have a page among the program's resources.
        EXPECT_TRUE(QFile::exists(":/help/" + document->Frame().HelpTopic() + ".html"));
    }

    const QStringList unknowns = SpecListNames();
    Trigger(cmd::exit);
    // The second start uses the same work folder and has to bring back the list that the first one
    // made.
    StartIn(ProgramFolder(), work.Path());
    EXPECT_EQ(SpecListNames(), unknowns);
    EXPECT_EQ(messages.texts, QStringList());
    // `work` is local and goes at the end of this test, while `app` belongs to the fixture and
    // would outlive it.
    app.reset();
}

TEST_F(MainRoad, SearchMenuLeadsToTheWindowThatSearches) {
    // Runs while the dialog is open, so it sees which window was brought forward for it.
    user.Expect([this](QDialog&) { EXPECT_EQ(app->ActiveDocument()->Id(), WindowId::OtherSearch); });
    Trigger(cmd::searchCas);
}

TEST_F(MainRoad, SpectraThatNothingRefersToAreDroppedWhenIdle) {
    OpenFile(twoUnknowns);
    app->SpecList().RemoveFromSpecList(std::vector{1});
    // The row is gone at once but its spectrum is dropped later, so the wait keeps the event loop
    // running until the count falls from 2 to 1.
    EXPECT_TRUE(QTest::qWaitFor([this] { return app->Engine().HeldSpectra().Count() == 1; }, 60'000));
    // The spectrum that the remaining row refers to must not have been dropped with the other.
    EXPECT_TRUE(ReadSpectrum(app->Engine(), app->SpecList()->GetAt(0).locator));
}

TEST_F(MainRoad, RequestsOfOtherProgramsWaitForAnOpenDialog) {
    const CSpectrum phenol =
        ReadSpectrum(app->Engine(), *FindSpectrumById(app->Engine().Libraries(), "mainlib", phenolId)).value();
    user.Expect([&](QDialog& about) {
        Screenshot(about, "about");
        // Posting only accepts the request; it is carried out later, which is why the active
        // window is still the old one after the events have settled.
        EXPECT_TRUE(app->PostRequest("ARCHIVE 1"));
        EXPECT_TRUE(app->PostRequest("COMPARE 99999999 " + QByteArray::number(phenol->registryNumber)));
        Settle();
        EXPECT_EQ(app->ActiveDocument()->Id(), WindowId::LibrarySearch);
    });
    Trigger(cmd::about);
    // The dialog is closed by now, so the waiting requests are carried out and the comparison
    // comes forward.
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->ActiveDocument()->Id() == WindowId::Compare; }, 60'000));
    EXPECT_EQ((*app->ActiveDocument()->GetActiveSpectrum())->name, "Phenol");
    EXPECT_EQ(messages.texts, QStringList{"No hits found."});
}

TEST_F(MainRoad, AnUnattendedRequestWaitsForNoMessageBox) {
    // The third record has "x" for an intensity and cannot be read. In a run with a user this
    // would be worth a message.
    const auto file = folder.Write("run.msp", twoUnknowns + "\nName: Damaged\nNum Peaks: 2\n31 999; 59 x\n");
    folder.Write("zarnms.INI", "[Search Options]\nAutomatic=1\n");
    // The inner call runs first and returns the path of `request.txt`, so one file names the
    // other, which in turn names the spectra.
    folder.Write("AUTOIMP.MSD", folder.Write("request.txt", file.string()).string());
    Start({.flags = requestFlag::automation});
    // Two of the three records are readable, and the ready file says 2 although the third one
    // failed.
    EXPECT_EQ(TryReadFile(folder / "SRCREADY.TXT"), "2\r\n");
    EXPECT_EQ(messages.texts, QStringList());
}

TEST_F(MainRoad, AnImportedStructureIsSearchedAtOnceWithTheDefaultWeights) {
    // A reference to the settings of the running engine, so the changes hold for the import below
    // without a restart.
    CSearchOptions& search = app->Engine().Settings().search;
    search.automaticSearch = true;
    search.weighting = 1;
    ImportStructures({tolueneId});
    EXPECT_EQ(LibrarySearch().Hits().Search().kind, SearchKind::Structure);
    EXPECT_GT(LibrarySearch().Hits().RowCount(), 0);
}

TEST_F(MainRoad, AStructureFileOfTheCommandLineIsImportedOnceTheStartIsThroughAndCalledAfterItsFile) {
    // The three header lines are empty, so the file gives no name of its own and the spectrum is
    // called after `ethane.mol`.
    const auto file = folder.Write("ethane.mol",
                                   "\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                   "    0.0000    0.0000    0.0000 C   0  0\n"
                                   "    1.0000    0.0000    0.0000 C   0  0\n  1  2  1  0\nM  END\n");
    user.Expect([](QDialog& dialog) { Click(dialog, "OK"); });
    Start({.molPath = FromPath(file)});
    EXPECT_EQ(SpecListNames(), QStringList{"ethane"});

    // Also once a start that found no libraries has said so and asked for their folder.
    const TempFolder work;
    // An existing but empty folder, so the start finds no library and has to ask.
    fs::create_directory(work / "nothing");
    work.Write("zarnms.INI", "[MAIN]\r\nLibrary Directory=" + (work / "nothing").string() + "\r\n");
    messages.texts.clear();
    // Two answers for one start: first the folder with the libraries, then the dialog of the
    // structure import, which has to wait for it.
    user.ExpectFile(FromPath(folder.Path()));
    user.Expect([](QDialog& dialog) { Click(dialog, "OK"); });
    StartIn(ProgramFolder(), work.Path(), {.molPath = FromPath(file)});
    EXPECT_EQ(SpecListNames(), QStringList{"ethane"});
    EXPECT_EQ(messages.texts, QStringList{"Warning:Libraries not found. Press OK and specify location."});
}

TEST_F(MainRoad, StructureOfAnotherProgramOutlastsTheRunAndARunThatDies) {
    const QString file = FromPath(folder / "Drawn.mol");
    const auto toluene = FindSpectrumById(app->Engine().Libraries(), "mainlib", tolueneId);
    // The program writes the file itself, so it is a structure that the import can surely read.
    ASSERT_TRUE(WriteSpectrumStructureFile(ReadSpectrum(app->Engine(), *toluene).value(), file));
    user.Expect([](QDialog& dialog) { dialog.accept(); });
    Start({.molPath = file});
    Trigger(cmd::exit);

    // Neither start is given the file. Run 0 follows an orderly exit, but run 1 follows a run that
    // got no exit command, and the structure has to be there both times.
    for (int run = 0; run < 2; ++run) {
        Start();
        ASSERT_EQ(app->SpecList()->GetCount(), 1);
        EXPECT_TRUE(ReadSpectrum(app->Engine(), app->SpecList()->GetAt(0).locator).value()->HasStructure());
    }
}

// A spectrum handed over by another program joins the Spec List, but the pane above the comparison keeps showing the
// spectrum that the hits beside it were found for, in view of the user or not, until the user chooses the newcomer.
TEST_F(MainRoad, ASpectrumHandedOverLeavesTheHitsBesideTheSpectrumTheyWereFoundFor) {
    OpenFile(unknownToluene);
    Trigger(cmd::librarySearch);
    ASSERT_EQ(ShownName(Pane::Reference), "Toluene");
    CSpecListTabsWnd& specList = LibrarySearch().Frame().SpecListPane();
    // The focus lies in the Spec List, where the newcomer arrives, and even so the pane above must
    // not turn to it.
    specList.Names().setFocus();

    // Covers both ways a spectrum is handed over, first with the automation flag and then without
    // it.
    for (const int flags : {requestFlag::automation, 0}) {
        SCOPED_TRACE(flags);
        // The name differs in each round, so the wait below cannot be met by the newcomer of the
        // round before.
        const QString name = Sprintf("Alcohol %d", flags);
        const auto spectra =
            folder.Write("handed.msp", "Name: " + name.toStdString() + "\nNum Peaks: 2\n31 999; 59 150\n");
        folder.Write("AUTOIMP.MSD", folder.Write("request.txt", spectra.string() + " APPEND\n").string());
        // The flags are posted ahead of the activation, so that they are in force when the request
        // file is read.
        ASSERT_TRUE(app->PostRequest("FLAGS " + QByteArray::number(flags)));
        ASSERT_TRUE(app->PostRequest("ACTIVATE"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return SpecListNames().startsWith(name); }));
        // The spectrum is in the list already; a pane that turned to it a little later would be
        // caught after this.
        Settle();
        EXPECT_FALSE(LibrarySearch().Frame().UnknownPane().ShowsSpecList());
        EXPECT_EQ(ShownName(Pane::Query), "Unknown solvent");
        EXPECT_EQ(ShownName(Pane::Reference), "Toluene");
    }

    CRowListView& names = specList.Names();
    // The newest spectrum is in row 0, so a click on row 1 is a choice of the user's own and not
    // the row that came last.
    QTest::mouseClick(names.viewport(), Qt::LeftButton, {}, names.visualRect(names.model()->index(1, 1)).center());
    EXPECT_TRUE(LibrarySearch().Frame().UnknownPane().ShowsSpecList());
    EXPECT_EQ(ShownName(Pane::Query), SpecListNames().at(1));
}

// What the user opens comes forward in the Spec List's tab above the comparison, in place of the last search's
// spectrum, and the hit beside it shows no scores of a pair that was not searched.
TEST_F(MainRoad, AFileThatTheUserOpensShowsItsFirstSpectrumAboveTheHits) {
    OpenFile(unknownToluene);
    Trigger(cmd::librarySearch);
    ASSERT_EQ(ShownName(Pane::Reference), "Toluene");
    // The pane must start out with the search's spectrum, or its turning to the Spec List could
    // not be seen.
    ASSERT_FALSE(LibrarySearch().Frame().UnknownPane().ShowsSpecList());

    OpenFile("Name: Alcohol\nNum Peaks: 2\n31 999; 59 150\n\nName: Ether\nNum Peaks: 2\n45 999; 59 300\n");
    EXPECT_TRUE(LibrarySearch().Frame().UnknownPane().ShowsSpecList());
    EXPECT_EQ(ShownName(Pane::Query), "Alcohol");
    // The hit stays in view although it was found for another spectrum; only the one above it has
    // changed.
    EXPECT_EQ(ShownName(Pane::Reference), "Toluene");
    // Both spectra of the file are selected, while the pane shows the first of them.
    EXPECT_EQ(LibrarySearch().Frame().SpecListPane().GetSelectedCount(), 2);
}

}  // namespace
}  // namespace zarnms::test
