/*
 * Runs the searches by ID, registry number, CAS number, formula, mass and sequence through their
 * dialogs against a started engine, and checks the hit list, window title, messages, settings and
 * history that result. A test queues its dialog handlers first and then triggers a command,
 * because the command runs its dialogs to their end before it returns. A dialog that opens from
 * inside another has its handler queued by then too. What the user would be told gathers in the
 * shared message list, which tests that loop over cases empty between rounds. Tests of what lasts
 * from one run to the next open the document again in a second workbench on the same engine.
 */
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <system_error>

#include "search/hits/hit_list_pane.h"
#include "search/other/other_search_document.h"
#include "shell/commands/search_command_ids.h"
#include "shell/workbench.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct OtherSearchWindow : testing::Test, test::StartedEngine {
    // Gives the names in the order of the document's rows, so that a test with ElementsAre checks
    // the sorting along with the hits.
    QStringList HitNames() const {
        QStringList names;
        for (int row = 0; row < document.Hits().RowCount(); ++row)
            names += document.Hits().GetCellText(row, HitColumn::Name);
        return names;
    }

    // Takes the first combo box of the dialog as its entry field. The click is handled before this
    // returns, so a caller can tell a refused text from an accepted one by whether the dialog is
    // still visible.
    static void SearchFor(QDialog& dialog, const QString& text) {
        dialog.findChild<QComboBox*>()->setEditText(text);
        test::Click(dialog, "Search");
    }

    // The order of these members matters: the workbench needs the engine, which the base class has
    // built by then, the document needs the workbench, and the frame reference needs the document.
    test::TestWorkbench bench{engine};
    CSeekerETC_Doc& document = bench.Open<CSeekerETC_Doc>();
    CSeekerETC_Frame& frame = document.Frame();
    test::DialogDriver driver;
};

TEST_F(OtherSearchWindow, TheIdDialogRefusesLettersAndComesBackUntilThereAreHits) {
    test::Screenshot(frame, "other_empty");
    driver.Expect([](QDialog& dialog) {
        test::Screenshot(dialog, "id_dialog");
        // The word is refused within the open dialog. The number 500 is well formed and closes it,
        // but finds nothing, so the command opens the dialog again and the second handler answers
        // that one.
        SearchFor(dialog, "one");
        EXPECT_TRUE(dialog.isVisible());
        SearchFor(dialog, "500");
    });
    driver.Expect([](QDialog& dialog) {
        // A text that found nothing is still put at the top of the entry's list, ready to be
        // corrected.
        EXPECT_EQ(dialog.findChild<QComboBox*>()->itemText(0), "500");
        test::Enter(dialog, "Library", "userlib");
        SearchFor(dialog, "1-2");
    });
    bench.Trigger(cmd::searchId);
    // Only the first message is examined, as the search for 500 may add its own after it.
    EXPECT_THAT(messages.texts.front().toStdString(), HasSubstr("invalid ID number specified one."));
    EXPECT_THAT(HitNames(), ElementsAre("Acetone", "Anisole"));
    EXPECT_TRUE(frame.windowTitle().endsWith(", 2 spectra"));
    EXPECT_EQ(frame.SelectedSearchMode(), SearchKind::Id);
    EXPECT_EQ(engine.Settings().other.id, "1-2");
}

// The list would otherwise be a hit short without a word, and look whole; nor may the search fail for want of the
// damaged hit's name.
TEST_F(OtherSearchWindow, AHitWhoseRecordIsDamagedIsToldOfOnce) {
    // Record 2 is the second of the two that the range 1-2 asks for. The damage must be done
    // before the search reads the library.
    folder.DamageRecord("userlib", 2);
    // A single handler is enough: with one readable hit left the search counts as successful, and
    // the dialog does not come back.
    driver.Expect([](QDialog& dialog) {
        test::Enter(dialog, "Library", "userlib");
        SearchFor(dialog, "1-2");
    });
    bench.Trigger(cmd::searchId);
    EXPECT_THAT(HitNames(), ElementsAre("Acetone"));
    EXPECT_THAT(messages.texts, ElementsAre("Error: 1 hit could not be read, and is left out of its list:\n"
                                            "spectrum 2 of library userlib is damaged"));
}

TEST_F(OtherSearchWindow, TheNumbersOfAHitListOfThousandsAreNotCutShort) {
    constexpr int count = 1200;
    std::string text;
    // The second peak runs through 1 to 900 (ID 1 gives 2, ID 899 gives 900, ID 900 gives 1), so
    // it stays below the 999 of the first peak.
    for (int id = 1; id <= count; ++id)
        text +=
            fmt::format("Name: Compound {}\nFormula: C7H8\nMW: 92\nNum Peaks: 2\n91 999; 92 {};\n\n", id, id % 900 + 1);
    folder.Build("many", engine::LibraryKind::User, text);
    // The new library has to be in the engine's list before the dialog can be asked for it by
    // name.
    engine.UpdateLibraryList();
    driver.Expect([&](QDialog& dialog) {
        test::Enter(dialog, "Library", "many");
        SearchFor(dialog, fmt::format("1-{}", count).c_str());
    });
    bench.Trigger(cmd::searchId);
    ASSERT_EQ(document.Hits().RowCount(), count);
    CRowListView& list = frame.HitListPane().Names();
    // Makes sure that column 0 is the one with the row numbers, without which the width check
    // below would prove nothing. The title may be padded, hence the trimming.
    ASSERT_EQ(list.model()->headerData(0, Qt::Horizontal).toString().trimmed(), "#");
    const QModelIndex last = list.model()->index(count - 1, 0);
    EXPECT_EQ(last.data().toString(), QString::number(count));
    // The size hint is the room that the cell's text needs. The last row is measured because its
    // number, 1200, has as many digits as a number in this list can have.
    EXPECT_GE(list.columnWidth(0), list.sizeHintForIndex(last).width());
}

// A broad window, or a formula of many isomers, would otherwise end in "search failed with error code: -305." and
// show none of the hits found, where the searches by nominal mass keep as many as the list holds.
TEST_F(OtherSearchWindow, AFormulaOrExactMassSearchThatFindsMoreThanTheListHoldsKeepsThatMany) {
    std::string text;
    // Ten records more than the 6000 that the list is expected to keep. They share one formula, so
    // both searches match them all.
    for (int id = 1; id <= 6010; ++id)
        text += fmt::format("Name: Isomer {}\nFormula: C7H8\nMW: 92\nNum Peaks: 1\n91 999;\n\n", id);
    folder.Build("isomers", engine::LibraryKind::User, text);
    engine.UpdateLibraryList();
    SearchSettings& settings = engine.Settings();
    settings.other.formula = "C7H8";
    // The exact mass of C7H8 is 7 × 12 + 8 × 1.007825 = 92.0626, so the records lie at the centre
    // of the window, whatever its width.
    settings.exactMass.value = "92.0626";
    settings.exactMass.uncertainty = "10";
    for (const auto& [command, kind] :
         {std::pair(cmd::searchFormula, SearchKind::Formula), std::pair(cmd::searchExactMass, SearchKind::ExactMass)}) {
        // The libraries to search are set for one kind of search at a time, so each round sets
        // them for its own.
        engine.Libraries().SetSearchOrder({"isomers"}, kind);
        messages.texts.clear();
        // The settings above already fill the sheet, and accepting it starts the search.
        driver.Expect([](QDialog& sheet) { sheet.accept(); });
        bench.Trigger(command);
        EXPECT_THAT(messages.texts, ElementsAre("Warning:too many similar spectra. Search may be incomplete..."));
        EXPECT_EQ(document.Hits().RowCount(), 6000) << static_cast<int>(kind);
        // Both rounds end with 6000 rows, so the kind is what shows that the second result has
        // replaced the first.
        EXPECT_EQ(document.Hits().Search().kind, kind);
    }
}

// The engine takes 511 characters, and failed a longer text with its code alone.
TEST_F(OtherSearchWindow, ANumberDialogRefusesATextLongerThanTheEngineTakes) {
    QString numbers = "1";
    // Each step adds two characters to the first one, giving 1, 3, 5 and so on. At 511 the loop
    // runs once more and ends with 513, just over the limit.
    while (numbers.size() <= 511)
        numbers += ",1";
    // The CAS case names a file instead of numbers: 3 + 520 = 523 characters, which shows that the
    // limit holds for the text as typed, not for what a file contains.
    const std::pair<Command, QString> cases[] = {
        {cmd::searchId, numbers},
        {cmd::searchRegistryNumber, numbers},
        {cmd::searchCas, "f=/" + QString(520, 'a')},
    };
    for (const auto& [command, text] : cases) {
        messages.texts.clear();
        driver.Expect([&text](QDialog& dialog) {
            SearchFor(dialog, text);
            // The dialog stays open so that the text can be shortened. It must then be rejected,
            // or the command would not end.
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
        });
        bench.Trigger(command);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_THAT(messages.texts.front().toStdString(), HasSubstr("longer than 511 characters."));
    }
}

TEST_F(OtherSearchWindow, TheCasDialogAsksAboutACheckDigitAndTakesAFile) {
    // Both numbers have correct check digits. For 108-95-2 the digits before the last, weighted
    // from the right, give 5×1 + 9×2 + 8×3 + 0×4 + 1×5 = 52, which ends in 2.
    const QString file = FromPath(folder.Write("numbers.txt", "108-95-2\n110-54-3\n"));
    driver.Expect([&](QDialog& dialog) {
        test::Screenshot(dialog, "cas_dialog");
        // With 3 in place of 2 as its last digit the number fails that sum, which brings up the
        // question checked below, and the dialog remains.
        SearchFor(dialog, "108-95-3");
        EXPECT_TRUE(dialog.isVisible());
        // Must be queued before the click, since the file chooser opens and is answered while the
        // click is being handled. The chosen file then takes the place of the rejected number in
        // the entry.
        driver.ExpectFile(file);
        test::Click(dialog, "....");
        test::Click(dialog, "Search");
    });
    bench.Trigger(cmd::searchCas);
    EXPECT_THAT(messages.texts, ElementsAre("Invalid CAS registry number.\nWould you like to continue?"));
    EXPECT_THAT(HitNames(), testing::UnorderedElementsAre("Phenol", "Hexane"));
}

TEST_F(OtherSearchWindow, AFormulaWithoutHitsIsForgottenAndTheNextRunShowsTheLastHit) {
    // A reference into the live settings: the test sets the next formula through it, and sees in
    // it what the command has changed.
    QString& formula = engine.Settings().other.formula;
    formula = "C99H2";
    driver.Expect([](QDialog& dialog) { dialog.accept(); });
    driver.Expect([&](QDialog& sheet) {
        EXPECT_EQ(formula, "");
        // The formula comes back to be mended.
        EXPECT_EQ(dynamic_cast<QComboBox&>(test::ControlLabelled(sheet, "Enter Chemical Formula:")).currentText(),
                  "C99H2");
    });
    bench.Trigger(cmd::runOtherSearch);
    EXPECT_THAT(messages.texts, ElementsAre("No hits found."));
    // Without hits the title has neither a search nor a count in it.
    EXPECT_EQ(frame.windowTitle(), "Other Search");

    formula = "C8H10";
    driver.Expect([](QDialog& dialog) { dialog.accept(); });
    bench.Trigger(cmd::searchFormula);
    ASSERT_THAT(HitNames(), ElementsAre("Ethylbenzene", "p-Xylene"));
    // The second hit is chosen because a reopened window that merely fell back on its first row
    // would show Ethylbenzene.
    frame.HitListPane().SelectRow(1);
    test::Screenshot(frame, "other_formula");

    // Stands for the next start of the program. History and settings must both be saved before the
    // document is opened there, as it takes its hits and its selection from them.
    test::TestWorkbench nextRun(engine);
    document.SaveHistory();
    document.SaveSettings(nextRun.UserProfile());
    CSeekerETC_Doc& reopened = nextRun.Open<CSeekerETC_Doc>();
    EXPECT_EQ(reopened.GetActiveSpectrum()->DisplayName(), "p-Xylene");
    EXPECT_EQ(reopened.Frame().windowTitle(), frame.windowTitle());
}

TEST_F(OtherSearchWindow, TheSelectedHitComesBackThoughTheNextRunShowsTheListUnsorted) {
    engine.Settings().other.formula = "C8H10";
    driver.Expect([](QDialog& dialog) { dialog.accept(); });
    bench.Trigger(cmd::searchFormula);
    QHeaderView& header = *frame.HitListPane().Names().header();
    const int nameColumn = header.count() - 1;
    // The first click sorts by name upwards, which is the order the hits already have, and the
    // second turns it round. The signal is emitted directly, so no mouse position is needed.
    emit header.sectionClicked(nameColumn);
    emit header.sectionClicked(nameColumn);
    ASSERT_THAT(HitNames(), ElementsAre("p-Xylene", "Ethylbenzene"));
    // Row 0 of the sorted list is p-Xylene, but in the unsorted list row 0 is Ethylbenzene.
    // Restoring the bare row number would therefore bring back the wrong hit.
    frame.HitListPane().SelectRow(0);

    test::TestWorkbench nextRun(engine);
    document.SaveHistory();
    document.SaveSettings(nextRun.UserProfile());
    CSeekerETC_Doc& reopened = nextRun.Open<CSeekerETC_Doc>();
    EXPECT_EQ(reopened.GetActiveSpectrum()->DisplayName(), "p-Xylene");
}

TEST_F(OtherSearchWindow, ColumnsAndArrangementComeBackFromALayoutWhosePlacementIsIncomplete) {
    Profile& profile = bench.UserProfile();
    // Writes the arrangement, the tabs and the columns but nothing else of the layout. What is
    // there must be taken over even though the rest is absent.
    profile.SetInt(COtherSearchLayout::section, "Layout", 2);
    for (const char* tab : {"List Tab", "Spectrum Tab"})
        profile.SetInt(COtherSearchLayout::section, tab, 1);
    // A changed width and two swapped columns make this state differ from a newly made one, so
    // that defaults cannot pass for restored values.
    ColumnState columns;
    columns.widths[1] = 150;
    std::swap(columns.order[0], columns.order[1]);
    columns.Write(profile, COtherSearchLayout::section, "Column");
    document.ReloadSettings();

    // Saving into an empty profile shows that the values went through the document, as nothing
    // could be left there from the profile it read.
    Profile saved;
    document.SaveSettings(saved);
    COtherSearchLayout next;
    next.Read(saved, ProgramMode::Any);
    EXPECT_EQ(next.arrangement, 2);
    EXPECT_EQ(std::pair(next.listTab, next.spectrumTab), std::pair(1, 1));
    EXPECT_EQ(next.columns, columns);
}

TEST_F(OtherSearchWindow, AnIdListFileThatCannotBeReadIsNamedWithTheReason) {
    const QString missing = FromPath(folder.Path() / "missing.txt");
    // The unreadable file ends the first dialog, and the command then opens it again. The second
    // handler rejects that one to finish.
    driver.Expect([&](QDialog& dialog) { SearchFor(dialog, "f=" + missing); });
    driver.Expect([](QDialog& dialog) { dialog.reject(); });
    bench.Trigger(cmd::searchId);
    // The reason is the system's, in the user's language.
    const std::string reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
    EXPECT_THAT(messages.texts, ElementsAre("Error: cannot open " + missing + ": " + QString::fromStdString(reason)));
}

// A chemist keeps the files of numbers together, and would otherwise be taken back to the home folder each time.
TEST_F(OtherSearchWindow, TheFileChooserOpensAtTheFileOfNumbersGivenLast) {
    const QString file = FromPath(folder.Write("lists/numbers.txt", "1-3\n"));
    const QString lists = QFileInfo(file).absolutePath();
    // The cases differ in where the file name comes from. The first has it in the remembered text,
    // with a capital F. The second remembers a plain number, so the name is found further down in
    // the recent entries, in quotes. The third names a file that does not exist, whose folder is
    // opened with nothing chosen.
    const struct {
        Command command;
        QString remembered;
        QStringList recent;
        QString chosen;
    } cases[] = {
        {cmd::searchRegistryNumber, "F=" + file, {}, file},
        {cmd::searchCas, "50-00-0", {"f=\"" + file + '"', "64-17-5"}, file},
        {cmd::searchId, "f=" + lists + "/gone.txt", {}, ""},
    };
    for (const auto& [command, remembered, recent, chosen] : cases) {
        // All three settings get the same text, so the loop need not know which of them belongs to
        // the command.
        engine.Settings().other.registryNumber = remembered;
        engine.Settings().other.cas = remembered;
        engine.Settings().other.id = remembered;
        std::pair<QString, QString> opened;
        driver.Expect([&, recent = recent](QDialog& dialog) {
            auto* entry = dialog.findChild<QComboBox*>();
            entry->insertItems(0, recent);
            entry->setEditText(remembered);
            // Queued from within the first handler, because the chooser opens during the click
            // below while the number dialog is still being handled.
            driver.Expect([&opened](QDialog& chooser) {
                const auto* files = qobject_cast<QFileDialog*>(&chooser);
                ASSERT_TRUE(files);
                const QString selected = files->selectedFiles().value(0);
                // A selection that is no existing file, such as a folder, counts as none. The null
                // string stored then equals the empty one in the table, since QString compares the
                // two as equal.
                opened = {files->directory().absolutePath(), QFileInfo(selected).isFile() ? selected : QString()};
                chooser.reject();
            });
            test::Click(dialog, "....");
            dialog.reject();
        });
        bench.Trigger(command);
        EXPECT_EQ(opened, std::pair(lists, chosen)) << remembered.toStdString();
    }
}

/// Tells, for each progress window, whether the busy pointer was shown when it opened.
class PointerWatch final : public ProgressSink {
public:
    std::unique_ptr<Progress> Open(const QString& title, int low, int high) override {
        // Qt returns a null pointer here when no override cursor is set. The state is noted before
        // the window itself is opened, and the opening is then left to the recorder.
        busy.push_back(QGuiApplication::overrideCursor() != nullptr);
        return recorder.Open(title, low, high);
    }
    void ShowStatus(const QString&) override {}
    void Repaint() override {}

    std::vector<bool> busy;

private:
    test::ProgressRecorder recorder;
    // Declared last so that it is installed once the list and the recorder exist, and is destroyed
    // before them. Otherwise a progress window could reach members that are not there.
    ScopedProgressSink installed{*this};
};

TEST_F(OtherSearchWindow, TheSequentialSearchLeavesThePointerAloneOverItsProgressWindow) {
    const PointerWatch pointer;
    driver.Expect([](QDialog& dialog) { dialog.accept(); });
    bench.Trigger(cmd::searchSequential);
    // Also proves that exactly one progress window was opened: an empty list would fail as well.
    EXPECT_THAT(pointer.busy, ElementsAre(false));
    EXPECT_GT(document.Hits().RowCount(), 0);
}

TEST_F(OtherSearchWindow, TheEiModeOffersNoPrecursorSearch) {
    frame.SelectSearchMode(SearchKind::Precursor);
    bench.Options().mode = ProgramMode::Ei;
    // The changed option reaches the open windows through this call, upon which the frame fills
    // its box anew and moves from the mode it has lost to the nominal mass search.
    bench.Windows().UpdateAllDocuments(UpdateHint::ProgramMode);
    EXPECT_EQ(frame.SearchModeBox().findText("MS/MS Precursor m/z"), -1);
    EXPECT_EQ(frame.SelectedSearchMode(), SearchKind::NominalMass);
}

// The list would show the mass search while the Search button asked for a precursor, or did nothing at all for a
// library search; the search by registry compound number, which no list offers, runs as the profile names it.
TEST_F(OtherSearchWindow, ASearchThatTheListLeavesOutGivesWayToTheSearchShown) {
    const struct {
        SearchKind saved;
        ProgramMode mode;
        QString title;
    } cases[] = {
        {SearchKind::Precursor, ProgramMode::Ei, "MW (Nominal Mass) Search"},
        {SearchKind::Spectrum, ProgramMode::Any, "MW (Nominal Mass) Search"},
        {SearchKind::Precursor, ProgramMode::Any, "Precursor Search"},
        {SearchKind::RegistryCompound, ProgramMode::Any, "ZARN registry number in Compound Search"},
    };
    for (const auto& [saved, mode, expected] : cases) {
        test::TestWorkbench nextRun(engine);
        document.SaveSettings(nextRun.UserProfile());
        // Has to follow SaveSettings, which writes the document's own search mode to the profile,
        // and to precede Open, which reads it.
        nextRun.UserProfile().SetInt("Other Search", "Search Mode", static_cast<int>(saved));
        nextRun.Options().mode = mode;
        CSeekerETC_Doc& reopened = nextRun.Open<CSeekerETC_Doc>();

        QString shown;
        driver.Expect([&shown](QDialog& dialog) {
            // The title of the dialog tells which search the command really started. Rejecting it
            // leaves nothing searched.
            shown = dialog.windowTitle();
            dialog.reject();
        });
        nextRun.Trigger(cmd::runOtherSearch);
        EXPECT_EQ(shown, expected) << static_cast<int>(saved);
        if (expected.startsWith("MW")) {
            EXPECT_EQ(reopened.Frame().SearchModeBox().currentText(), "MW (Nominal Mass)");
        }
    }
}

// The look-up of a number that another program asked for has no title of its own.
TEST_F(OtherSearchWindow, TheTitleGivesTheSearchAndItsCount) {
    const SpectrumLocator phenol = Read("mainlib", test::phenolId)->locator;
    const SpectrumLocator hexane = Read("mainlib", test::hexaneId)->locator;
    // The cases cover the singular, the plural, and a count of hits in the library that is added
    // when the result carries one.
    const struct {
        CSearchResult result;
        QString title;
    } cases[] = {
        {{.kind = SearchKind::Registry, .hits = {phenol}}, ", 1 spectrum"},
        {{.kind = SearchKind::Id, .title = "ID: 6-7", .hits = {phenol, hexane}}, "ID: 6-7, 2 spectra"},
        {{.kind = SearchKind::Sequential, .title = "Sequential", .inLibraryCount = 9, .hits = {hexane}},
         "Sequential, 1 spectrum,  9 hits found"},
    };
    for (const auto& [result, title] : cases) {
        document.TakeResult(result);
        EXPECT_EQ(frame.windowTitle(), title);
    }
}

TEST_F(OtherSearchWindow, EachSearchIsInTheHistoryOnDiskAtOnce) {
    document.TakeResult({.kind = SearchKind::Id, .title = "ID", .hits = {Read("mainlib", test::phenolId)->locator}});
    // A second history object reads the file from the work folder. Nothing was saved explicitly,
    // so the entry is there only if taking the result wrote it.
    CSearchHistory history;
    history.Load(engine.WorkFolder(), CSearchHistory::otherSearchFile);
    EXPECT_THAT(history.Entries(), ElementsAre(HistoryEntry{document.History().FileNames().front(), "ID"}));
}

TEST_F(OtherSearchWindow, AnUnknownRegistryNumberChangesNothing) {
    document.TakeResult({.kind = SearchKind::Id, .title = "ID", .hits = {Read("mainlib", test::phenolId)->locator}});
    // The window is still brought to the front and the user told, but the earlier hit list stays
    // instead of giving way to an empty one.
    document.SearchByNumber(123456);
    EXPECT_THAT(bench.activated, ElementsAre(WindowId::OtherSearch));
    EXPECT_THAT(messages.texts, ElementsAre("No hits found."));
    EXPECT_THAT(HitNames(), ElementsAre("Phenol"));
}

}  // namespace
}  // namespace zarnms
