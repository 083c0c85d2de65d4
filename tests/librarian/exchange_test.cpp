/*
 * Drives the import and export of spectra and structures through files, dialogs and the clipboard,
 * and checks the Spec List, the written files and the messages. Exchange joins a started engine to
 * a test workbench, a progress recorder and a dialog driver. A test queues the file names and
 * dialog actions first and then calls the command, which meets them in that order; answers to
 * message boxes are set beforehand in `messages`. Rows are read back through their locators, so a
 * check sees what was stored. LibraryRoundTrip adds whole libraries: a file becomes a library, is
 * exported, imported into a second library and compared record by record.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QStringEncoder>
#include <QTextDocument>
#include <QTreeView>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "base/files.h"
#include "base/text.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/structure_access.h"
#include "common/text/names.h"
#include "display/structure/structure_dialogs.h"
#include "formats/openable_files.h"
#include "librarian/exchange/export.h"
#include "librarian/exchange/import.h"
#include "librarian/exchange/import_options_dialog.h"
#include "librarian/libraries/library_commands.h"
#include "librarian/spec_list/spec_list_paste.h"
#include "librarian_session.h"
#include "shell/structure_exchange.h"
#include "support/full_disk.h"
#include "support/locations.h"
#include "support/qt/started_engine.h"
#include "support/qt/tuned_profile.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using test::Click;
using test::Enter;

// The three differ on purpose: A has a synonym, B has plain integer peaks, and C has a precursor,
// so its peak keeps its decimals. Tests refer to them by index 0, 1 and 2.
constexpr std::string_view threeSpectra =
    "Name: A\nSynon: First\nNum Peaks: 2\n41 999; 43 20\n\n"
    "Name: B\nNum Peaks: 3\n51 500; 77 999; 105 30\n\n"
    "Name: C\nPrecursorMZ: 195.08765\nNum Peaks: 1\n138.06621 999\n";

// One MOL record of eight lines: three header lines, the counts, two atoms, a bond and the end. It
// has no "$$$$", which tests add to make an SD record of it. Several tests cut it by position, so
// its first three lines must stay a name and two empty lines.
constexpr std::string_view methanol =
    "Methanol\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n    1.5000    0.0000    0.0000 O   0  0\n  1  2  1  0\nM  END\n";

// The state is new for each test. Options, answers and the limit before Cancel stay as set until
// the test changes them, so tests with several imports set them again between the steps.
struct Exchange : testing::Test, test::StartedEngine {
    QString File(const std::string& name, std::string_view text) const { return FromPath(folder.Write(name, text)); }
    QString PathOf(const std::string& name) const { return FromPath(folder.Path() / name); }

    // The counter gives each text a file of its own, so a later import does not overwrite an
    // earlier one's file. The result is the number of spectra taken in, or nothing.
    std::optional<int> ImportText(std::string_view text, SpecListMode mode = SpecListMode::Prepend) {
        return ImportSpectraFile(bench, File(std::to_string(++imports) + ".msp", text),
                                 {.withoutDialog = true, .mode = mode});
    }
    // Queues the name for the file dialog, exports, and returns what that file then holds. A file
    // that was not written gives "no file", which differs from any text a test expects.
    std::string Export(const std::string& name, const SharedState::Locators& spectra) {
        dialogs.ExpectFile(PathOf(name));
        ExportSpectra(bench, spectra);
        return TryReadFile(folder.Path() / name).value_or("no file");
    }
    // A copy of the locators from top to bottom. It does not follow later changes of the list, so
    // a test can keep it and compare or export it afterwards.
    SharedState::Locators Rows() const {
        SharedState::Locators rows;
        for (int row = 0; row < bench.SpecList()->GetCount(); ++row)
            rows.push_back(bench.SpecList()->GetAt(row).locator);
        return rows;
    }
    QString Names() const { return NamesOf(Rows()).join(' '); }
    // Throws, and so fails the test, if the list has no such row or its spectrum cannot be read.
    CSpectrum Row(int row) const { return ReadSpectrum(engine, Rows().at(row)).value(); }

    test::TestWorkbench bench{engine};
    test::ProgressRecorder progress;
    test::DialogDriver dialogs;
};

TEST_F(Exchange, OpenImportsTheChosenSpectraInFileOrderAndSearchesThem) {
    // With this on, the import hands its new rows to a search, which the workbench records in
    // importSearched.
    engine.Settings().search.automaticSearch = true;
    dialogs.ExpectFile(File("three.msp", threeSpectra));
    dialogs.Expect([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Number of Spectra found: 3");
        EXPECT_FALSE(test::ButtonNamed(dialog, "Import Selected").isEnabled());
        const auto& list = *dialog.findChild<QTreeView*>();
        EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "  #  ");
        // The rows are selected from the bottom up, C before B. The import must still give B C,
        // the order of the file and not that of the selection.
        for (const int row : {2, 1})
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        test::Screenshot(dialog, "import_selection");
        Click(dialog, "Import Selected");
    });
    OnFileImport(bench);

    EXPECT_EQ(Names(), "B C");
    // The search must get the very rows that are now in the list, and the window of the library
    // search must come to the front.
    EXPECT_EQ(bench.importSearched, Rows());
    EXPECT_EQ(bench.activated, std::vector{WindowId::LibrarySearch});
    // PathOf("") is the folder with a separator at its end, which is the form in which the option
    // keeps the directory.
    EXPECT_EQ(bench.Options().spectrumImport.dir, PathOf(""));
}

TEST_F(Exchange, ANameTooLongForTheListIsWholeInItsToolTip) {
    // Besides being long, the name ends in "<M-H>". A tool tip that took it for markup would lose
    // that part, so it is read through a document that renders HTML.
    const QString name = "Pesticide6_Fuberidazole_C11H8N2O_2-(2-Furyl)-1H-benzimidazole <M-H>";
    dialogs.ExpectFile(File(
        "long.msp", "Name: " + name.toStdString() + "\nNum Peaks: 1\n41 999\n\n" + "Name: B\nNum Peaks: 1\n41 999\n"));
    dialogs.Expect([&name](QDialog& dialog) {
        const QAbstractItemModel& list = *dialog.findChild<QTreeView*>()->model();
        QTextDocument tip;
        tip.setHtml(list.index(0, 1).data(Qt::ToolTipRole).toString());
        EXPECT_EQ(tip.toPlainText(), name);
        Click(dialog, "Cancel");
    });
    OnFileImport(bench);
    // Cancel in the selection dialog must leave the list empty.
    EXPECT_EQ(Names(), "");
}

// An entry that cannot be read says why in the tool tip of its whole row and in the preview, where the list cuts it.
TEST_F(Exchange, AnUnreadableEntryIsListedWithItsWholeReason) {
    const QString reason = R"((unreadable, line 8: "PEPMASS=abc" gives no precursor m/z))";
    dialogs.ExpectFile(File("bad.mgf",
                            "BEGIN IONS\nTITLE=good\nPEPMASS=301.1\n100 999\nEND IONS\n"
                            "BEGIN IONS\nTITLE=bad\nPEPMASS=abc\n100 999\nEND IONS\n"));
    dialogs.Expect([&reason](QDialog& dialog) {
        const auto& list = *dialog.findChild<QTreeView*>();
        for (const int column : {0, 1}) {
            QTextDocument tip;
            tip.setHtml(list.model()->index(1, column).data(Qt::ToolTipRole).toString());
            EXPECT_EQ(tip.toPlainText(), reason) << column;
        }
        // Selecting the entry is what brings its reason into the preview.
        list.selectionModel()->select(list.model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList previews;
        // The preview is found by its type, and its accessible description gives the text it
        // paints. Comparing the whole list also proves that the dialog has exactly one such box.
        for (const QWidget* child : dialog.findChildren<QWidget*>()) {
            if (dynamic_cast<const StructureBox*>(child))
                previews << child->accessibleDescription();
        }
        EXPECT_EQ(previews, QStringList{reason});
        Click(dialog, "Cancel");
    });
    OnFileImport(bench);
    EXPECT_EQ(Names(), "");
}

TEST_F(Exchange, TheModeDecidesWhatBecomesOfTheOldRows) {
    constexpr std::string_view one = "Name: D\nNum Peaks: 1\n18 999\n";
    // The list is still empty, so there is nothing to ask about, and no message may appear.
    EXPECT_EQ(ImportText(threeSpectra, SpecListMode::Ask), 3);
    EXPECT_TRUE(messages.texts.isEmpty());
    // Each step starts from the rows that the last one left. Answer 2 imports nothing, Enter and 1
    // put D in front, and 0 replaces the four or five rows there with D alone.
    for (const auto& [answer, names] :
         {std::pair{2, "A B C"}, {test::MessageRecorder::enter, "D A B C"}, {1, "D D A B C"}, {0, "D"}}) {
        messages.answers = {answer};
        ImportText(one, SpecListMode::Ask);
        EXPECT_EQ(Names(), names);
    }
    // Five imports ran or were asked for, yet only the one of three spectra opened a progress
    // window.
    EXPECT_EQ(progress.titles, QStringList{"Importing spectra"}) << "none for a single spectrum";
}

// Spectra in no library, such as those typed in, have no copy but their rows; rows of a library can be found again.
TEST_F(Exchange, RowsThatAnOverwriteReplacesCanBePastedBackWhenTheyHoldTheOnlyCopy) {
    constexpr std::string_view one = "Name: D\nNum Peaks: 1\n18 999\n";
    QObject window;
    const SpecListPaste paste(window, bench);
    ImportText(threeSpectra);
    // Here the three old rows exist nowhere else, so the import has to keep them for a paste
    // before it replaces them.
    ImportText(one, SpecListMode::Overwrite);
    ASSERT_EQ(Names(), "D");
    EXPECT_TRUE(progress.statuses.last().startsWith("The 3 rows that the import replaced can be pasted back"));
    paste.Paste();
    // The rows come back in front of D and in their old order.
    EXPECT_EQ(Names(), "A B C D");
    EXPECT_EQ(progress.statuses.last(), "") << "the note is spent";

    // The second half uses a row of a library. It can be found there again, so the import has no
    // need to touch the copy list.
    const SharedState::Locators copied{Read("mainlib", 1)->locator};
    bench.CopyList() = copied;
    bench.SpecList().Clear();
    bench.SpecList().AddToSpecList(copied, false);
    ImportText(one, SpecListMode::Overwrite);
    EXPECT_EQ(Names(), "D");
    EXPECT_EQ(bench.CopyList(), copied) << "what the user copied stays";
}

TEST_F(Exchange, CancelKeepsWhatWasRead) {
    // The first check passes and the second cancels, by which time two spectra have been taken in.
    // They are the last two of the file, B and C, so the import works from the end of the file
    // towards its start.
    progress.checksBeforeCancel = 1;
    EXPECT_EQ(ImportText(threeSpectra), 2);
    EXPECT_EQ(Names(), "B C");
    EXPECT_TRUE(messages.texts.isEmpty());
}

// A file of measured spectra imported over the rows of the Spec List, or before them, and exported over a file or
// after it, with Cancel pressed at the first, the middle and the last spectrum: the import keeps what it read, in the
// file's order, and the old rows as the mode says; the export leaves the file as it was, with nothing beside it.
TEST_F(Exchange, CancelledAtAnyStepAnImportKeepsWhatItReadAndAnExportLeavesTheFile) {
    SKIP_WITHOUT_REAL_DATA();
    const QString file = FromPath(test::RealData("import/recetox_gc-ei_ms_20201028.msp"));
    // The full import gives the names and locators that the cancelled runs are measured against.
    // The file has 133 entries.
    ASSERT_EQ(ImportSpectraFile(bench, file, {.withoutDialog = true}), 133);
    const SharedState::Locators all = Rows();
    const QStringList names = NamesOf(all);
    // Counts what is in the folder, so a temporary file left by a cancelled export would show as
    // one more.
    const auto filesBeside = [this] {
        return std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator());
    };
    for (const SpecListMode mode : {SpecListMode::Overwrite, SpecListMode::Prepend}) {
        // The first, middle and last of 133 checks. With 132 the cancel comes at the last
        // spectrum, when nothing is left to lose.
        for (const int checks : {0, 66, 132}) {
            SCOPED_TRACE(Sprintf("mode %d, cancelled at %d", mode, checks).toStdString());
            bench.SpecList().Clear();
            bench.SpecList().AddToFront(ImportAll(threeSpectra));
            progress.checksBeforeCancel = checks;
            EXPECT_EQ(ImportSpectraFile(bench, file, {.withoutDialog = true, .mode = mode}), checks + 1);
            // Lifts the limit again, so that a later step does not meet the cancel of this one.
            progress.checksBeforeCancel = INT_MAX;
            // The spectra kept are the last checks + 1 of the file. For 66 that is 67 names, from
            // index 133 - 66 - 1 = 66 to the end; for 132 it is the whole file.
            QStringList expected = names.mid(133 - checks - 1);
            if (mode == SpecListMode::Prepend)
                expected += QStringList{"A", "B", "C"};
            EXPECT_EQ(NamesOf(Rows()), expected);
        }
    }
    EXPECT_TRUE(messages.texts.isEmpty());

    File("old.msp", "old");
    // Counted once the old file exists, since that file has to be there before and after each
    // export.
    const auto before = filesBeside();
    for (const int answer : {0, 1}) {  // Overwrite, Append
        for (const int checks : {0, 66, 132}) {
            messages.answers = {answer};
            progress.checksBeforeCancel = checks;
            // In both modes the file must still hold "old", so a cancelled append may not leave a
            // part of the new spectra behind it.
            EXPECT_EQ(Export("old.msp", all), "old");
            EXPECT_EQ(filesBeside(), before);
        }
    }
    progress.checksBeforeCancel = INT_MAX;
    // Two answers times three cancels make six questions. Nothing else may be in the list, so a
    // cancel gives no message of its own.
    EXPECT_EQ(messages.texts,
              QStringList(6, "The file " + PathOf("old.msp") + " exists.\nYou can either OVERWRITE or APPEND it."));
}

// Each entry left out is named with what is wrong with it, so that it can be found and mended in its file.
TEST_F(Exchange, WhatCannotBeReadIsReportedAndCostsNoRows) {
    // Declares five peaks and gives one, so the entry cannot be read. The three that follow it
    // must not suffer for that.
    const std::string broken = "Name: Broken\nNum Peaks: 5\n41 999\n\n";
    EXPECT_EQ(ImportText(broken + std::string(threeSpectra)), 3);
    EXPECT_EQ(messages.texts.value(0),
              "Error: couldn't import 1 spectra from 4 selected.\n"
              "(unreadable, line 1: the entry has only 1 of its 5 peaks)");

    // Nothing readable in an overwriting import must not clear the list; the check of the names
    // below shows that A, B and C are still there.
    EXPECT_EQ(ImportText(broken, SpecListMode::Overwrite), 0);
    EXPECT_EQ(ImportSpectraFile(bench, PathOf("absent.sdf"), {.structureFile = true}), 0);
    EXPECT_THAT(messages.texts.value(2).toStdString(),
                testing::MatchesRegex("Error: cannot find structures in .*absent.sdf.\n"
                                      "cannot open .*absent.sdf: No such file or directory"));
    // A folder with the name of a MOL file exists but cannot be read as one, so the reason is
    // another than for the absent file.
    std::filesystem::create_directory(folder.Path() / "folder.mol");
    EXPECT_EQ(ImportSpectraFile(bench, PathOf("folder.mol"), {.structureFile = true, .withoutDialog = true}), 0);
    EXPECT_THAT(messages.texts.value(3).toStdString(),
                testing::MatchesRegex("Error: cannot read a structure from .*folder.mol.\n"
                                      "cannot .* .*folder.mol: Is a directory"));
    // One message for each of the four failed imports, which is why the checks above can use the
    // indexes 0 to 3.
    EXPECT_EQ(messages.texts.size(), 4);
    EXPECT_EQ(Names(), "A B C");

    // A record cut short within its atoms, one without atoms, and a chain longer than a record holds.
    const std::string cut =
        "Cut\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n"
        "Empty\n\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n";
    // The counts are fields of three columns, so "129128" is 129 atoms and 128 bonds with no space
    // between them. A chain of 129 atoms has 128 bonds, one more than a record holds.
    std::string chain = "Chain\n\n\n129128  0  0  0  0  0  0  0  0999 V2000\n";
    for (int atom = 0; atom < 129; ++atom)
        chain += fmt::format("{:10.4f}    0.0000    0.0000 C   0  0\n", 1.5 * atom);
    // Atom numbers start at 1; the loop joins each atom to the next, from 1-2 up to 128-129.
    for (int atom = 1; atom < 129; ++atom)
        chain += fmt::format("{:3}{:3}  1  0\n", atom, atom + 1);
    chain += "M  END\n$$$$\n";
    messages.texts.clear();
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "Import All"); });
    EXPECT_EQ(ImportSpectraFile(bench, File("four.sdf", std::string(methanol) + "$$$$\n" + cut + chain),
                                {.structureFile = true}),
              1);
    EXPECT_EQ(messages.texts, QStringList("Error: couldn't import 3 spectra from 4 selected.\n"
                                          "Cut: its structure, in the record from line 10, cannot be read: invalid MOL "
                                          "structure: Atom line too short: 'M  END' on line 5\n"
                                          "Empty: its structure has no atoms\n"
                                          "Chain: its structure has 128 bonds, more than the 127 that a record holds"));
}

// A threshold kept from an earlier import would otherwise bring in rows that show nothing, without a word.
TEST_F(Exchange, AnEntryWhosePeaksAllFallBelowTheThresholdIsNamedAndLeftOut) {
    // The peaks of "Weak" reach 20 at most, under the threshold of 100, while A, B and C each have
    // a peak of 999. The expected result needs the threshold to be compared with intensities as
    // the file gives them, not scaled to the strongest peak.
    CImpExpSpect& options = bench.Options().spectrumImport;
    options.thresholdAbsoluteActive = true;
    options.thresholdAbsolute = 100;
    dialogs.Expect([](QDialog& dialog) {
        dialog.findChild<QTreeView*>()->setCurrentIndex(dialog.findChild<QTreeView*>()->model()->index(0, 0));
        test::Screenshot(dialog, "import_threshold");
        Click(dialog, "Import All");
    });
    EXPECT_EQ(
        ImportSpectraFile(
            bench, File("weak.msp", "Name: Weak\nNum Peaks: 2\n41 20; 43 10\n\n" + std::string(threeSpectra)), {}),
        3);
    EXPECT_EQ(Names(), "A B C");
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts[0], "Weak: no peak reaches the intensity threshold of the import options.");
}

TEST_F(Exchange, AFileThatGoesWhileItsEntriesAreChosenIsNamedWithWhatToDo) {
    const QString path = File("three.msp", threeSpectra);
    dialogs.ExpectFile(path);
    dialogs.Expect([&path](QDialog& dialog) {
        // The list was read before, but the import has to open the file again for the spectra
        // themselves. Removing it in between makes all three fail for one reason, which the
        // message gives with the path.
        QFile::remove(path);
        Click(dialog, "Import All");
    });
    OnFileImport(bench);

    EXPECT_EQ(Names(), "");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Error: couldn't import 3 spectra from 3 selected.\n" + path));
    EXPECT_TRUE(messages.texts[0].contains("Open it again"));
}

TEST_F(Exchange, ImportOptionsAreCheckedAndReachThePeaks) {
    CImpExpSpect& options = bench.Options().spectrumImport;
    // 7 goes in and 5 has to come out, although the test does not touch this field in the dialog.
    options.insourcePeakAccuracy = 7;
    dialogs.Expect([this](QDialog& dialog) {
        test::Screenshot(dialog, "import_options");
        // A factor of 2 is refused: one message appears and the dialog stays open, so the same
        // callback can correct the value and press OK again.
        Enter(dialog, "Multiply by", "2");
        Click(dialog, "OK");
        EXPECT_EQ(messages.texts.size(), 1);
        Enter(dialog, "Multiply by", "1");
        Enter(dialog, "Product ion m/z", "1");
        Click(dialog, "OK");
    });
    ASSERT_TRUE(EditImportOptions(nullptr, options));
    EXPECT_EQ(options.insourcePeakAccuracy, 5);

    ImportText(threeSpectra);
    // One decimal for product ions turns 138.06621 into 138.1. The precursor is checked next
    // because it must not be rounded along with them.
    EXPECT_EQ(Row(2)->annotatedPeaks.at(0).mz, "138.1");
    EXPECT_NEAR(Row(2).PrecursorMz(), 195.0877, 1e-3);
    bench.Options().Save(bench.UserProfile());
    EXPECT_EQ(bench.UserProfile().GetInt("Import", "Precursor Accuracy", 0), 1) << "the key of the product ions";
}

// The dialog shows values as text and reads them back on OK, so a field that rounds or clamps
// would change an option the user never touched. Comparing the stored form before and after covers
// the fields of both records at once.
TEST_F(Exchange, ImportOptionsConfirmedWithoutAChangeKeepEveryTunedValue) {
    CProgramOptions& options = bench.Options();
    // Writes the options out as the program saves them, which gives one text that can be compared.
    const auto stored = [&options] { return test::Stored(options, &CProgramOptions::Save); };
    options.Load(Profile::Parse(test::Tuned(stored())));
    // These values need several decimals and are exact in binary, so a difference comes from the
    // dialog and not from the conversion of the number. Both thresholds are switched on as well.
    for (CImpExpSpect* record : {&options.spectrumImport, &options.spectrumExport}) {
        record->mzFactor = 1.0625;
        record->mzOffset = -0.375;
        record->thresholdPercentActive = record->thresholdAbsoluteActive = true;
        record->thresholdPercent = 12.5;
        record->thresholdAbsolute = 3000.25;
    }
    // Taken after the changes above, so it is the state that both dialogs have to give back.
    const std::string before = stored();
    for (CImpExpSpect* record : {&options.spectrumImport, &options.spectrumExport}) {
        dialogs.Expect([](QDialog& dialog) { Click(dialog, "OK"); });
        EXPECT_TRUE(EditImportOptions(nullptr, *record));
        EXPECT_EQ(stored(), before);
    }
    EXPECT_EQ(messages.texts, QStringList());
}

TEST_F(Exchange, AMolFileNeedsANameAndCancelAsksForAnotherFile) {
    const QString path = File("one.MOL", methanol);
    // The queue is file, dialog, file, dialog: Cancel in the name dialog leads back to the choice
    // of a file instead of ending the command. The extension is in capitals, which must not
    // matter.
    dialogs.ExpectFile(path);
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "Cancel"); });
    dialogs.ExpectFile(path);
    dialogs.Expect([](QDialog& dialog) {
        test::Screenshot(dialog, "structure_name");
        // The empty name is refused and leaves the dialog open, so the second turn of the loop can
        // type a name into it.
        for (const char* name : {"", "Wood spirit"}) {
            Enter(dialog, "Name", name);
            Click(dialog, "OK");
        }
    });
    OnFileImport(bench);

    EXPECT_TRUE(messages.texts.value(0).contains("Enter a name"));
    EXPECT_EQ(Names(), "Wood spirit");
    // The file draws only C and O. The hydrogens are filled in from the valences, which gives CH4O
    // and 12 + 4 + 16 = 32.
    EXPECT_EQ(Row(0)->formula, "CH4O");
    EXPECT_EQ(Row(0)->nominalMass, 32);
}

TEST_F(Exchange, ALongStructureFileIsListedWhole) {
    std::string text;
    // The number is put before the title line, so each record has its own name and the last one
    // must be "1999Methanol". This shows that the list is neither cut nor put in another order.
    for (int i = 0; i < 2000; ++i)
        text += std::to_string(i) + std::string(methanol) + "$$$$\n";
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "Import All"); });
    EXPECT_EQ(ImportSpectraFile(bench, File("many.sdf", text), {.structureFile = true}), 2000);
    EXPECT_EQ(Row(1999)->name, "1999Methanol");
}

TEST_F(Exchange, StructuresWithoutANameAreNamedAfterTheirFile) {
    // Cutting at the first line break leaves the title line empty but in place, so the rest of the
    // record keeps its line positions.
    const std::string unnamed = std::string(methanol.substr(methanol.find('\n'))) + "$$$$\n";
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "Import All"); });
    EXPECT_EQ(ImportSpectraFile(bench, File("bench 3.sdf", unnamed + unnamed), {.structureFile = true}), 2);
    // The name comes from the file without its extension, with the number of the record added.
    EXPECT_EQ(NamesOf(Rows()), QStringList({"bench 3 #1", "bench 3 #2"}));
}

TEST_F(Exchange, AStructureBringsTheCommentOfItsFileAndTakesItToAnExport) {
    // `named` is the title and the empty second line. `table` skips the third line as well and
    // starts at the counts, so each record below can put its own text on the third line, which is
    // the comment of a MOL header.
    const std::string named(methanol.substr(0, methanol.find('\n') + 2));
    const std::string table(methanol.substr(named.size() + 1));
    const std::string records = named + "Wood spirit\n" + table + "$$$$\n" + named + "\n" + table +
                                "> <COMMENT>\nfrom the stockroom\n\n$$$$\n" + named + "measured\n" + table +
                                "> <MASS SPECTRAL PEAKS>\n31 999\n\n$$$$\n";
    // The options dialog opens while this callback is still at its first click, so the second
    // queued action closes it before Import All is pressed here.
    dialogs.Expect([](QDialog& dialog) {
        Click(dialog, "Import Options");
        Click(dialog, "Import All");
    });
    // The records of an SD file may carry spectra, which the import options read.
    dialogs.Expect([](QDialog& options) { options.reject(); });
    ASSERT_EQ(ImportSpectraFile(bench, File("commented.sdf", records), {.structureFile = true}), 3);
    EXPECT_EQ(Row(0)->comment, "Wood spirit");
    EXPECT_EQ(Row(1)->comment, "from the stockroom");
    EXPECT_EQ(Row(2)->comment, "measured") << "a record that carries a spectrum";
    EXPECT_TRUE(Row(2)->HasPeaks());

    const std::string exported = Export("out.sdf", Rows());
    // The export must put the comment back where the import found it, on the third line of the
    // record.
    const std::vector<std::string_view> lines = Lines(exported);
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[2], "Wood spirit");
}

// The spectrum that a record of an SD file carries loses a value that is no number as that of a spectrum file does,
// and the list and the import tell of it in the same words.
TEST_F(Exchange, AnSdRecordReadWithoutAValueIsToldOf) {
    // The first record has an RT that is no number and the second has none, so the second shows
    // that the warning is not given to every record.
    const std::string records = std::string(methanol) + "> <RT>\nabc\n\n> <MASS SPECTRAL PEAKS>\n31 999\n\n$$$$\n" +
                                std::string(methanol) + "> <MASS SPECTRAL PEAKS>\n31 999\n\n$$$$\n";
    dialogs.Expect([](QDialog& dialog) {
        const QAbstractItemModel& model = *dialog.findChild<QTreeView*>()->model();
        // The decoration is the warning sign beside the name; only the first row may have one.
        EXPECT_FALSE(model.index(0, 1).data(Qt::DecorationRole).isNull());
        EXPECT_TRUE(model.index(1, 1).data(Qt::DecorationRole).isNull());
        QTextDocument tip;
        tip.setHtml(model.index(0, 1).data(Qt::ToolTipRole).toString());
        EXPECT_EQ(tip.toPlainText(),
                  "Methanol\nTaken without its retention time, which is kept in its comment: \"RT=abc\" is not a "
                  "number.");
        Click(dialog, "Import All");
    });
    ASSERT_EQ(ImportSpectraFile(bench, File("timed.sdf", records), {.structureFile = true}), 2);
    EXPECT_EQ(messages.texts, QStringList{"Warning: \"Methanol\" is taken without its retention time, which is kept "
                                          "in its comment: \"RT=abc\" is not a number."});
    // The value is not lost: the comment keeps it with its key.
    EXPECT_EQ(Row(0)->comment, "RT=abc");
}

// An entry may give a key many times over: the list tells of a few of the values and then counts the rest, where the
// note below the preview grew a line for each and squeezed the spectrum out.
TEST_F(Exchange, TheListTellsOfAFewOfManyValuesThatAnEntryIsReadWithout) {
    // Eight values, t0 to t7, none of them a number. The same eight go into an SD record and an
    // MGF entry, since both kinds have to tell of them alike.
    std::string times;
    for (int i = 0; i < 8; ++i)
        times += "> <RT>\nt" + std::to_string(i) + "\n\n";
    const std::string record = std::string(methanol) + times + "> <MASS SPECTRAL PEAKS>\n31 999\n\n$$$$\n";
    std::string keys;
    for (int i = 0; i < 8; ++i)
        keys += "RTINSECONDS=t" + std::to_string(i) + "\n";
    const std::string entry = "BEGIN IONS\nTITLE=Methanol\nPEPMASS=33.03\n" + keys + "31 999\nEND IONS\n";
    for (const auto& [name, text, structures] :
         {std::tuple("timed.sdf", record, true), std::tuple("timed.mgf", entry, false)}) {
        SCOPED_TRACE(name);
        dialogs.Expect([](QDialog& dialog) {
            QTextDocument tip;
            tip.setHtml(dialog.findChild<QTreeView*>()->model()->index(0, 1).data(Qt::ToolTipRole).toString());
            const QStringList lines = tip.toPlainText().split('\n');
            ASSERT_EQ(lines.size(), 7) << tip.toPlainText().toStdString();
            EXPECT_THAT(lines[5].toStdString(), testing::HasSubstr("=t4\" is not a number."));
            EXPECT_EQ(lines[6], "3 more values cannot be read; they are kept in its comment.");
            Click(dialog, "Cancel");
        });
        // The dialog was cancelled, so no spectrum comes in.
        EXPECT_EQ(ImportSpectraFile(bench, File(name, text), {.structureFile = structures}), 0);
    }
}

// A text file holds the structure as SMILES, which has no place for a drawing's abbreviations such as COOH.
TEST_F(Exchange, AnAbbreviatedGroupGoesIntoATextExportAtomByAtom) {
    // Atoms 1 and 8 are drawn as "*", and the two "A" entries at the end give them the labels NO2
    // and COOH. The other six atoms are the ring.
    constexpr std::string_view nitrobenzoicAcid =
        "Nitrobenzoic acid\n\n\n  8  8  0  0  0  0  0  0  0  0999 V2000\n"
        "   -1.3000    1.5000    0.0000 *   0  0\n   -1.3000    0.7500    0.0000 C   0  0\n"
        "   -0.6500    0.3750    0.0000 C   0  0\n   -0.6500   -0.3750    0.0000 C   0  0\n"
        "   -1.3000   -0.7500    0.0000 C   0  0\n   -1.9500   -0.3750    0.0000 C   0  0\n"
        "   -1.9500    0.3750    0.0000 C   0  0\n   -2.6000    0.7500    0.0000 *   0  0\n"
        "  1  2  1  0\n  2  7  1  0\n  2  3  2  0\n  3  4  1  0\n  4  5  2  0\n  5  6  1  0\n  6  7  2  0\n"
        "  7  8  1  0\nA    1\nNO2\nA    8\nCOOH\nM  END\n$$$$\n";
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "Import All"); });
    ASSERT_EQ(ImportSpectraFile(bench, File("drawn.sdf", nitrobenzoicAcid), {.structureFile = true}), 1);
    // The labels have to be counted as atoms: C6H4 for the ring, NO2 and COOH make C7H5NO4.
    EXPECT_EQ(Row(0)->formula, "C7H5NO4");

    const std::string exported = Export("out.msp", Rows());
    // The SMILES spells out both groups, with the charges of the nitro group, and the line ends in
    // CR LF.
    EXPECT_THAT(exported, testing::HasSubstr("SMILES: O=C(O)c1ccccc1[N+](=O)[O-]\r\n"));
    ASSERT_EQ(ImportSpectraFile(bench, PathOf("out.msp"), {.withoutDialog = true, .mode = SpecListMode::Overwrite}), 1);
    const CSpectrum read = Row(0);
    ASSERT_TRUE(read->HasStructure());
    // The formula is worked out from the structure read back, not taken from the formula field, so
    // it proves that the SMILES carried the whole molecule.
    EXPECT_EQ(FormulaFromMolecule(read->molecule).formula, "C7H5NO4");
}

// As mklibrary takes it: the peaks of a record are worth keeping when its connection table is malformed.
TEST_F(Exchange, AnSdRecordWhoseStructureCannotBeReadKeepsItsSpectrum) {
    const std::string table(methanol.substr(methanol.find('\n') + 3));
    // Drops the line of the oxygen atom but leaves the counts as they were. The reader still
    // expects two atoms and takes the bond line for the second.
    const std::string broken = table.substr(0, table.find("    1.5000")) + table.substr(table.find("  1  2"));
    const auto record = [](const std::string& name, const std::string& structure, int mz) {
        return name + "\n\n\n" + structure + Sprintf("> <MASS SPECTRAL PEAKS>\n%d 999\n\n$$$$\n", mz).toStdString();
    };
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "Import All"); });
    EXPECT_EQ(ImportSpectraFile(bench,
                                File("broken.sdf", record("First", table, 31) + record("Second", broken, 32) +
                                                       record("Third", table, 33)),
                                {.structureFile = true}),
              3);
    EXPECT_EQ(Names(), "First Second Third");
    // Only the structure is lost. The peak at 32 must be there, and the record after it must be
    // read from its right place.
    EXPECT_FALSE(Row(1)->HasStructure());
    ASSERT_EQ(Row(1)->peaks.size(), 1);
    EXPECT_EQ(Row(1)->peaks[0].mz, 32);
    EXPECT_TRUE(Row(2)->HasStructure());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0],
              "Second: taken without its structure. Its structure, in the record from line 13, cannot "
              "be read: invalid MOL structure: Atom line too short: '  1  2  1  0' on line 6.");
}

// Peaks that cannot be read leave the structure of their record, and the user is told why they are missing.
// The item of the peaks is found under any spelling that the reader takes, such as with underscores.
TEST_F(Exchange, AnSdRecordWhosePeaksCannotBeReadComesInAsItsStructure) {
    // Both peaks have intensity 0, so no spectrum can be made of them although the lines
    // themselves are well formed.
    const std::string peaks = "31 0\n32 0\n\n$$$$\n";
    std::string underscored(methanol);
    // Another title for the second record, so the message shows which of the two it speaks of.
    underscored.replace(0, std::string_view("Methanol").size(), "Methyl alcohol");
    const std::string file =
        std::string(methanol) + "> <MASS SPECTRAL PEAKS>\n" + peaks + underscored + "> <MASS_SPECTRAL_PEAKS>\n" + peaks;
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "Import All"); });
    EXPECT_EQ(ImportSpectraFile(bench, File("flat.sdf", file), {.structureFile = true}), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(Row(row)->HasStructure());
        EXPECT_FALSE(Row(row)->HasPeaks());
    }
    // Both records are reported in one message, a line for each.
    EXPECT_EQ(messages.texts,
              QStringList("Methanol: its peaks cannot be read (every peak has intensity 0); it comes in as its "
                          "structure alone.\nMethyl alcohol: its peaks cannot be read (every peak has intensity 0); "
                          "it comes in as its structure alone."));
}

// Another program hands over its spectra as a file, which may be an SD file that the export wrote.
TEST_F(Exchange, AnSdFileHandedOverAsSpectraBringsEveryRecordWithItsStructure) {
    engine.Settings().search.automaticSearch = true;
    const std::string table(methanol.substr(methanol.find('\n') + 3));
    const auto record = [&table](const std::string& name, int mz) {
        return name + "\n\n\n" + table + Sprintf("> <MASS SPECTRAL PEAKS>\n%d 999\n\n$$$$\n", mz).toStdString();
    };
    // The caller does not say that this is a structure file and wants no dialog. The import still
    // has to take the structures along with the peaks.
    EXPECT_EQ(ImportSpectraFile(bench, File("handed.sdf", record("First", 31) + record("Second", 32)),
                                {.withoutDialog = true}),
              2);
    EXPECT_EQ(Names(), "First Second");
    for (const int row : {0, 1}) {
        EXPECT_TRUE(Row(row)->HasStructure()) << row;
        ASSERT_EQ(Row(row)->peaks.size(), 1) << row;
        // The masses 31 and 32 follow the order of the file, so each record must have kept its own
        // peaks.
        EXPECT_EQ(Row(row)->peaks[0].mz, 31 + row);
    }
    // Rows that also have a structure go to the automatic search all the same.
    EXPECT_EQ(bench.importSearched, Rows());
    EXPECT_EQ(bench.importSearchKind, SearchKind::Spectrum) << "the caller waits for the results of a spectrum search";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

TEST_F(Exchange, TheClipboardGivesSpectraAndStructures) {
    QGuiApplication::clipboard()->setText(FromUtf8(threeSpectra));
    ASSERT_TRUE(CanInsertClipboardSpectra());
    InsertClipboardSpectra(bench);
    // Row 2 is C, the one with accurate peaks, whose peaks are compared after the structure is
    // attached.
    CSpectrum spectrum = Row(2);
    // The clipboard still holds the text of the spectra, which is no structure, so nothing may be
    // attached.
    EXPECT_FALSE(AttachClipboardStructure(bench, spectrum));

    QGuiApplication::clipboard()->setText(FromUtf8(methanol));
    EXPECT_FALSE(CanInsertClipboardSpectra());
    // OK without typing accepts the name that the dialog offers, "Clipboard #1".
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "OK"); });
    InsertClipboardStructure(bench);
    EXPECT_EQ(Names(), "Clipboard #1 A B C");
    EXPECT_EQ(Row(0)->formula, "CH4O");

    // The call changes `spectrum`, whose locator afterwards leads to the stored version with the
    // structure. That is why it is read again below instead of the row.
    ASSERT_TRUE(AttachClipboardStructure(bench, spectrum));
    const CSpectrum held = ReadSpectrum(engine, spectrum->locator).value();
    EXPECT_TRUE(held->HasStructure());
    EXPECT_EQ(held->name, "C");
    // The structure inserted above pushed C from row 2 to row 3, so the peaks are compared with
    // that row.
    EXPECT_EQ(held->annotatedPeaks, Row(3)->annotatedPeaks);

    // The user chose no file, so none is named.
    EXPECT_EQ(messages.texts, QStringList());
    QGuiApplication::clipboard()->setText("Dear colleague,");
    InsertClipboardSpectra(bench);
    EXPECT_EQ(messages.texts, QStringList("Error: what the clipboard holds cannot be read as spectra.\n"
                                          "It holds no spectra."));
    // The refused text adds no row: the structure and the three spectra remain.
    EXPECT_EQ(bench.SpecList()->GetCount(), 4);
}

// A spectrum keeps 800 integer peaks, and at most 20000 accurate ones: the rest of a longer list is told, not lost
// without a word.
TEST_F(Exchange, PeaksBeyondTheRoomOfASpectrumAreToldWithTheirNumbers) {
    // No precursor, so this entry becomes a spectrum of integer peaks, where the limit is 800. The
    // intensities vary between 1 and 997, so that there are strongest ones to choose.
    std::string text = "Name: EI\nNum Peaks: 3000\n";
    for (int mz = 1; mz <= 3000; ++mz)
        text += std::to_string(mz) + ' ' + std::to_string(mz % 997 + 1) + '\n';
    // The precursor makes this an accurate spectrum with the larger limit. Steps of 0.001 from
    // 100.001 to 125.000 give 25000 different m/z values.
    text += "\nName: MS2\nPrecursorMZ: 999\nNum Peaks: 25000\n";
    for (int i = 1; i <= 25000; ++i)
        text += fmt::format("{:.3f} 5\n", 100 + i / 1000.0);
    QGuiApplication::clipboard()->setText(FromUtf8(text));
    InsertClipboardSpectra(bench);
    // The messages must add up: 3000 - 800 = 2200 and 25000 - 20000 = 5000.
    EXPECT_THAT(messages.texts.join('\n').toStdString(),
                testing::AllOf(testing::HasSubstr("\"EI\" has 3000 peaks, more than a spectrum can keep: the 800 "
                                                  "strongest are kept, and 2200 are left out."),
                               testing::HasSubstr("\"MS2\" has 25000 peaks, more than a spectrum can keep: the 20000 "
                                                  "strongest are kept, and 5000 are left out.")));
    EXPECT_EQ(Row(0)->peaks.size(), 800u);
    EXPECT_EQ(Row(1)->annotatedPeaks.size(), 20000u);
}

// The commands ask what the clipboard holds at each key press, and text of another program crosses over each time it
// is read: it is read once for each change.
TEST_F(Exchange, WhatTheClipboardHoldsIsReadOnceForEachChange) {
    // Stands in for another program's data and counts how often its contents are fetched.
    struct CountedReads : QMimeData {
        QVariant retrieveData(const QString& format, QMetaType type) const override {
            ++*reads;
            return QMimeData::retrieveData(format, type);
        }
        // Shared rather than a plain number, because the clipboard owns the data object and may
        // delete it, while the test still reads the count.
        std::shared_ptr<int> reads = std::make_shared<int>(0);
    };
    auto* data = new CountedReads;
    // Copied before the object is handed to the clipboard, so the count does not depend on how
    // long the object lives.
    const std::shared_ptr<int> reads = data->reads;
    data->setText(FromUtf8(threeSpectra));
    QGuiApplication::clipboard()->setMimeData(data);
    // A hundred questions in all, two in each turn, as the commands would ask them at key presses.
    for (int key = 0; key < 50; ++key) {
        EXPECT_TRUE(CanInsertClipboardSpectra());
        EXPECT_FALSE(IsMDLClipboardAvailable());
    }
    // At most two fetches for the hundred questions, so the answer is remembered between them.
    EXPECT_LE(*reads, 2);

    // New text must bring a new answer. An answer kept from before would still offer spectra here,
    // and the blank text after it shows the same for a structure.
    QGuiApplication::clipboard()->setText(FromUtf8(methanol));
    EXPECT_FALSE(CanInsertClipboardSpectra());
    EXPECT_TRUE(IsMDLClipboardAvailable());
    QGuiApplication::clipboard()->setText(" \n");
    EXPECT_FALSE(CanInsertClipboardSpectra());
    EXPECT_FALSE(IsMDLClipboardAvailable());
}

// Blank text holds nothing to insert, and text that holds no spectra is told as what the clipboard holds: the user
// chose no file, so the one in the work folder that it passed through is not named.
TEST_F(Exchange, ClipboardTextWithoutSpectraIsRefusedAsTheClipboards) {
    // An empty text and one of white space alone are both nothing to insert.
    for (const char* blank : {"", " \n\t\r\n"}) {
        QGuiApplication::clipboard()->setText(blank);
        EXPECT_FALSE(CanInsertClipboardSpectra()) << '"' << blank << '"';
    }
    // Three texts that are not blank but hold no spectra, each with a reason of its own. The
    // second has its length given because it contains a zero byte, at which a plain C string would
    // end.
    for (const auto& [text, reason] :
         {std::pair{std::string("ENTRY       C00001      Compound\nATOM        1\n            1   O6a O    0 0\n///\n"),
                    "It is a KCF file, which holds structures and no spectra."},
          {std::string("\x01\x7f\0\x02\x03\n", 6),
           "It is no spectrum file: it holds binary data, or text in UTF-16 without a byte order mark."},
          {std::string("<?xml version=\"1.0\"?>\n<mzML>\n</mzML>\n"),
           "It is an instrument run, whose scans are analysed as a whole rather than imported as spectra. Export the "
           "spectra to import as MGF, mzXML or mzData."}}) {
        messages.texts.clear();
        // Passes the length as well, so the zero byte does not cut the text on its way to the
        // clipboard.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), std::ssize(text)));
        // The command is offered for these texts; that they hold no spectra comes out when they
        // are read.
        ASSERT_TRUE(CanInsertClipboardSpectra()) << reason;
        InsertClipboardSpectra(bench);
        EXPECT_EQ(messages.texts,
                  QStringList("Error: what the clipboard holds cannot be read as spectra.\n" + QString(reason)));
    }
    EXPECT_EQ(bench.SpecList()->GetCount(), 0);
}

// What the clipboard holds passes through a file in the work folder, so a full disk stops it there; the user is told
// why, rather than left with the path alone.
TEST_F(Exchange, TheClipboardOnAFullDiskIsToldWithTheReason) {
    // Each command has a temporary file of its own, whose name the message has to give.
    for (const auto& [text, insert, file] : {std::tuple{methanol, &InsertClipboardStructure, "clipboard.mol"},
                                             {threeSpectra, &InsertClipboardSpectra, "Clipboard.mspec"}}) {
        QGuiApplication::clipboard()->setText(FromUtf8(text));
        messages.texts.clear();
        {
            // Leaves room for 16 bytes, fewer than either text needs. The limit ends with this
            // block, before the results are checked.
            const test::FullDisk full(16);
            insert(bench);
        }
        ASSERT_EQ(messages.texts.size(), 1) << file;
        const QString message = messages.texts[0];
        SCOPED_TRACE(message.toStdString());
        EXPECT_TRUE(message.contains("cannot write into temporary file: " + engine.WorkFolder() + file));
        // The reason expected is the system's own text for EFBIG, the error of a write beyond a
        // size limit.
        EXPECT_TRUE(message.contains(FromUtf8(std::generic_category().message(EFBIG))));
    }
    EXPECT_EQ(Names(), "");
}

TEST_F(Exchange, AStructureIsNamedOnlyInLettersThatItsLibraryCanHold) {
    QGuiApplication::clipboard()->setText(FromUtf8(methanol));
    dialogs.Expect([this](QDialog& dialog) {
        // Each turn must be refused with the dialog left open: letters that cannot be stored in
        // the name, the same letters in the comment, and an empty name.
        for (const auto& [name, comment] : {std::pair{u"Methanol \u7532\u9187", u"From a bottle"},
                                            {u"Methanol", u"\u7532\u9187"},
                                            {u"", u"From a bottle"}}) {
            Enter(dialog, "Name", QString::fromUtf16(name));
            Enter(dialog, "Comment", QString::fromUtf16(comment));
            Click(dialog, "OK");
            EXPECT_TRUE(dialog.isVisible()) << QString::fromUtf16(name).toStdString();
        }
        // The spectrum editor's message, which names the letters refused.
        const QString refused = QString::fromUtf16(u"Unsupported charactrer(s).\n\u7532, \u9187");
        // The name and the comment give the same message, because both have the same two letters
        // that are refused.
        EXPECT_EQ(messages.texts.value(0), refused);
        EXPECT_EQ(messages.texts.value(1), refused);
        // A Greek letter is accepted, unlike the letters above, and ends the dialog.
        Enter(dialog, "Name", QString::fromUtf16(u"\u03b1-Methanol"));
        Click(dialog, "OK");
    });
    InsertClipboardStructure(bench);
    // The alpha is stored in another spelling, so the name has to be decoded before it is
    // compared.
    EXPECT_EQ(DecodeGreekLetters(Row(0)->name), QString::fromUtf16(u"\u03b1-Methanol"));
}

TEST_F(Exchange, AttachingAStructureKeepsAccuratePeaksThatHaveNoPrecursor) {
    bench.Options().spectrumImport.ms1AccurateMass = 2;
    ImportText("Name: HiRes\nNum Peaks: 1\n31.0178 999\n");
    QGuiApplication::clipboard()->setText(FromUtf8(methanol));
    CSpectrum spectrum = Row(0);
    ASSERT_TRUE(AttachClipboardStructure(bench, spectrum));
    ASSERT_EQ(spectrum->annotatedPeaks.size(), 1);
    // The m/z must still be the text of the file. An attach that took the spectrum for one of
    // integer peaks would have made it 31.
    EXPECT_EQ(spectrum->annotatedPeaks[0].mz, "31.0178");
}

TEST_F(Exchange, ExportOverwritesAppendsOrLeavesAlone) {
    ImportText(threeSpectra);
    // The file does not exist yet, so no question comes. What it then holds is the start for the
    // three answers below.
    const std::string exported = Export("out.txt", Rows());
    EXPECT_EQ(ImportAll(exported).at(2)->annotatedPeaks, Row(2)->annotatedPeaks);
    EXPECT_EQ(ImportAll(exported).at(0)->synonyms, QStringList{"First"});
    // The order matters, since each export meets the file that the last one left. Answer 2 keeps
    // the 3 spectra, 1 adds one to make 4, and 0 replaces them with 1.
    for (const auto& [answer, count] : {std::pair{2, 3}, {1, 4}, {0, 1}}) {
        messages.answers = {answer};
        EXPECT_EQ(ImportAll(Export("out.txt", {Rows()[1]})).size(), count);
    }

    // With the option off, the synonym of A, which the first export had, must be missing.
    bench.Options().spectrumExport.synonyms = false;
    EXPECT_TRUE(ImportAll(Export("bare.msp", Rows())).at(0)->synonyms.isEmpty());
    EXPECT_TRUE(Export("out.jdx", Rows()).starts_with("##TITLE"));
    // The last export was JCAMP-DX, and its filter is kept in the options.
    EXPECT_EQ(bench.Options().spectrumExport.filter, 2);
}

// Records of a text file are parted by an empty line, as the export writes them and as some readers need them.
TEST_F(Exchange, SpectraAppendedToATextFileFollowAnEmptyLine) {
    ImportText(threeSpectra);
    // The old file may end in no line break, in one of either kind, or in an empty line. Only what
    // is missing is added: CR LF twice, once, or not at all, while the old line break stays as it
    // was.
    const struct {
        const char* old;
        const char* joined;
    } cases[] = {
        {"41 999", "41 999\r\n\r\nName: B"},
        {"41 999\n", "41 999\n\r\nName: B"},
        {"41 999\r\n", "41 999\r\n\r\nName: B"},
        {"41 999\r\n\r\n", "41 999\r\n\r\nName: B"},
    };
    for (const auto& [old, joined] : cases) {
        // The file is written anew for each case, because the append has changed it.
        folder.Write("old.msp", "Name: Old\r\nNum Peaks: 1\r\n" + std::string(old));
        messages.answers = {1};
        const std::string appended = Export("old.msp", {Rows()[1]});
        EXPECT_THAT(appended, testing::HasSubstr(joined)) << testing::PrintToString(old);
        EXPECT_EQ(ImportAll(appended).size(), 2);
    }
}

// The import reads a file that begins with a UTF-16 mark as UTF-16 throughout, so what is added to one must be too.
TEST_F(Exchange, SpectraAddedToAUtf16FileAreReadBack) {
    ImportText(threeSpectra);
    // Both byte orders, since appended text in the wrong one would be unreadable even in a file
    // that has its mark.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        File("wide.msp", QByteArray(encoder(QString("Name: Ältere\nNum Peaks: 1\n41 999\n"))).toStdString());
        messages.answers = {1};
        const std::vector<CSpectrum> read = ImportAll(Export("wide.msp", Rows()));
        // The old spectrum and the three added ones. The name with the umlaut shows that the old
        // part is whole, and "C" at the end shows that the added part was read in the same
        // encoding.
        ASSERT_EQ(read.size(), 4) << encoding;
        EXPECT_EQ(read[0]->name, "Ältere");
        EXPECT_EQ(read[3]->name, "C");
    }
}

// A file is written in the format that the import reads a file of its name as.
TEST_F(Exchange, AnExportIsReadBackByItsName) {
    ImportText(threeSpectra);
    for (const char* name : {"out.dx", "out.JCAMP"})
        EXPECT_TRUE(Export(name, Rows()).starts_with("##TITLE")) << name;
    const SpectrumLocator structure = Read("mainlib", 1)->locator;
    // The short extension .sd must give an SD file too. The import below then finds both the
    // structure and the peaks in it.
    Export("out.sd", {structure});
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "Import All"); });
    EXPECT_EQ(ImportSpectraFile(bench, PathOf("out.sd"), {.structureFile = true, .mode = SpecListMode::Overwrite}), 1);
    EXPECT_TRUE(Row(0)->HasStructure());
    EXPECT_TRUE(Row(0)->HasPeaks());

    messages.texts.clear();
    // Queued before the name that Export adds, so out.mgf is offered first. It is refused, no such
    // file is made, and the command asks again and gets out.msp.
    dialogs.ExpectFile(PathOf("out.mgf"));
    EXPECT_EQ(Export("out.msp", Rows()).substr(0, 5), "Name:");
    EXPECT_FALSE(fs::exists(folder.Path() / "out.mgf"));
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts[0].contains("out.mgf would be read back as MGF")) << messages.texts[0].toStdString();
}

TEST_F(Exchange, ExportOfStructuresReportsWhatHasNone) {
    ImportText(threeSpectra);
    // A spectrum without a structure and two with one, so two records must be written and one
    // reported.
    const SharedState::Locators mixed{Rows()[0], Read("mainlib", 1)->locator, Read("mainlib", 2)->locator};
    const QString sdf = FromUtf8(Export("out.sdf", mixed));
    EXPECT_EQ(sdf.count("$$$$"), 2);
    EXPECT_EQ(messages.texts.value(0), "Exported 2 of 3 selected: 1 without a structure.");

    const QString mol = FromUtf8(Export("out.mol", mixed));
    EXPECT_EQ(messages.texts.value(1), "Only first structure will be exported");
    // A MOL file holds one structure and no "$$$$", unlike an SD file.
    EXPECT_EQ(mol.count("M  END"), 1);
    EXPECT_FALSE(mol.contains("$$$$"));

    // The user agrees to overwrite, but none of the three rows has a structure. The old file must
    // not be emptied for that.
    messages.answers = {0};
    EXPECT_EQ(FromUtf8(Export("out.sdf", Rows())), sdf) << "nothing to write leaves the old file";
}

// A No to going on without a name too long to be read leaves that spectrum out, at the user's word: it is not one that
// could not be read.
TEST_F(Exchange, ASpectrumThatTheUserChoosesNotToExportIsNotCountedAsUnreadable) {
    // The name of 600 characters makes the export ask whether to go on with it. The second
    // spectrum shows that refusing the first does not end the export.
    folder.Build("long", engine::LibraryKind::User,
                 "Name: " + std::string(600, 'x') +
                     "\nID: 1\nNum Peaks: 1\n41 999\n\n"
                     "Name: Short\nID: 2\nNum Peaks: 1\n43 999\n");
    // The library was built on disk beside the running engine, which does not know it until its
    // list is updated.
    engine.UpdateLibraryList();
    const std::string text = Export("out.msp", {Read("long", 1)->locator, Read("long", 2)->locator});
    EXPECT_THAT(text, testing::AllOf(testing::HasSubstr("Name: Short"), testing::Not(testing::HasSubstr("xxx"))));
    // The question is the only message. A report about a spectrum that could not be read would be
    // a second one.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].endsWith("Continue?")) << messages.texts[0].toStdString();
}

TEST_F(Exchange, AnSdExportWritesAStoredStructureTooLargeToBeShown) {
    ASSERT_TRUE(CreateLibrary(engine, "own"));
    // A chain of 140 carbons has 139 bonds, more than the 127 that a drawing holds, so it is shown
    // without a structure.
    ImportText("Name: Long chain\nSMILES: " + std::string(140, 'C') + "\nNum Peaks: 1\n57 999\n");
    // Takes the import's message out of the record, so that the check after the export sees that
    // export's messages alone.
    EXPECT_EQ(std::exchange(messages.texts, {}).size(), 1) << "the import says that it is shown without a structure";
    CSpectrum spectrum = Row(0);
    // Storing the spectrum changes its locator to the library's record, which is what the export
    // below reads.
    ASSERT_TRUE(AddSpectrumToLibrary(engine, spectrum, "own"));
    const QString sdf = FromUtf8(Export("long.sdf", {spectrum->locator}));
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_TRUE(sdf.startsWith("Long chain")) << sdf.left(100).toStdString();
    EXPECT_EQ(sdf.count("$$$$"), 1);
}

// The import tells of a SMILES too large to be drawn, which would otherwise leave the structure blank without a word;
// a long text of few bonds, or one that cannot be read, is not such.
TEST_F(Exchange, AnImportTellsOfASmilesWithMoreBondsThanADrawingHolds) {
    // Five SMILES around the limit of 127 bonds. 128 atoms in a chain have 127 and just fit, and
    // 129 have 128. The ring has 128 atoms, whose closing bond makes 128. The bracketed one is 200
    // characters long but has 40 atoms and 39 bonds.
    const struct {
        const char* name;
        std::string smiles;
    } entries[] = {
        {"Most", std::string(128, 'C')},
        {"Chain", std::string(129, 'C')},
        {"Ring", "C1" + std::string(126, 'C') + "C1"},
        {"Bracketed",
         [] {
             std::string text;
             for (int atom = 0; atom < 40; ++atom)
                 text += "[CH2]";
             return text;
         }()},
        {"Unreadable", std::string(130, '(')},
    };
    std::string text;
    for (const auto& [name, smiles] : entries)
        text += Sprintf("Name: %s\nSMILES: %s\nNum Peaks: 1\n57 999\n\n", name, smiles.c_str()).toStdString();
    // A structure too large or unreadable does not cost the spectrum: all five come in.
    EXPECT_EQ(ImportText(text), 5);
    // Only the chain and the ring are named, in one message with a line for each.
    EXPECT_EQ(messages.texts,
              QStringList("Warning: \"Chain\" is shown without its structure: its SMILES gives 128 bonds, and a "
                          "drawing holds at most 127.\nWarning: \"Ring\" is shown without its structure: its SMILES "
                          "gives 128 bonds, and a drawing holds at most 127."));
    EXPECT_EQ(messages.icons, std::vector{MessageIcon::Information});
}

TEST_F(Exchange, ASpectrumFileIsSaidToLackAGlycansStructure) {
    // A glycan of two sugar nodes and the link between them. It is a structure, but not one that a
    // SMILES or a formula line is written from.
    const QString glycan =
        File("one.kcf", "ENTRY G1 Glycan\nNODE 2\n 1 Glc 0 0\n 2 Gal -8 0\nEDGE 1\n 1 2:b1 1:4\n///\n");
    for (const QString& path : {glycan, File("one.mol", methanol)}) {
        dialogs.Expect([](QDialog& dialog) { Click(dialog, "OK"); });
        ASSERT_EQ(ImportSpectraFile(bench, path,
                                    {.structureFile = true, .withoutDialog = true, .mode = SpecListMode::Prepend}),
                  1);
    }
    // An SD file takes the glycan as well as the methanol, so nothing is reported.
    Export("out.sdf", Rows());
    EXPECT_EQ(messages.texts, QStringList());
    for (const char* name : {"out.msp", "out.jdx"}) {
        Export(name, Rows());
        // Takes the messages out at each turn, so the second format has to give its own report.
        EXPECT_TRUE(std::exchange(messages.texts, {}).join(' ').contains("glycan structures: 1 left out")) << name;
    }
}

TEST_F(Exchange, AnImportWarnsOnceOfCommentsTooLongForTheSession) {
    // Builds an entry whose comment has exactly the given length.
    const auto entry = [](std::size_t length) {
        return "Name: A\nComments: " + std::string(length, 'c') + "\nNum Peaks: 1\n18 999\n\n";
    };
    // The three lie at the limit, one above it and far above it. 4096 characters still fit, so the
    // message counts 2.
    EXPECT_EQ(ImportText(entry(4096) + entry(4097) + entry(9000)), 3);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("with a longer one: 2."));
    // The warning does not mean that the comment was cut: the session still gives all 9000
    // characters.
    EXPECT_EQ(Row(2)->comment.size(), 9000);
}

TEST_F(Exchange, PartsCutShortAreToldOfInOneMessageForTheWholeFile) {
    // Seven entries, each with 400 long synonyms, more than a spectrum keeps whole.
    std::string text;
    for (int entry = 1; entry <= 7; ++entry) {
        text += Sprintf("Name: S%d\n", entry).toStdString();
        for (int synonym = 0; synonym < 400; ++synonym)
            text += "Synon: one of the many names of a compound " + std::to_string(synonym) + '\n';
        text += "Num Peaks: 1\n18 999\n\n";
    }
    EXPECT_EQ(ImportText(text + std::string(threeSpectra)), 10);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(
        messages.texts[0].startsWith("Warning: these parts of \"S1\" are too long to be kept whole: fields and "
                                     "synonyms.\n"));
    // Five entries are named and the other two are counted, which keeps the one message short
    // however many entries the file has.
    EXPECT_TRUE(messages.texts[0].endsWith("\n... and 2 more."));
    EXPECT_EQ(messages.icons[0], MessageIcon::Information);
}

TEST_F(Exchange, CharactersThatTheCodePageLacksAreToldOf) {
    // The first name has a sign that code page 1252 lacks. The second has a beta, which that page
    // lacks too, but Greek letters can be kept in another spelling.
    EXPECT_EQ(ImportText("Name: Adenine \xE2\x89\xA5 98 %\nNum Peaks: 1\n135 999\n\n"
                         "Name: \xCE\xB2-Alanine\nNum Peaks: 1\n30 999\n"),
              2);
    // Only the first entry is named, with the "?" that now stands in its name.
    EXPECT_EQ(messages.texts,
              QStringList{"Warning: \"Adenine ? 98 %\" has characters that code page 1252 lacks, each kept as \"?\"."});
    EXPECT_EQ(messages.icons, std::vector{MessageIcon::Information});
}

// The spectrum is worth more than a formula that cannot be read, whose text the comment keeps; a dash is no formula.
TEST_F(Exchange, AnEntryWhoseFormulaCannotBeReadComesInWithoutItAndIsToldOf) {
    // An isotope in a form the reader refuses, a dash for no formula, and a formula with a stray
    // letter. Each entry still brings its peak.
    EXPECT_EQ(ImportText("Name: Labelled\nFormula: ^13CC5H6\nNum Peaks: 1\n79 999\n\n"
                         "Name: Unknown\nFormula: -\nNum Peaks: 1\n41 999\n\n"
                         "Name: Accented\nFormula: C6H6\u00E9\nNum Peaks: 1\n78 999\n"),
              3);
    EXPECT_EQ(messages.texts, QStringList{"Warning: \"Labelled\" is taken without its formula, which is kept in its "
                                          "comment: the formula ^13CC5H6 cannot be read.\n"
                                          "Warning: \"Accented\" is taken without its formula, which is kept in its "
                                          "comment: the formula C6H6\u00E9 cannot be read."});
    EXPECT_EQ(messages.icons, std::vector{MessageIcon::Information});
    EXPECT_EQ(std::tuple(Row(0)->formula, Row(0)->comment), std::tuple(QString(), QString("Formula=^13CC5H6")));
    // The dash leaves both fields empty: nothing was lost, so there is nothing to keep or to tell.
    EXPECT_EQ(std::tuple(Row(1)->formula, Row(1)->comment), std::tuple(QString(), QString()));
    EXPECT_EQ(Row(2)->comment, "Formula=C6H6\u00E9");
}

// A retention time or a charge that is no number comes in as the comment's text, and the list, the preview and the
// import say so, where once the time became 0 and the charge stood in its field without a word.
TEST_F(Exchange, AnEntryReadWithoutSomeOfItsValuesIsToldOfWhereverItIsShown) {
    // One line for each value. The tool tip shows it below the name, and the note beside the
    // preview shows it alone, so both checks use this text.
    const QString lost =
        "Taken without its charge, which is kept in its comment: \"CHARGE=x\" is not a number.\n"
        "Taken without its retention time, which is kept in its comment: \"RTINSECONDS=abc\" is not a number.";
    dialogs.ExpectFile(File("lost.mgf",
                            "BEGIN IONS\nTITLE=good\nPEPMASS=301.1\nRTINSECONDS=90\n100 999\nEND IONS\n"
                            "BEGIN IONS\nTITLE=lost\nPEPMASS=301.1\nCHARGE=x\nRTINSECONDS=abc\n100 999\nEND IONS\n"));
    dialogs.Expect([&lost](QDialog& dialog) {
        const auto& list = *dialog.findChild<QTreeView*>();
        const QAbstractItemModel& model = *list.model();
        EXPECT_TRUE(model.index(0, 1).data(Qt::DecorationRole).isNull());
        EXPECT_FALSE(model.index(1, 1).data(Qt::DecorationRole).isNull()) << "a warning sign beside the name";
        QTextDocument tip;
        tip.setHtml(model.index(1, 1).data(Qt::ToolTipRole).toString());
        EXPECT_EQ(tip.toPlainText(), "lost\n" + lost);
        // Collects the notes that the dialog would show now. Hidden labels are passed over, since
        // a label may keep its old text while it is not shown.
        const auto shownLoss = [&dialog] {
            QStringList texts;
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                if (label->isVisibleTo(&dialog) && label->text().startsWith("Taken without"))
                    texts << label->text();
            }
            return texts;
        };
        // The entry with losses comes first and the good one second, so the note must also go away
        // when the selection moves on.
        for (const int row : {1, 0}) {
            list.selectionModel()->select(model.index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            EXPECT_EQ(shownLoss(), row == 1 ? QStringList{lost} : QStringList()) << row;
        }
        Click(dialog, "Import All");
    });
    OnFileImport(bench);
    EXPECT_EQ(
        messages.texts,
        QStringList{"Warning: \"lost\" is taken without its charge, which is kept in its comment: \"CHARGE=x\" is "
                    "not a number.\nWarning: \"lost\" is taken without its retention time, which is kept in its "
                    "comment: \"RTINSECONDS=abc\" is not a number."});
    // Both values stand in the comment with the keys of the file, while the good entry gets no
    // comment.
    EXPECT_EQ(Row(1)->comment, "CHARGE=x RTINSECONDS=abc");
    EXPECT_EQ(Row(0)->comment, "");
}

TEST_F(Exchange, AFullDiskOrCancelLeavesTheOldFileWhole) {
    ImportText(threeSpectra);
    // Spectra that have structures, which the SD and MOL exports need in order to write anything.
    const SharedState::Locators structures{Read("mainlib", 1)->locator, Read("mainlib", 2)->locator};
    const QString tooLarge = FromUtf8(std::generic_category().message(EFBIG));
    // Each case writes beyond its room. 60 bytes hold the old text but not the export, so the
    // failure comes in the middle of the new text; 2 are fewer than the three bytes of "old"
    // itself.
    const struct {
        const char* file;
        SharedState::Locators spectra;
        /// To replace the file or to add to it.
        int answer;
        rlim_t room;
        /// Beside the file's path.
        QString reason;
    } cases[] = {
        {"out.msp", Rows(), 0, 60, tooLarge},     {"out.msp", Rows(), 1, 2, tooLarge},
        {"out.jdx", Rows(), 0, 60, tooLarge},     {"out.sdf", structures, 0, 60, tooLarge},
        {"out.sdf", structures, 1, 60, tooLarge}, {"out.mol", structures, 0, 60, tooLarge},
    };
    for (const auto& [name, spectra, answer, room, reason] : cases) {
        SCOPED_TRACE(name);
        // Puts the old file back, so each case starts from a file that exists and has to be asked
        // about.
        File(name, "old");
        messages.answers = {answer};
        messages.texts.clear();
        {
            // The limit holds during the export alone and is lifted before the folder and the
            // messages are looked at.
            const test::FullDisk full(room);
            EXPECT_EQ(Export(name, spectra), "old");
        }
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_TRUE(messages.texts.last().contains(PathOf(name))) << messages.texts.last().toStdString();
        EXPECT_TRUE(messages.texts.last().contains(reason)) << messages.texts.last().toStdString();
        // The unfinished new file must be removed as well, not only kept from replacing the old
        // one.
        EXPECT_EQ(std::ranges::count_if(fs::directory_iterator(folder.Path()),
                                        [](const auto& entry) { return entry.path().extension() == ".tmp"; }),
                  0);
    }

    File("out.msp", "old");

    messages.answers = {1};
    // The same spectrum 200 times gives the export enough steps to be cancelled in the middle of
    // an append.
    progress.checksBeforeCancel = 50;
    EXPECT_EQ(Export("out.msp", SharedState::Locators(200, Rows()[0])), "old");
}

TEST_F(Exchange, EveryFileOfOtherProgramsReachesTheSpecListWhole) {
    SKIP_WITHOUT_REAL_DATA();
    // What each file holds, as entries and as peaks over all entries. The sum catches peaks lost
    // or doubled in a file whose number of entries is still right.
    const struct {
        const char* file;
        int entries;
        /// Of all entries together.
        std::size_t peaks;
    } spectrumFiles[] = {
        {"DTAFile_test.dta", 1, 25},
        {"F001257.mgf", 10, 230},
        {"ISAS_MS1.jdx", 1, 26},
        {"ISAS_MS2.jdx", 1, 346},
        {"ISAS_MS3.jdx", 3, 70},
        {"MoNA-export-GC-MS-first10.msp", 10, 494},
        {"RECETOX_Exposome_pesticides_HR_MS_20220323.msp", 170, 3148},
        {"compressed.mzXML", 4, 14},
        {"golm.msp", 3, 287},
        {"massbank_five_spectra.msp", 5, 41},
        {"multi.pkl", 3, 995},
        {"pesticides.mgf", 76, 4721},
        {"recetox_gc-ei_ms_20201028.msp", 133, 7415},
        {"riken_style_five_spectra.msp", 5, 41},
        {"testdata.mzXML", 5, 1403},
        {"tiny.mzData", 3, 1356},
        {"tiny2.0.mzXML", 2, 1356},
    };
    // Without this a spectrum that has no precursor has its peaks merged to nominal m/z.
    bench.Options().spectrumImport.ms1AccurateMass = 2;
    for (const auto& [file, entries, peaks] : spectrumFiles) {
        const QString path = FromPath(test::RealData("import") / file);
        EXPECT_EQ(ImportSpectraFile(bench, path, {.withoutDialog = true, .mode = SpecListMode::Overwrite}), entries)
            << file;
        // Counts the peaks as text, so integer and accurate spectra can be added up in the same
        // way.
        std::size_t found = 0;
        for (int row = 0; row < bench.SpecList()->GetCount(); ++row)
            found += Row(row)->GetTextPeaks().size();
        EXPECT_EQ(bench.SpecList()->GetCount(), entries) << file;
        EXPECT_EQ(found, peaks) << file;
    }
    // None of these files may cause a warning, so a new message for files in common use would show
    // here.
    EXPECT_EQ(messages.texts, QStringList());

    const struct {
        const char* file;
        int entries;
        const char* firstFormula;
        const char* firstName;
    } structureFiles[] = {
        {"alanine.mol", 1, "C3H7NO2", "alanine"}, {"alias.mol", 1, "C7H5NO4", "Nitrobenzoic acid"},
        {"compound.kcf", 1, "C6H7NO2", "NoName"}, {"glycan.kcf", 1, "C24H40N2O39S6", "G00609"},
        {"filterset.sdf", 10, "C5H11NO2", "56"},
    };
    bench.SpecList().Clear();
    for (const auto& [file, entries, firstFormula, firstName] : structureFiles) {
        const bool single = QString(file).endsWith(".mol");
        // A MOL file asks for the name of its one structure; the other files open the list to
        // choose from.
        dialogs.Expect([single](QDialog& dialog) { Click(dialog, single ? "OK" : "Import All"); });
        const QString path = FromPath(test::RealData("import") / file);
        EXPECT_EQ(ImportSpectraFile(bench, path, {.structureFile = true, .mode = SpecListMode::Prepend}), entries)
            << file;
        // Each file is put in front of the earlier ones, so its entries are rows 0 to entries - 1.
        EXPECT_TRUE(Row(0)->HasStructure()) << file;
        EXPECT_TRUE(Row(entries - 1)->HasStructure()) << file;
        EXPECT_EQ(Row(0)->formula, firstFormula) << file;
        // The file names the structure that has no name of its own.
        EXPECT_EQ(Row(0)->name, firstName) << file;
    }
    // 1 + 1 + 1 + 1 + 10 structures, none of them replaced by a later file.
    EXPECT_EQ(bench.SpecList()->GetCount(), 14);
    EXPECT_EQ(messages.texts, QStringList());
}

/// Who makes a user library of a file: mklibrary, or the Librarian's import and Add to Library.
enum class Maker { Mklibrary, Librarian };

struct RoundTripCase {
    const char* file;
    Maker maker;
    int spectra;
    /// The export's name, whose extension chooses its kind.
    const char* exported;
};

// Adds what a comparison of whole libraries needs: Make builds one from a file, Records reads it
// back, and Differences says in which fields two records disagree.
struct LibraryRoundTrip : Exchange {
    // Leaves a user library of the given name that the engine can read at once. The Librarian's
    // road also replaces the rows of the Spec List, so a test must not count on older rows
    // afterwards.
    void Make(const QString& library, const fs::path& file, Maker maker) {
        if (maker == Maker::Mklibrary) {
            const fs::path files[] = {file};
            engine::BuildLibrary(folder.Path() / library.toStdString(), engine::LibraryKind::User, files);
            engine.UpdateLibraryList();
            return;
        }
        const bool structures = formats::IsStructureFile(file);
        // A MOL file's one structure is named, the structures of other files are chosen.
        if (structures)
            dialogs.Expect([single = HasExtension(file, ".mol")](QDialog& dialog) {
                Click(dialog, single ? "OK" : "Import All");
            });
        // Overwrite makes the list hold this file's spectra alone, which matters because all rows
        // are stored below. An import that was cancelled has no number and counts as 0 here.
        ASSERT_GT(ImportSpectraFile(
                      bench, FromPath(file),
                      {.structureFile = structures, .withoutDialog = !structures, .mode = SpecListMode::Overwrite})
                      .value_or(0),
                  0);
        // Captures the name by reference, which is good because the dialog runs within the call of
        // OnAddToLibrary below.
        dialogs.Expect([&library](QDialog& dialog) {
            Enter(dialog, "Name", library);
            Click(dialog, "OK");
        });
        // The numbers of all rows from 0, so that the whole list is stored.
        std::vector<int> rows(bench.SpecList()->GetCount());
        std::iota(rows.begin(), rows.end(), 0);
        OnAddToLibrary(bench, rows);
    }

    /// The names of the fields in which two records differ.
    static QStringList Differences(const CSpectrumData& a, const CSpectrumData& b) {
        // Names instead of a plain yes or no, so that a failure among hundreds of records says at
        // once what was lost.
        QStringList fields;
        const auto compare = [&fields](const char* name, const auto& one, const auto& other) {
            if (!(one == other))
                fields += name;
        };
        compare("name", a.name, b.name);
        compare("synonyms", a.synonyms, b.synonyms);
        compare("formula", a.formula, b.formula);
        compare("nominal mass", a.nominalMass, b.nominalMass);
        compare("exact mass", a.exactMass, b.exactMass);
        compare("CAS", a.casNumber, b.casNumber);
        compare("registry", a.registryNumber, b.registryNumber);
        compare("ID", a.idNumber, b.idNumber);
        compare("contributor", a.contributor, b.contributor);
        compare("comment", a.comment, b.comment);
        compare("tagged fields", a.taggedFields, b.taggedFields);
        compare("experimental fields", a.experimentalFields, b.experimentalFields);
        compare("retention indexes", a.retentionIndexes, b.retentionIndexes);
        compare("precursor", a.precursorMz, b.precursorMz);
        compare("polarity", a.polarity, b.polarity);
        compare("peaks", a.peaks, b.peaks);
        compare("accurate peaks", a.annotatedPeaks, b.annotatedPeaks);
        compare("structure", a.molecule, b.molecule);
        // The comparison of the whole record also covers fields that are not named above, so one
        // added later cannot be overlooked.
        if (fields.isEmpty() && !(a == b))
            fields += "another field";
        return fields;
    }

    /// Its spectra in the order of their numbers, without what says where they are.
    std::vector<CSpectrum> Records(const QString& library) const {
        std::vector<CSpectrum> records;
        // Takes the numbers to run from 1 without gaps, as in a library just built; a missing
        // number would throw here.
        for (int id = 1; id <= CountLibrarySpectra(engine.Libraries(), library); ++id) {
            CSpectrum spectrum =
                ReadSpectrum(engine, FindSpectrumById(engine.Libraries(), library, id).value()).value();
            // The locators name the library and the place in it, which differ between two
            // libraries even when the spectra are equal.
            spectrum.MakeUnique().locator = spectrum.MakeUnique().structureLocator = {};
            records.push_back(std::move(spectrum));
        }
        return records;
    }
};

// A text, JCAMP-DX or SD export keeps every record.
using ReferenceExport = test::LibrarianSession;

// A reference library gives its spectra out with their first texts alone, and the report says how many lost some.
// Such a library is listed when the program starts.
TEST_F(ReferenceExport, AnExportSaysHowManyReferenceSpectraWentWithoutSomeOfTheirTexts) {
    // A SMILES and twelve synonyms make thirteen texts, more than the ten that go out from a
    // reference library.
    std::string many = "Name: Many\nID: 1\nSMILES: CCO\n";
    for (int synonym = 1; synonym <= 12; ++synonym)
        many += "Synon: S" + std::to_string(synonym) + "\n";
    many += "Num Peaks: 1\n41 999\n\n";
    folder.Build("refs", engine::LibraryKind::Replicates, many + "Name: Few\nID: 2\nSynon: F1\nNum Peaks: 1\n43 999\n");
    // The same record in a user library, to show that the limit depends on the kind of library and
    // not on the record.
    folder.Build("own", engine::LibraryKind::User, many);
    Restart();
    const SharedState::Locators spectra{Locate("refs", 1), Locate("refs", 2), Locate("own", 1)};
    // Reading the reference library gives all twelve synonyms, so what is missing in the file was
    // left out by the export.
    ASSERT_EQ(Read("refs", 1)->synonyms.size(), 12);

    const QString cut =
        "A spectrum of a reference library is exported with its first 10 fields and synonyms only: 1 of "
        "those exported had more, which the file leaves out.";
    const struct {
        const char* name;
        QString report;
        std::vector<qsizetype> synonyms;
    } cases[] = {
        // Beside its SMILES, the first of the ten; a user's spectrum goes whole.
        {"out.msp", cut, {9, 1, 12}},
        {"out.sdf", "Exported 2 of 3 selected: 1 without a structure.\n" + cut, {9, 12}},
    };
    // In the text file "Many" keeps 10 - 1 = 9 synonyms, "Few" its single one and the user's copy
    // all 12. The SD file lacks "Few", which has no structure, so two numbers remain and the
    // report begins with that.
    for (const auto& [name, report, synonyms] : cases) {
        SCOPED_TRACE(name);
        const QString path = FromPath(folder.Path() / name);
        dialogs.ExpectFile(path);
        ExportSpectra(*bench, spectra);
        EXPECT_EQ(TakeMessages(), QStringList(report));
        // Reads the file back and also checks how many records were written.
        ASSERT_EQ(ImportSpectraFile(*bench, path, {.withoutDialog = true, .mode = SpecListMode::Overwrite}),
                  std::ssize(synonyms));
        for (int row = 0; row < std::ssize(synonyms); ++row)
            EXPECT_EQ(Row(row)->synonyms.size(), synonyms[row]) << row;
    }
}

TEST_F(LibraryRoundTrip, AnExportKeepsEveryRecordOfTheLibrary) {
    SKIP_WITHOUT_REAL_DATA();
    // The file, how its first library is made, the number of its spectra, and the export that is
    // to carry them. The extension of the export decides the format.
    const RoundTripCase cases[] = {
        {"import/RECETOX_Exposome_pesticides_HR_MS_20220323.msp", Maker::Librarian, 170, "out.msp"},
        {"import/MoNA-export-GC-MS-first10.msp", Maker::Mklibrary, 10, "out.msp"},
        {"import/ISAS_MS3.jdx", Maker::Librarian, 3, "out.msp"},
        {"import/F001257.mgf", Maker::Mklibrary, 10, "out.msp"},
        {"import/RECETOX_Exposome_pesticides_HR_MS_20220323.msp", Maker::Mklibrary, 170, "out.jdx"},
        {"import/pesticides.mgf", Maker::Librarian, 76, "out.jdx"},
        {"import/ISAS_MS2.jdx", Maker::Mklibrary, 1, "out.jdx"},
        {"import/filterset.sdf", Maker::Librarian, 10, "out.sdf"},
        {"import/recetox_gc-ei_ms_20201028.msp", Maker::Librarian, 133, "out.sdf"},
        // Every other file of other programs, in one form or the other.
        {"import/DTAFile_test.dta", Maker::Librarian, 1, "out.jdx"},
        {"import/multi.pkl", Maker::Librarian, 3, "out.msp"},
        {"import/testdata.mzXML", Maker::Librarian, 5, "out.jdx"},
        {"import/compressed.mzXML", Maker::Librarian, 4, "out.msp"},
        {"import/tiny2.0.mzXML", Maker::Librarian, 2, "out.jdx"},
        {"import/tiny.mzData", Maker::Librarian, 3, "out.msp"},
        {"import/golm.msp", Maker::Librarian, 3, "out.jdx"},
        {"import/massbank_five_spectra.msp", Maker::Librarian, 5, "out.msp"},
        {"import/riken_style_five_spectra.msp", Maker::Librarian, 5, "out.jdx"},
        {"import/ISAS_MS1.jdx", Maker::Librarian, 1, "out.msp"},
        {"import/alanine.mol", Maker::Librarian, 1, "out.sdf"},
        {"import/alias.mol", Maker::Librarian, 1, "out.sdf"},
        {"import/compound.kcf", Maker::Librarian, 1, "out.sdf"},
        {"import/glycan.kcf", Maker::Librarian, 1, "out.sdf"},
    };
    // Each file becomes a library, which is exported whole and imported into another.
    for (const auto& [file, maker, spectra, exported] : cases) {
        // The counter makes new names for each case, since the libraries of the earlier cases
        // still exist.
        const QString first = Sprintf("first %d", ++imports), second = Sprintf("second %d", imports);
        Make(first, test::RealData(file), maker);
        std::vector<SpectrumLocator> locators;
        for (int id = 1; id <= spectra; ++id)
            locators.push_back(FindSpectrumById(engine.Libraries(), first, id).value());
        // Several cases use the same export name. A file left from an earlier case would bring the
        // question whether to overwrite it, for which no answer is set.
        std::filesystem::remove(folder.Path() / exported);
        Export(exported, locators);
        // The second library is always made by the Librarian, so its import is tested on each
        // export.
        Make(second, folder.Path() / exported, Maker::Librarian);

        const std::vector<CSpectrum> original = Records(first);
        const std::vector<CSpectrum> read = Records(second);
        // Both numbers are checked before the loop, which would otherwise read past the end of the
        // shorter library.
        ASSERT_EQ(original.size(), spectra) << file << " to " << exported;
        ASSERT_EQ(read.size(), spectra) << file << " to " << exported;
        for (int i = 0; i < spectra; ++i)
            EXPECT_EQ(Differences(*read[i], *original[i]), QStringList())
                << file << " to " << exported << ": " << original[i]->name.toStdString();
    }
}

TEST_F(LibraryRoundTrip, AnEntryWithOnlyASmilesTakesTheFormulaAndMassesOfItsStructureOnEveryRoad) {
    // The entry gives neither formula nor mass, so whatever the records show of them comes from
    // the SMILES.
    const fs::path file = folder.Write("smiles.msp", "Name: Ethanol\nSMILES: CCO\nNum Peaks: 2\n31 999; 45 300\n");
    // Both roads must agree: CCO is C2H6O, with the nominal mass 24 + 6 + 16 = 46 and the exact
    // mass 46.0419.
    for (const auto& [maker, library] : {std::pair{Maker::Mklibrary, "by mklibrary"}, {Maker::Librarian, "imported"}}) {
        Make(library, file, maker);
        const std::vector<CSpectrum> records = Records(library);
        ASSERT_EQ(records.size(), 1) << library;
        EXPECT_EQ(records[0]->formula, "C2H6O") << library;
        EXPECT_EQ(records[0]->nominalMass, 46) << library;
        EXPECT_NEAR(records[0].ExactMass(), 46.04186, 1e-4) << library;
        EXPECT_TRUE(records[0]->HasStructure()) << library;
    }
    // The Spec List shows them as soon as the entry is imported, before it is stored anywhere.
    ASSERT_TRUE(Row(0)->locator.IsHeld());
    // The rows are still those of the last turn of the loop, the Librarian's import. The list's
    // own entry is checked beside the spectrum, because it is what the user sees.
    EXPECT_EQ(bench.SpecList()->GetAt(0).formula, "C2H6O");
    EXPECT_EQ(Row(0)->nominalMass, 46);
}

// An SD record holds the spectrum in its data items, and the drawing as it was: charges, isotopes and coordinates.
TEST_F(LibraryRoundTrip, AnSdExportKeepsTheSpectrumBesideItsStructure) {
    // The oxygen has the charge -1 and the nitrogen +1, given both in the atom lines and in "M
    // CHG"; "M  ISO" makes the carbon a carbon-13. The coordinates are uneven, so that a drawing
    // laid out anew would differ.
    constexpr std::string_view charged =
        "Glycine\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n    0.1234   -1.5000    0.0000 C   0  0\n"
        "    1.5000    0.2500    0.0000 O   0  5\n   -1.2500    0.7500    0.0000 N   0  3\n  1  2  1  0\n"
        "  1  3  1  0\nM  CHG  2   2  -1   3   1\nM  ISO  1   1  13\nM  END\n";
    ASSERT_TRUE(CreateLibrary(engine, "first"));
    // Fills many kinds of field at once, among them three retention indexes, a quoted word in the
    // comment and peaks with annotations, since each has its own way through the data items of the
    // record.
    ImportText(
        "Name: Glycine\nSynon: Aminoacetic acid\nFormula: C2H5NO2\nMW: 75\nExactMass: 75.03203\n"
        "CAS#: 56-40-6\nPrecursorMZ: 76.0393\nPrecursor_type: [M+H]+\nIon_mode: P\nCollision_energy: 35 eV\n"
        "Instrument: Orbitrap\nInstrument_type: LC-ESI-QFT\nInChIKey: DHMQDGOQFOQNFH-UHFFFAOYSA-N\n"
        "Retention_index: s=1234/5/6 p=2000\nComments: from \"stock\" lot=7\n"
        "Num Peaks: 3\n30.0338 999 \"CH4N+\"\n48.0444 120.5\n76.0393 40 \"p\"\n");
    CSpectrum spectrum = Row(0);
    // The text above brought no structure, so the drawing is attached from the clipboard before
    // the spectrum is stored.
    QGuiApplication::clipboard()->setText(FromUtf8(charged));
    ASSERT_TRUE(AttachClipboardStructure(bench, spectrum));
    ASSERT_TRUE(AddSpectrumToLibrary(engine, spectrum, "first"));

    const SpectrumLocator first = FindSpectrumById(engine.Libraries(), "first", 1).value();
    Export("out.sdf", {first});
    Make("second", folder.Path() / "out.sdf", Maker::Librarian);
    const std::vector<CSpectrum> read = Records("second");
    ASSERT_EQ(read.size(), 1);
    // Compares the fields, the peaks and the molecule of the two library records.
    EXPECT_EQ(Differences(*read[0], *Records("first")[0]), QStringList());
    // Writes both structures as MOL files and compares the texts, which would show a changed
    // coordinate, charge or isotope.
    EXPECT_EQ(Export("second.mol", {FindSpectrumById(engine.Libraries(), "second", 1).value()}),
              Export("first.mol", {first}));
}

TEST_F(Exchange, ClosingTheStructureWindowClearsItsOption) {
    // The window keeps a reference to this flag and clears it when it is closed, so the flag is
    // declared first and outlives it.
    bool shown = true;
    CDlgDravoStruct window(nullptr, shown);
    const CSpectrum spectrum = Read("mainlib", 1);
    window.Update(&spectrum);
    test::Screenshot(window, "structure_window");
    window.close();
    // An update that arrives after the window was closed must not open it again.
    window.Update(nullptr);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace zarnms
