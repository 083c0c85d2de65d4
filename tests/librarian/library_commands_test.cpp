#include "librarian/libraries/library_commands.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <atomic>
#include <thread>

#include "base/files.h"
#include "common/engine_client/library_maintenance.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "librarian/libraries/library_operations.h"
#include "librarian/libraries/reindex.h"
#include "librarian_session.h"
#include "shell/commands/pane_command_ids.h"
#include "support/full_disk.h"
#include "support/locations.h"

namespace zarnms {
namespace {

using namespace test;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
namespace fs = std::filesystem;

constexpr int yes = 0;

QStringList LabelTexts(const QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts += label->text();
    return texts;
}

struct LibraryCommands : LibrarianSession {
    void ExpectDeletionOf(const QString& name) {
        messages.answers = {yes};
        dialogs.Expect([name](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>();
            list->setCurrentItem(list->findItems(name, Qt::MatchExactly).at(0));
            Screenshot(dialog, "pick_to_delete");
            Click(dialog, "OK");
        });
    }

    /// Notes the offered names and ticks them all.
    void ExpectIndexDialog() {
        dialogs.Expect([this](QDialog& dialog) {
            offered.clear();
            for (QListWidgetItem* item : dialog.findChild<QListWidget*>()->findItems({}, Qt::MatchContains)) {
                offered += item->text();
                item->setCheckState(Qt::Checked);
            }
            Screenshot(dialog, "reindex");
            Click(dialog, "OK");
        });
    }

    QStringList offered;
};

TEST_F(LibraryCommands, CreatingRefusesANameThatIsTakenOrNoFolderNameAndKeepsItToBeMended) {
    QStringList kept;
    dialogs.Expect([&kept](QDialog& dialog) {
        for (const char* name : {"UserLib", "..", "my/lib", " "}) {
            Enter(dialog, "Enter new library name", name);
            Click(dialog, "OK");
            kept += dialog.findChild<QLineEdit*>()->text();
        }
        Screenshot(dialog, "create_library");
        Enter(dialog, "Enter new library name", "my lib");
        Click(dialog, "OK");
    });
    OnCreateLibrary(*bench);
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("already exist"), Says("invalid library name: .."),
                                            Says("invalid library name: my/lib"), Says("Enter a name")));
    EXPECT_THAT(kept, ElementsAre("UserLib", "..", "my/lib", " "));
    EXPECT_EQ(engine->Libraries().Count(), 5);
    EXPECT_GE(engine->Libraries().FindByName("my lib"), 0);

    // A new name typed where spectra are to go is refused there too.
    List({Locate("mainlib", tolueneId)});
    dialogs.Expect([&kept](QDialog& dialog) {
        Enter(dialog, "Name", "a/b");
        Click(dialog, "OK");
        kept = {dialog.findChild<QLineEdit*>()->text()};
        Click(dialog, "Cancel");
    });
    OnAddToLibrary(*bench, std::vector{0});
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("invalid library name: a/b")));
    EXPECT_THAT(kept, ElementsAre("a/b"));
    EXPECT_EQ(engine->Libraries().Count(), 5);
}

// The user makes a library to put spectra in: the choice that follows offers it, where Enter put them into the first
// library of the list; a library chosen later, and not a creation cancelled, moves the offer on.
TEST_F(LibraryCommands, TheNextChoiceOfATargetOffersTheLibraryJustMadeThenTheOneChosen) {
    ASSERT_TRUE(CreateLibrary(*engine, "older"));
    List({Locate("mainlib", tolueneId)});
    QStringList offered;
    const auto acceptOffered = [this, &offered] {
        dialogs.Expect([&offered](QDialog& dialog) {
            offered += dialog.findChild<QLineEdit*>()->text();
            Click(dialog, "OK");
        });
    };
    // A library made (or, cancelled, not made) between two copies, the second to the library then offered.
    const auto createBetweenCopies = [&](const QString& name, const QString& button) {
        OnAddToLibrary(*bench, AllRows());
        dialogs.Expect([name, button](QDialog& dialog) {
            Enter(dialog, "Enter new library name", name);
            Click(dialog, button);
        });
        OnCreateLibrary(*bench);
        acceptOffered();
        OnAddToLibrary(*bench, AllRows());
    };
    ExpectTarget("older");
    createBetweenCopies("identified", "OK");
    EXPECT_EQ(Count("identified"), 1);
    EXPECT_EQ(Count("older"), 1);

    List({Locate("mainlib", phenolId)});
    ExpectTarget("userlib");
    createBetweenCopies("never made", "Cancel");
    TakeMessages();
    EXPECT_THAT(offered, ElementsAre("identified", "userlib"));
}

TEST_F(LibraryCommands, ALibraryOfAnyAcceptedNameIsThereAfterARestartAndTheirNumberIsLimited) {
    QStringList names{"Łódź α", "a=b;c|d, e", "userlib#2", "[x]", "50% \"old\"", "x.part", QString(200, 'n')};
    EXPECT_FALSE(CreateLibrary(*engine, ".hidden"));
    List({Locate("mainlib", tolueneId)});
    for (const QString& name : names) {
        ASSERT_TRUE(CreateLibrary(*engine, name)) << name.toStdString();
        CopySpectraToLibrary(*bench, std::vector{0}, name);
    }
    TakeMessages();
    while (engine->Libraries().Count() < CLibraryList::maxCount)
        engine->Libraries().Add({}, QString::number(engine->Libraries().Count()), LibraryKind::User);
    OnCreateLibrary(*bench);
    ExpectTarget("one more");
    OnAddToLibrary(*bench, std::vector{0});
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("Too many"), Says("Too many")));

    Restart();
    for (const QString& name : names)
        EXPECT_EQ(GetLibraryStatistics(engine->Libraries(), engine->Libraries().FindByName(name)).count, 1)
            << name.toStdString();
}

TEST_F(LibraryCommands, CopyingKeepsTheOrderAndStopsAtASpectrumOfTheTarget) {
    List({Locate("mainlib", tolueneId), Locate("zarn_msms", 1), Locate("userlib", 1), Locate("mainlib", phenolId)});
    ExpectTarget("USERLIB");
    OnAddToLibrary(*bench, AllRows());
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("already in the library"), Says("2 spectra were added")));
    EXPECT_EQ(Count("userlib"), 4);
    EXPECT_EQ(Read("userlib", 3)->molecule, Row(0)->molecule);
    EXPECT_EQ(Read("userlib", 4)->annotatedPeaks, Row(1)->annotatedPeaks);
    EXPECT_EQ(Read("userlib", 4)->taggedFields, Row(1)->taggedFields);
}

// A name longer than a stored record can be read with asks whether to go on without it; a No leaves that spectrum
// where it is, without being told of as unreadable, and the others are copied.
TEST_F(LibraryCommands, ASpectrumThatTheUserChoosesNotToCopyIsLeftAndTheRestGoOn) {
    folder.Build("long", engine::LibraryKind::User,
                 "Name: " + std::string(600, 'x') +
                     "\nID: 1\nNum Peaks: 1\n41 999\n\n"
                     "Name: Short\nID: 2\nNum Peaks: 1\n43 999\n");
    engine->UpdateLibraryList();
    List({Locate("long", 1), Locate("long", 2)});
    ExpectTarget("USERLIB");
    OnAddToLibrary(*bench, AllRows());
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("Continue?"), Says("Spectrum was added to the library \"USERLIB\"")));
    EXPECT_EQ(Count("userlib"), 3);
    EXPECT_EQ(Read("userlib", 3)->name, "Short");
}

TEST_F(LibraryCommands, TheRiTypeChosenWithATargetOrForAnRiIndexIsKeptAndOfferedNextTime) {
    List({Locate("mainlib", tolueneId)});
    QStringList offered;
    for (const char* type : {"Polar", "Standard non-polar"}) {
        dialogs.Expect([&offered, type](QDialog& dialog) {
            offered += dialog.findChild<QComboBox*>()->currentText();
            Enter(dialog, "RI type if unspecified", type);
            Enter(dialog, "Name", "USERLIB");
            Click(dialog, "OK");
        });
        OnAddToLibrary(*bench, AllRows());
        TakeMessages();
    }
    EXPECT_EQ(engine->Settings().unspecifiedRi, UnspecifiedRi::StandardNonPolar);
    EXPECT_EQ(offered.value(1), "Polar");

    dialogs.Expect([&offered](QDialog& dialog) {
        offered += dialog.findChild<QComboBox*>()->currentText();
        Enter(dialog, "RI type if unspecified", "Polar");
        dialog.findChild<QListWidget*>()->item(0)->setCheckState(Qt::Checked);
        Click(dialog, "OK");
    });
    ReindexRetentionIndex(*bench);
    TakeMessages();
    EXPECT_EQ(engine->Settings().unspecifiedRi, UnspecifiedRi::Polar);
    EXPECT_EQ(offered.value(2), "Standard non-polar");
}

// A library of the user's own that takes no change is left out of those offered for spectra to go into; the choice
// names it with the reason, and refuses its name typed in with the same reason while the name can still be mended.
TEST_F(LibraryCommands, TheChoiceOfATargetSaysWhichLibrariesTakeNoSpectraAndWhy) {
    ASSERT_TRUE(CreateLibrary(*engine, "fresh"));
    engine->Libraries()[engine->Libraries().FindByName("userlib")].Set(LibraryFlag::Writable, false);
    List({Locate("mainlib", tolueneId)});
    QStringList offered;
    QString note;
    QStringList kept;
    dialogs.Expect([&](QDialog& dialog) {
        for (const QListWidgetItem* item : dialog.findChild<QListWidget*>()->findItems({}, Qt::MatchContains))
            offered += item->text();
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains("userlib"))
                note = label->text();
        }
        Screenshot(dialog, "pick_target_read_only");
        for (const char* name : {"UserLib", "zarn_msms"}) {
            Enter(dialog, "Name", name);
            Click(dialog, "OK");
            kept += dialog.findChild<QLineEdit*>()->text();
        }
        Enter(dialog, "Name", "fresh");
        Click(dialog, "OK");
    });
    OnAddToLibrary(*bench, AllRows());
    EXPECT_THAT(offered, ElementsAre("fresh"));
    EXPECT_THAT(note, AllOf(Says("userlib: It is read-only."), testing::Not(Says("zarn_msms"))))
        << "a tandem library never takes spectra, and is not named";
    EXPECT_THAT(kept, ElementsAre("UserLib", "zarn_msms"));
    EXPECT_THAT(TakeMessages(),
                ElementsAre(AllOf(Says("cannot add spectrum to library: userlib."), Says("It is read-only.")),
                            AllOf(Says("cannot add spectrum to library: zarn_msms."), Says("It is read-only.")),
                            Says("Spectrum was added to the library \"fresh\"")));
    EXPECT_EQ(Count("fresh"), 1);
}

TEST_F(LibraryCommands, OnlyWritableLibrariesWithoutEvaluationsTakeCopies) {
    AddEvaluationLibrary();
    Import(unknownToluene);
    engine->Libraries()[engine->Libraries().FindByName("userlib")].Set(LibraryFlag::Writable, false);
    for (const char* target : {"mainlib", "zarn_msms", "checked", "userlib"}) {
        const int before = Count(target);
        MoveSpectraToLibrary(*bench, AllRows(), target);
        EXPECT_THAT(TakeMessages().value(0).toLower(), Says("cannot")) << target;
        EXPECT_EQ(Count(target), before);
    }
    EXPECT_EQ(Names(), "Unknown solvent");
}

// Spectra of the reference libraries stay with the warning about them; a library that takes no change, a tandem
// library or a user library made read-only, is named with its reason, once, and keeps its spectra too.
TEST_F(LibraryCommands, MovingLeavesReadOnlySpectraWhereTheyAreAndNamesTheLibrariesThatRefuse) {
    ASSERT_TRUE(CreateLibrary(*engine, "fresh"));
    engine->Libraries()[engine->Libraries().FindByName("userlib")].Set(LibraryFlag::Writable, false);
    List({Locate("mainlib", tolueneId), Locate("zarn_msms", 1), Locate("userlib", 1), Locate("userlib", 2)});
    Import(unknownToluene);
    bench->CopyList() = {Locate("userlib", 1), Locate("userlib", 2)};
    messages.answers = {yes};
    ExpectTarget("fresh");
    OnMoveToLibrary(*bench, AllRows());
    EXPECT_THAT(TakeMessages(),
                ElementsAre(Says("Proceed?"),
                            AllOf(Says("cannot delete spectrum from the library: userlib."), Says("read-only")),
                            AllOf(Says("cannot delete spectrum from the library: zarn_msms."), Says("read-only")),
                            Says("ignoring the spectrum"), Says("5 spectra were added"), Says("1 dead references")));
    EXPECT_EQ(Names(), "Toluene, Caffeine, Acetone, Anisole");
    EXPECT_EQ(Count("userlib"), 2);
    EXPECT_EQ(Count("fresh"), 5);
    EXPECT_EQ(bench->CopyList().size(), 2);
}

TEST_F(LibraryCommands, ACancelledMoveHasEverySpectrumInOnePlaceAndTellsTheListOnce) {
    Import(mainLibraryText);
    int removals = 0;
    QObject::connect(&bench->SpecList(), &SharedSpecList::Removed, [&] { ++removals; });
    ProgressRecorder progress;
    progress.checksBeforeCancel = 2;
    MoveSpectraToLibrary(*bench, AllRows(), "userlib");
    EXPECT_EQ(Count("userlib"), 2 + 3);
    EXPECT_EQ(bench->SpecList()->GetCount(), 10 - 3);
    EXPECT_EQ(removals, 1);
    EXPECT_THAT(progress.titles, ElementsAre("Moving spectra..."));
    EXPECT_EQ(progress.shown[1], "Moving to the library: \"userlib\"");
    EXPECT_FALSE(progress.shown[2].isEmpty()) << "the spectrum on the third line";
    EXPECT_TRUE(progress.shown[0].isEmpty() && progress.shown[3].isEmpty());
}

// Measured spectra, some held by the program and some of a library, copied, moved and deleted with Cancel pressed
// after the first, the middle and the last: every spectrum is in one place, the Spec List names only what is there, a
// copy tells the count it made, and the libraries open with what the Spec List showed after a restart.
TEST_F(LibraryCommands, CancelledAtAnySpectrumACopyMoveOrDeletionKeepsEveryOneWhole) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path measured[] = {RealData("import/massbank_five_spectra.msp"), RealData("import/golm.msp")};
    constexpr int stored = 8;
    constexpr int rows = stored + 5;
    const auto countIn = [this](const QString& library) {
        const int index = engine->Libraries().FindByName(library);
        return static_cast<int>(std::ranges::count(
            AllRows(), index, [this](int row) { return bench->SpecList()->GetAt(row).locator.libraryIndex; }));
    };
    enum Operation { Copy, Move, Delete };
    int cancels = 0;
    for (const Operation operation : {Copy, Move, Delete}) {
        // At the first spectrum, in the middle and at the last; every other one was tried once too.
        for (const int checks : {0, rows / 2, rows - 1}) {
            SCOPED_TRACE(Sprintf("operation %d, cancelled after %d", operation, checks + 1).toStdString());
            bench.reset();
            engine.reset();
            fs::remove_all(folder / "measured");
            fs::remove_all(folder / "target");
            engine::BuildLibrary(folder / "measured", engine::LibraryKind::User, measured);
            Restart();
            ASSERT_TRUE(CreateLibrary(*engine, "target"));
            ASSERT_TRUE(ImportSpectraFile(*bench, FromPath(RealData("import/riken_style_five_spectra.msp")),
                                          {.withoutDialog = true}));
            for (int id = 1; id <= stored; ++id)
                List({Locate("measured", id)});
            ASSERT_EQ(bench->SpecList()->GetCount(), rows);

            ProgressRecorder progress;
            progress.checksBeforeCancel = checks;
            const int done = checks + 1;
            if (operation == Copy) {
                CopySpectraToLibrary(*bench, AllRows(), "target");
                EXPECT_THAT(TakeMessages(), ElementsAre(Says(Sprintf("Total number of spectra %d.", done))));
                EXPECT_EQ(Count("target"), done);
                EXPECT_EQ(bench->SpecList()->GetCount(), rows);
            } else if (operation == Move) {
                MoveSpectraToLibrary(*bench, AllRows(), "target");
                EXPECT_THAT(TakeMessages(), Contains(Says(Sprintf("Total number of spectra %d.", done))));
                EXPECT_EQ(Count("target"), done);
                EXPECT_EQ(bench->SpecList()->GetCount(), rows - done);
            } else {
                DeleteSpectraFromLibrary(*bench, AllRows());
                EXPECT_THAT(TakeMessages(), IsEmpty());
                EXPECT_EQ(bench->SpecList()->GetCount(), rows - done);
            }
            EXPECT_EQ(Count("measured"), countIn("measured"));
            for (const int row : AllRows())
                EXPECT_TRUE(ReadSpectrum(*engine, bench->SpecList()->GetAt(row).locator)) << row;
            const int measuredLeft = Count("measured");
            const int targetHolds = Count("target");
            Restart();
            EXPECT_EQ(Count("measured"), measuredLeft);
            EXPECT_EQ(Count("target"), targetHolds);
            ++cancels;
        }
    }
    EXPECT_EQ(cancels, 3 * 3);
}

TEST_F(LibraryCommands, DeletingAsksByNameAndPassesOverProtectedSpectra) {
    AddEvaluationLibrary();
    List({Locate("mainlib", tolueneId), Locate("userlib", 2), Locate("checked", 1)});
    Import(unknownToluene);
    OnDeleteFromLibrary(*bench, AllRows());
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("MAINLIB/REPLIB/EVAL"), Says("spectra from userlib.")));
    EXPECT_EQ(bench->SpecList()->GetCount(), 4) << "the question was declined";

    messages.answers = {yes};
    OnDeleteFromLibrary(*bench, AllRows());
    EXPECT_EQ(Names(), "Toluene, Acetone");
    EXPECT_EQ(Count("userlib"), 1);
    EXPECT_EQ(Count("checked"), 2);
    // The unknown, which no library holds, may be the only copy of a spectrum typed in.
    bench->Trigger(cmd::paste);
    EXPECT_EQ(Names(), "Unknown solvent, Toluene, Acetone");
}

// A library that takes no change, such as one on a disk mounted read-only, is named with the reason why it keeps its
// spectra, once, rather than passed over as a reference library would be.
TEST_F(LibraryCommands, DeletingFromALibraryThatTakesNoChangeSaysWhyOnce) {
    List({Locate("zarn_msms", 1), Locate("zarn_msms", 2), Locate("userlib", 2)});
    messages.answers = {yes};
    OnDeleteFromLibrary(*bench, AllRows());
    EXPECT_THAT(TakeMessages(),
                ElementsAre(Says("spectra from multiple libraries."),
                            AllOf(Says("cannot delete spectrum from the library: zarn_msms."), Says("read-only"))));
    EXPECT_EQ(bench->SpecList()->GetCount(), 2);
    EXPECT_EQ(Count("userlib"), 1);
}

TEST_F(LibraryCommands, AFullDiskStopsMovingAndDeletingWithOneErrorAndLosesNothing) {
    ASSERT_TRUE(CreateLibrary(*engine, "fresh"));
    List({Locate("userlib", 1), Locate("userlib", 2)});
    {
        const FullDisk full(100);
        MoveSpectraToLibrary(*bench, AllRows(), "fresh");
        DeleteSpectraFromLibrary(*bench, AllRows());
    }
    EXPECT_THAT(
        TakeMessages(),
        ElementsAre(testing::AllOf(Says("cannot add"), Says("library.db: disk I/O error (File too large)")),
                    Says("0 spectra"),
                    testing::AllOf(Says("cannot delete"), Says("library.db: disk I/O error (File too large)"))));
    EXPECT_EQ(Names(), "Acetone, Anisole");
    Restart();
    EXPECT_EQ(Count("userlib"), 2);
    EXPECT_EQ(Count("fresh"), 0);
}

TEST_F(LibraryCommands, DeletingALibraryRenumbersWhatRefersToLaterOnes) {
    AddEvaluationLibrary();
    List({Locate("userlib", 1), Locate("checked", 2), Locate("mainlib", tolueneId)});
    bench->CopyList() = {Locate("userlib", 2), Locate("zarn_msms", 3)};
    RemoveLibrary(*bench, "no such library");
    RemoveLibrary(*bench, "zarn_msms");
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("cannot delete")));
    EXPECT_EQ(bench->CopyList().size(), 2);

    ExpectDeletionOf("userlib");
    OnDeleteLibrary(*bench);
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("permanently delete"), Says("1 dead references")));
    EXPECT_FALSE(fs::exists(folder / "userlib"));
    EXPECT_EQ(Names(), "Anisole, Toluene");
    EXPECT_EQ(Shown(), Read("checked", 2));
    EXPECT_THAT(bench->CopyList(), ElementsAre(Locate("zarn_msms", 3)));
}

// Another program, run by a colleague on the shared folder, deleted the library that this one opened and made another
// of that name, or took it away: the deletion is refused with the reason, and what the name holds now stays.
TEST_F(LibraryCommands, DeletingALibraryThatAnotherProgramReplacedOrTookAwayLeavesWhatIsThere) {
    const fs::path user = folder / "userlib";
    engine::DeleteLibraryFolder(user);
    folder.Build("userlib", engine::LibraryKind::User, "Name: Kept by a colleague\nNum Peaks: 1\n43 999\n");
    ExpectDeletionOf("userlib");
    OnDeleteLibrary(*bench);
    EXPECT_THAT(TakeMessages(),
                ElementsAre(Says("permanently delete"),
                            AllOf(Says("cannot delete"), Says("another program deleted or replaced it"))));
    EXPECT_EQ(engine::Library(user).Read(1).value().name, "Kept by a colleague");

    fs::rename(user, folder / "moved");
    ExpectDeletionOf("userlib");
    OnDeleteLibrary(*bench);
    EXPECT_THAT(TakeMessages(),
                ElementsAre(Says("permanently delete"), AllOf(Says("cannot delete"), Says("moved or deleted"))));
    EXPECT_TRUE(fs::exists(folder / "moved" / "library.db"));
}

// The program opens its libraries again when one is made: the rows of the one that a colleague's program deleted and
// made anew meanwhile must not come to name the new one's spectra, which a deletion would then take.
TEST_F(LibraryCommands, ALibraryMadeAnewElsewhereStaysAsItWasOpenedUntilTheNextStart) {
    List({Locate("userlib", 1)});
    const fs::path user = folder / "userlib";
    engine::DeleteLibraryFolder(user);
    folder.Build("userlib", engine::LibraryKind::User, "Name: Kept by a colleague\nNum Peaks: 1\n43 999\n");
    ASSERT_TRUE(CreateLibrary(*engine, "mine"));
    EXPECT_EQ(Names(), "Acetone");
    DeleteSpectraFromLibrary(*bench, std::vector{0});
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("another program deleted or replaced it since it was opened")));
    EXPECT_EQ(engine::Library(user).Count(), 1);

    Restart();
    EXPECT_EQ(Read("userlib", 1)->name, "Kept by a colleague");
}

// Two chemists give their verdicts on one spectrum of a shared evaluation library at the same moment.
TEST_F(LibraryCommands, EvaluationsThatTwoProgramsRecordAtOnceAreBothKept) {
    AddEvaluationLibrary();
    // Replace spectrum, and the editor's Replace.
    const std::function<bool(int number, const QString& verdict)> ways[] = {
        [this](int number, const QString& verdict) {
            return ReplaceLibrarySpectrum(*engine, Locate("checked", number), verdict);
        },
        [this](int number, const QString& verdict) {
            CSpectrum edited = Read("checked", number);
            return OverwriteLibrarySpectrum(*engine, edited, verdict);
        },
    };
    for (int number = 1; const auto& record : ways) {
        const std::vector<std::string> before = engine::Library(folder / "checked").Evaluations(number);
        std::atomic<bool> writing = false;
        std::thread colleague([&] {
            engine::Library other(folder / "checked");
            other.InTransaction([&] {
                std::vector<std::string> lines = other.Evaluations(number);
                lines.emplace_back("their verdict");
                other.SetEvaluations(number, lines);
                writing = true;
                // This program reads the library meanwhile, and then waits for the change to end.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            });
        });
        while (!writing)
            std::this_thread::yield();
        EXPECT_TRUE(record(number, "my verdict"));
        colleague.join();
        std::vector<std::string> expected = before;
        expected.insert(expected.end(), {"their verdict", "my verdict"});
        EXPECT_EQ(engine::Library(folder / "checked").Evaluations(number), expected) << number;
        ++number;
    }
}

// Yes to the question and Enter at once must not delete whichever library the list shows first.
TEST_F(LibraryCommands, DeletingALibraryWaitsUntilOneIsChosen) {
    messages.answers = {yes, yes};
    for (const bool choose : {false, true}) {
        dialogs.Expect([choose](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>();
            EXPECT_THAT(list->selectedItems(), IsEmpty());
            // The list makes a row current as it takes the focus: its statistics are not those of a choice.
            list->setFocus();
            list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
            const auto statistics = [&dialog] { return LabelTexts(dialog).filter(" - "); };
            EXPECT_THAT(statistics(), IsEmpty());
            // One that cannot be deleted is named with the reason rather than offered and then refused.
            EXPECT_THAT(list->findItems("zarn_msms", Qt::MatchExactly), IsEmpty());
            EXPECT_THAT(LabelTexts(dialog).filter("zarn_msms: It is read-only."), testing::SizeIs(1));
            QTest::keyClick(list, Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(ButtonNamed(dialog, "OK").isEnabled());
            if (!choose)
                return;
            list->findItems("userlib", Qt::MatchExactly).at(0)->setSelected(true);
            EXPECT_THAT(statistics(), testing::SizeIs(1));
            Click(dialog, "OK");
        });
        OnDeleteLibrary(*bench);
        EXPECT_EQ(fs::exists(folder / "userlib"), !choose);
    }
}

TEST_F(LibraryCommands, AnIndexIsMarkedOnceBuiltAndNotAfterAFailureOrCancel) {
    const fs::path index = folder / "userlib/rivalues.inu";
    ASSERT_TRUE(fs::remove(index));
    ASSERT_TRUE(CreateLibrary(*engine, "Zarn_RI"));
    ExpectIndexDialog();
    {
        const FullDisk full(10);
        ReindexRetentionIndex(*bench);
    }
    EXPECT_THAT(offered, ElementsAre("userlib", "ZARN_MSMS"));
    const QString why = FromUtf8(std::generic_category().message(EFBIG));
    EXPECT_THAT(TakeMessages(), ElementsAre(AllOf(Says("cannot index the library userlib"), Says(why)),
                                            AllOf(Says("zarn_msms"), Says(why))));
    EXPECT_FALSE(fs::exists(index));

    ProgressRecorder progress;
    for (const int checks : {0, 1}) {  // Before the build, and within it.
        progress.checksBeforeCancel = checks;
        ExpectIndexDialog();
        ReindexRetentionIndex(*bench);
        EXPECT_THAT(TakeMessages(), ElementsAre(Says("cancelled. No index was made for the library userlib")));
        EXPECT_FALSE(fs::exists(index));
    }

    progress.checksBeforeCancel = INT_MAX;
    ExpectIndexDialog();
    ReindexRetentionIndex(*bench);
    const std::string built = ReadFile(index);
    const auto builtAt = fs::last_write_time(index);
    progress.checksBeforeCancel = 1;
    ExpectIndexDialog();
    ReindexRetentionIndex(*bench);
    EXPECT_THAT(TakeMessages(), ElementsAre(AllOf(Says("cancelled. The library userlib keeps the index that it had"),
                                                  Says("The library after it, zarn_msms, was left as it was."))));
    EXPECT_EQ(ReadFile(index), built);
    EXPECT_EQ(fs::last_write_time(index), builtAt);
    progress.checksBeforeCancel = INT_MAX;
    ExpectIndexDialog();
    ReindexRetentionIndex(*bench);
    EXPECT_THAT(offered, ElementsAre("USERLIB", "ZARN_MSMS"));

    for (const auto reindex : {ReindexRetentionIndex, ReindexExactMass, ReindexAccurateMz, ReindexHybridSearch,
                               ReindexInchiKey, ReindexDerivatives}) {
        for (int run = 0; run < 2; ++run) {
            ExpectIndexDialog();
            reindex(*bench);
        }
        EXPECT_THAT(offered, testing::Contains("USERLIB"));
        EXPECT_EQ(progress.shown[0], "Library");
        EXPECT_FALSE(progress.shown[1].isEmpty()) << "the library on the second line";
        ASSERT_FALSE(progress.statuses.isEmpty());
        EXPECT_EQ(progress.statuses.back(), "") << "the status bar is cleared after the build";
    }
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

}  // namespace
}  // namespace zarnms
