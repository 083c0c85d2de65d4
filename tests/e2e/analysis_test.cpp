// Whole analyses, with the real console programs, on small simulated runs.

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "deconv/model/runs/run_files.h"
#include "deconv/ui/panes/chromatogram_view.h"
#include "deconv/ui/panes/filter_bar.h"
#include "deconv/ui/panes/result_list_view.h"
#include "deconv/ui/results_document.h"
#include "display/results/result_tabs.h"
#include "display/results/result_view.h"
#include "e2e/running_app.h"
#include "e2e/solvent_run.h"
#include "e2e/tandem_run.h"
#include "librarian/libraries/library_operations.h"
#include "platform/process_signals.h"
#include "shell/commands/chromatogram_command_ids.h"
#include "shell/commands/file_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/workbench.h"
#include "support/locations.h"
#include "support/run_files.h"
#include "support/simulated_alkanes.h"

namespace zarnms::test {
namespace {

// An upper limit for waits on a real program; each wait ends as soon as its condition holds.
constexpr int patienceMs = 120'000;

/// Toluene and chlorobenzene, measured to 2 ppm.
std::string AccurateSolventRun() {
    // An error of 2 ppm at m/z 91.0542 is about 0.0002, well within the 0.0005 that the test of
    // the accurate run allows.
    const SimulatedRun run{
        .elutions =
            {
                {.peaks = {{51.0229, 65}, {63.0229, 75}, {65.0386, 120}, {89.0386, 40}, {91.0542, 999}, {92.0621, 700}},
                 .apex = 50},
                {.peaks = {{50.0151, 120}, {51.0229, 150}, {77.0386, 500}, {112.0074, 999}, {114.0045, 325}},
                 .apex = 100},
            },
        .mzErrorPpm = 2};
    return ToMzMl(run.Scans());
}

/// Whether a label has been painted with the text, as the screen then shows it.
class PaintedText final : public QObject {
public:
    // Installed on the application, the filter sees the events of every widget, so the label need
    // not be known beforehand. Qt removes the filter when this object goes.
    explicit PaintedText(QString text) : text(std::move(text)) { qApp->installEventFilter(this); }

    bool seen = false;

private:
    bool eventFilter(QObject* object, QEvent* event) override {
        const auto* label = qobject_cast<QLabel*>(object);
        // Once true it stays true, since the text may be gone again by the time the test looks. A
        // label without area is not counted, as its painting shows nothing. Returning false lets
        // each event go on to its receiver.
        seen = seen || (event->type() == QEvent::Paint && label && label->text() == text && !label->size().isEmpty());
        return false;
    }

    QString text;
};

// Drives the chromatogram window as a user would: a test writes a run into the folder, prepares
// the answers to the dialogs, triggers a command and reads the list. Messages shown on the way are
// gathered in `messages`, which most tests compare at the end so that an unexpected one fails
// them.
class Analysis : public RunningApp {
protected:
    // Tests call this again to restart the program. The folder is a member of the fixture and
    // stays, so the new start finds the files and results of the last one.
    void SetUp() override {
        StartIn(ProgramFolder(), folder.Path());
        app->Activate(WindowId::Chromatogram);
        Settle();
    }

    // Looked up at each call and not kept, so that after a restart it gives the window of the new
    // program.
    CDravoDoc& Window() const { return app->Document<CDravoDoc>(); }
    FilterBar& Bar() const { return Window().Frame().Bar(); }

    // One cell for each row now shown, in the order shown, so filters, zoom and sorting all have
    // their effect on it.
    QStringList Listed(ResultColumn column = ResultColumn::Name) const {
        QStringList cells;
        for (int row = 0; row < Window().Frame().List().RowCount(); ++row)
            cells += Window().Table().GetCellText(row, column, Window().GroupView());
        return cells;
    }

    // In the foreground this returns after the run has ended, and the list can be read at once. In
    // the background it returns while the run goes on, and the caller has to wait.
    void AnalyzeEi(const std::filesystem::path& input, const QString& analysis, bool background = false) {
        // The answer is prepared before the command is triggered, because the dialog opens while
        // Trigger is still at work. The values are captured by copy, so the handler does not
        // depend on this call's arguments.
        user.Expect([=](QDialog& dialog) {
            Enter(dialog, "Analysis", analysis);
            Enter(dialog, "Input File", FromPath(input));
            ButtonNamed(dialog, "Run in background").setChecked(background);
            Click(dialog, "OK");
        });
        Trigger(cmd::analyzeEi);
    }

    void AnalyzeSolvents(const QString& analysis = "Analyze NO RI") {
        AnalyzeEi(folder.Write("my runs/solvent mix.cdf", SolventRun()), analysis);
        // The list matches `solvents` only with this score filter, so a test that opens the
        // results by hand has to enter it again.
        Enter(Bar(), "Filter Score", "<700");
    }

    // The name is the last column. Its left edge within the visible part plus its width must not
    // go beyond the header: 500 + 200 fits into a width of 800, 700 + 200 does not.
    bool IsNameInSight() const {
        const QHeaderView& header = *Window().Frame().List().header();
        const int name = header.count() - 1;
        return header.sectionViewportPosition(name) + header.sectionSize(name) <= header.width();
    }

    int FormulaColumnWidth() const {
        const CDravoNamesView& list = Window().Frame().List();
        for (int column = 0; column < list.model()->columnCount(); ++column) {
            if (list.model()->headerData(column, Qt::Horizontal).toString() == "Formula")
                return list.columnWidth(column);
        }
        // No such column gives 0, which fails the comparison in the test.
        return 0;
    }

    QPoint MarkerOf(int row) const {
        // The markers are worked out by painting, so the plot is painted now; after a zoom or a
        // filter the old positions would miss.
        Window().Frame().Chromatogram().repaint();
        return Window().Frame().Chromatogram().Drawing().Markers().at(row).centre.toPoint();
    }

    /// Of an LC-MS/MS run in which caffeine is fragmented, which it gives.
    std::filesystem::path StartHybridRunInBackground() {
        const auto input = folder.Write("my runs/tea.mzML", LcRun(caffeine));
        // The libraries to search are set before the run starts. The dialog then asks for the
        // hybrid stage and for the background.
        app->Engine().Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::MsMsRun);
        user.Expect([&](QDialog& dialog) {
            Enter(dialog, "Input File", FromPath(input));
            Click(dialog, "Hybrid Search (long runtime)");
            Click(dialog, "Run in background");
            Click(dialog, "OK");
        });
        Trigger(cmd::analyzeTandem);
        return input;
    }

    /// Starts the program again, which offers the results of a run that went on after it was closed once the run has
    /// ended, as it offers those of a run in the background; the user opens them.
    void RestartAndOpenTheOfferedResults() {
        // Takes any dialog that was not announced by Expect. It is set before the start because
        // the offer can come during the start or at any time later, depending on when the run
        // ends.
        user.otherwise = [this](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Process result");
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                // Apart from this heading, the labels of the dialog are taken as the names of
                // runs. Gathering them all lets a test notice a run offered twice or a wrong one.
                if (label->text() != "Results are ready for:")
                    offers += label->text();
            }
            Click(dialog, "Open");
        };
        SetUp();
    }

    // The name is noted before Open is clicked, so the offer alone does not yet mean that the
    // results are loaded.
    bool HasOpenedTheOfferedResults() const { return !offers.isEmpty() && Window().LoadedRun(); }

    const QStringList solvents{"Toluene", "Chlorobenzene", "Phenol"};
    /// The result names of the runs offered.
    QStringList offers;
};

// One long session on a single analysis: select by clicking a marker, zoom, undo and redo, sort,
// narrow the list to the selection and search with the selected spectrum. Each step builds on the
// state that the one before it left.
TEST_F(Analysis, AGcMsRunIsIdentifiedBrowsedAndSearched) {
    Screenshot(app->Frame(), "chromatogram-empty");
    const PaintedText task("Running Task");
    AnalyzeSolvents();
    EXPECT_TRUE(task.seen) << "the window shows that it waits for the run, while events wait for the run too";
    ASSERT_EQ(Listed(), solvents) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(Window().Frame().windowTitle(), "solvent mix, EI, nHits=3");
    // A long formula serves as the measure, so that the column is wide enough for more than the
    // short formulas of this run.
    EXPECT_GT(FormulaColumnWidth(), Window().Frame().List().fontMetrics().horizontalAdvance("C21H28Cl2N2O2"));
    EXPECT_EQ(Bar().Task(), "");

    CDravoView& plot = Window().Frame().Chromatogram();
    QTest::mouseClick(&plot, Qt::LeftButton, {}, MarkerOf(1));
    EXPECT_EQ((*Window().GetActiveSpectrum())->name, "Chlorobenzene");
    Screenshot(app->Frame(), "chromatogram-ei");

    // Dragging from just above and left of the second marker to the bottom right corner zooms to a
    // range that leaves out the first compound. The list follows the zoom and drops its first row.
    QTest::mousePress(&plot, Qt::LeftButton, {}, MarkerOf(1) - QPoint(20, 20));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, plot.rect().bottomRight());
    EXPECT_EQ(Listed(), solvents.mid(1));
    Trigger(cmd::undoZoom);
    plot.repaint();
    EXPECT_EQ(Listed(), solvents);
    Trigger(cmd::redoZoom);
    EXPECT_EQ(Listed(), solvents.mid(1));
    // A double click shows the whole run again, whatever the zoom was.
    QTest::mouseDClick(&plot, Qt::LeftButton);
    EXPECT_EQ(Listed(), solvents);

    QHeaderView& header = *Window().Frame().List().header();
    // The header's signal is sent directly to sort by the last column, the name. Alphabetical
    // order puts Chlorobenzene first, so the list must differ from the order of elution.
    emit header.sectionClicked(header.count() - 1);
    EXPECT_NE(Listed(), solvents);
    Trigger(cmd::showSelected);
    // The selection was made by the click on the marker and has survived zooming and sorting.
    EXPECT_EQ(Listed(), QStringList{"Chlorobenzene"});
    EXPECT_TRUE(Window().Frame().windowTitle().endsWith("nSelectedHits=1"));
    Trigger(cmd::showAll);

    // The rows' spectra outlast the dropping of those that nothing refers to.
    app->Engine().HeldSpectra().Purge(app->Windows().CollectUsedListSpectra());
    Window().SetActiveView(&plot);
    Trigger(cmd::searchSelected);
    EXPECT_EQ(ShownName(Pane::Reference), "Chlorobenzene");
    EXPECT_EQ(messages.texts, QStringList());
}

// Goes through a failed calibration, a good one and then an analysis that uses it without being
// told which file to take.
TEST_F(Analysis, ALadderOfAlkanesGivesRetentionIndexes) {
    AnalyzeEi(folder.Write("my runs/damaged.cdf", "no run"), "Generate RI Calibration File");
    EXPECT_EQ(messages.texts, QStringList{"Error processing data\n" + FromPath(folder.Path() / "my runs/damaged.cdf") +
                                          " is not a valid netCDF file"})
        << "the message says why";
    // A failed run must leave no calibration file behind in the settings.
    EXPECT_EQ(Window().Settings().calibrationFile, "");
    // Cleared so that the count below is that of the ladder's message alone.
    messages.texts.clear();

    const SimulatedRun ladder{{Alkane(7, 20), Alkane(8, 60), Alkane(9, 100), Alkane(10, 140), Alkane(11, 180)}};
    AnalyzeEi(folder.Write("my runs/ladder.cdf", ToNetCdf(ladder.Scans())), "Generate RI Calibration File");
    ASSERT_EQ(messages.texts.size(), 1);
    // The calibration file is named after the folder of the run, "my runs", and not after the run
    // itself.
    EXPECT_TRUE(messages.texts[0].endsWith("my runs.CAL\" \r\nCreated")) << messages.texts[0].toStdString();

    AnalyzeSolvents("Analyze w/RI Calibration File");
    ASSERT_EQ(Listed(), solvents);
    // The index goes in a straight line between neighbouring alkanes. C7 at 20 stands for 700 and
    // C8 at 60 for 800, so a peak at 50 has 700 + 100 * 30 / 40 = 775. In the same way 1025
    // belongs to a peak at 150, between C10 at 140 and C11 at 180.
    EXPECT_NEAR(Listed(ResultColumn::Ri)[0].toInt(), 775, 3);
    EXPECT_NEAR(Listed(ResultColumn::Ri)[2].toInt(), 1025, 3);
}

TEST_F(Analysis, AnAccurateMassRunKeepsItsDecimals) {
    user.Expect([&](QDialog& dialog) {
        Enter(dialog, "Analysis", "Analyze NO RI");
        Enter(dialog, "Input File", FromPath(folder.Write("my runs/accurate mix.mzML", AccurateSolventRun())));
        Click(dialog, "OK");
    });
    Trigger(cmd::analyzeEiHiRes);
    Enter(Bar(), "Filter Score", "<600");
    Screenshot(app->Frame(), "chromatogram-accurate");
    // This run has no phenol, so just the first two names are expected.
    ASSERT_EQ(Listed(), solvents.mid(0, 2)) << messages.texts.join('\n').toStdString();
    const auto& peaks = (*Window().GetSpectrum(Pane::Query))->annotatedPeaks;
    ASSERT_FALSE(peaks.empty());
    // The strongest peak of toluene. Were masses rounded to whole numbers anywhere between the
    // file and the pane, it would read 91 and miss the tolerance.
    EXPECT_NEAR(std::ranges::max(peaks, {}, &AnnotatedPeak::IntensityValue).MzValue(), 91.0542, 0.0005);
}

TEST_F(Analysis, APeptideRunListsSequencesAndOutlivesTheRemovalOfLibraries) {
    // The fragments are those of the library entry below, with nearly the same ratios: 2000 to
    // 9990 here, 200 to 999 there. The precursor has charge 2, as the "/2" in the name says.
    const Precursor peptide{
        464.7402, 2, {147.1128, 248.1605, 376.2191, 489.3031, 602.3872}, {2000, 5000, 9990, 7000, 3000}};
    // Two libraries are needed, so that removing the first changes the position of the one that
    // holds the hit.
    folder.Build("libraries/userlib", engine::LibraryKind::User, userLibraryText);
    folder.Build("libraries/zz peptides", engine::LibraryKind::User,
                 "Name: YLYEIAR/2_0\nPrecursorMZ: 464.7402\nNum Peaks: 5\n"
                 "147.1128 200\n248.1605 500\n376.2191 999\n489.3031 700\n602.3872 300\n");
    // The program was already started before the libraries were built, so it is started again with
    // them in place.
    SetUp();
    app->Engine().Libraries().SetSearchOrder({"zz peptides"}, SearchKind::PeptideRun);
    user.Expect([&](QDialog& dialog) {
        Enter(dialog, "Input File", FromPath(folder.Write("my runs/digest.mzML", LcRun(peptide))));
        Click(dialog, "OK");
    });
    Trigger(cmd::analyzePeptide);
    Screenshot(app->Frame(), "chromatogram-peptide");
    ASSERT_EQ(Listed(), QStringList{"YLYEIAR/2_0"}) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(Listed(ResultColumn::Charge), QStringList{"2"});

    // The hit's library moves up when one before it goes.
    RemoveLibrary(*app, "userlib");
    // Focusing the row fetches the hit again, now from the library's new place.
    Window().FocusRow(0);
    EXPECT_EQ((*Window().GetActiveSpectrum())->name, "YLYEIAR/2_0");
    RemoveLibrary(*app, "zz peptides");
    // With its own library gone the hit has no spectrum left to show, while the query comes from
    // the run and stays.
    EXPECT_TRUE((*Window().GetActiveSpectrum())->IsEmpty());
    EXPECT_FALSE((*Window().GetSpectrum(Pane::Query))->IsEmpty());
    Screenshot(app->Frame(), "chromatogram-removed");

    user.Expect([](QDialog& dialog) {
        dynamic_cast<QListWidget&>(ControlLabelled(dialog, "Results")).setCurrentRow(0);
        Click(dialog, "OK");
    });
    Trigger(cmd::reopenPeptideResults);
    // Results opened after the removal list nothing, and the message names the library that is
    // missing.
    EXPECT_EQ(Listed(), QStringList());
    EXPECT_TRUE(messages.texts.join('\n').contains("no longer there: zz peptides."));
}

// Follows one set of results through three restarts: not loaded without being asked, loaded when
// Reload on Startup is set, and not loaded once deleted.
TEST_F(Analysis, ResultsAreReloadedReopenedAndDeleted) {
    AnalyzeSolvents();
    SetUp();
    EXPECT_FALSE(Window().LoadedRun());
    user.Expect([](QDialog& dialog) {
        dynamic_cast<QListWidget&>(ControlLabelled(dialog, "Results")).setCurrentRow(0);
        Screenshot(dialog, "reopen");
        Click(dialog, "OK");
    });
    Trigger(cmd::reopenEiResults);
    Enter(Bar(), "Filter Score", "<700");
    Click(Bar(), "Reload on Startup");
    // Leaving by the command is part of the test: the reload choice and the score filter have to
    // be found again at the next start.
    Trigger(cmd::exit);
    SetUp();
    // No filter is entered after this start, so the list matches only if the filter was kept too.
    EXPECT_EQ(Listed(), solvents);

    user.Expect([](QDialog& dialog) {
        auto& names = dynamic_cast<QListWidget&>(ControlLabelled(dialog, "Results"));
        // Deleting goes by the ticks in the list, not by the current row.
        names.item(0)->setCheckState(Qt::Checked);
        Screenshot(dialog, "delete");
        Click(dialog, "Delete");
        EXPECT_EQ(names.count(), 0);
    });
    Trigger(cmd::deleteEiResults);
    // The window keeps showing what it has loaded, although the stored results are gone, and the
    // input file is left alone.
    EXPECT_EQ(Listed(), solvents);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "my runs/solvent mix.cdf"));
    Trigger(cmd::exit);
    SetUp();
    // Reload on Startup is still set but finds nothing to load. That must pass without a message.
    EXPECT_FALSE(Window().LoadedRun());
    EXPECT_EQ(messages.texts, QStringList());
}

TEST_F(Analysis, AFailedRunIsReportedAndLeavesTheWindowAsItWas) {
    AnalyzeSolvents();
    const auto damaged = folder.Write("damaged.cdf", "no run");
    AnalyzeEi(damaged, "Analyze NO RI");
    // The same damaged file goes once through the foreground and once through the background,
    // which report failure by different ways.
    AnalyzeEi(damaged, "Analyze NO RI", true);
    // The message of the background run comes later, so both are awaited before either is read.
    ASSERT_TRUE(QTest::qWaitFor([this] { return messages.texts.size() == 2; }, patienceMs));
    EXPECT_TRUE(messages.texts[0].startsWith("Error processing data. Error "));
    EXPECT_TRUE(messages.texts[1].startsWith("Error processing of \"damaged\"\n"));
    for (const QString& text : messages.texts)
        EXPECT_TRUE(text.endsWith("damaged.cdf is not a valid netCDF file")) << "the message says why";
    EXPECT_EQ(Bar().Task(), "");
    EXPECT_TRUE(app->Table().IsEnabled(cmd::analyzeEi));
    // The settings must still name the last good run and not "damaged".
    EXPECT_EQ(Window().Settings().runName, "solvent mix");
    EXPECT_EQ(Listed(), solvents);
}

TEST_F(Analysis, AnLcMsMsRunGoesOnInTheBackgroundAndIsAnnounced) {
    const auto input = StartHybridRunInBackground();
    EXPECT_EQ(Bar().Task(), "Running Background Task");
    // While a run goes on in the background, no other analysis can be started.
    EXPECT_FALSE(app->Table().IsEnabled(cmd::analyzeEi));

    // Another window is brought to the front, so that opening the results has to bring the
    // chromatogram back.
    app->Activate(WindowId::Librarian);
    user.Expect([](QDialog& dialog) {
        Screenshot(dialog, "process-result");
        Click(dialog, "Open");
    });
    // A message ends the wait as well, so a failed run is reported at once and not after two
    // minutes.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Window().LoadedRun() || !messages.texts.isEmpty(); }, patienceMs));
    ASSERT_EQ(messages.texts, QStringList());
    EXPECT_EQ(app->ActiveDocument(), &Window());
    EXPECT_EQ(Bar().Task(), "");
    EXPECT_TRUE(Window().Table().HasHybridColumns());
    // Two components were found: caffeine, and one without a hit whose name begins with "NoID_".
    ASSERT_EQ(Listed().size(), 2);
    EXPECT_EQ(Listed()[0], "Caffeine");
    Settle();
    // The hybrid search adds columns, and the name at the far right must still be visible without
    // scrolling.
    EXPECT_TRUE(IsNameInSight());
    Window().FocusRow(1);
    Screenshot(app->Frame(), "chromatogram-tandem");
    // A component without a hit is shown alone, with no scores of 0 to compare.
    const auto* comparison = qobject_cast<CCompareResultView*>(Window().Frame().ComparePane().currentWidget());
    ASSERT_TRUE(comparison);
    EXPECT_EQ(Listed()[1].left(5), "NoID_");
    EXPECT_TRUE(comparison->HasContent());
    EXPECT_EQ(comparison->CaptionText(), "Head to Tail");
    Window().FocusRow(0);
    EXPECT_THAT(comparison->CaptionText().toStdString(), testing::MatchesRegex("Head to Tail MF=[0-9]+ Dot=[0-9]+"));

    Click(Bar(), "OnlyIDs");
    Click(Bar(), "Best Hits");
    // After both clicks the row without a hit is gone, and caffeine is listed with three hits.
    EXPECT_EQ(Listed(), QStringList(3, "Caffeine"));

    // The command needs the input file itself and not just the results, so without the file it
    // must say so.
    std::filesystem::remove(input);
    Trigger(cmd::sendToSorbix);
    EXPECT_EQ(messages.texts, QStringList{"File " + FromPath(input) + " not found"});
}

// The program closed while its run of a measured chromatogram goes on in the background ends at once and lets the
// run go on; the next start, while the run goes on, starts no second run of that name, and once it has ended offers
// its results, with nothing of the run left aside.
TEST_F(Analysis, ARunLeftInTheBackgroundAtTheCloseIsOfferedAtTheNextStart) {
    SKIP_WITHOUT_REAL_DATA();
    const auto input = folder.Path() / "petrol.cdf";
    std::filesystem::copy_file(RealData("runs/petrol.cdf"), input);
    AnalyzeEi(input, "Analyze NO RI", true);
    ASSERT_EQ(Bar().Task(), "Running Background Task") << messages.texts.join('\n').toStdString();
    // The exit comes while the run is still working. It must ask nothing and show no message.
    Trigger(cmd::exit);
    EXPECT_FALSE(app->Frame().isVisible());
    EXPECT_EQ(messages.texts, QStringList());

    RestartAndOpenTheOfferedResults();
    const CompanionPrograms& companions = app->Engine().Companions();
    const auto aside = std::filesystem::path(ToPath(companions.identificationsFolder)) / ".earlier";
    // How far the run has come by now depends on the machine. The second start is tried only while
    // the record of the running process is still there and nothing has been offered; otherwise
    // this part is passed over.
    if (offers.isEmpty() && std::filesystem::exists(aside / "petrol" / "process of the run")) {
        AnalyzeEi(input, "Analyze NO RI");
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains("is still going on")) << messages.texts[0].toStdString();
        messages.texts.clear();
    }
    // Listed only under Reopen, its end went without a word.
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasOpenedTheOfferedResults(); }, patienceMs));
    // Exactly one offer, so the results are neither announced twice nor joined by those of the
    // refused second run.
    EXPECT_EQ(offers, QStringList{"petrol"});
    EXPECT_EQ(Window().LoadedRun()->resultName, "petrol");
    EXPECT_EQ(app->ActiveDocument(), &Window());
    EXPECT_GT(Listed().size(), 3);
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_EQ(ListEiRuns(companions).size(), 1);
    // The folder set aside for the run may be gone or empty, but nothing may be left in it.
    EXPECT_TRUE(!std::filesystem::exists(aside) || std::filesystem::is_empty(aside));
}

// The hybrid stage that was to follow a run left in the background at the close cannot follow once the program has
// gone: the results are offered as those of the first stage, with a word, not as a hybrid search that found nothing.
TEST_F(Analysis, AHybridRunLeftAtTheCloseSaysWhatItLacks) {
    StartHybridRunInBackground();
    ASSERT_EQ(Bar().Task(), "Running Background Task");
    Trigger(cmd::exit);
    RestartAndOpenTheOfferedResults();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasOpenedTheOfferedResults(); }, patienceMs));
    EXPECT_EQ(offers, QStringList{"tea"});
    // The columns of the hybrid search are missing, so the list does not look like a hybrid search
    // without hits.
    EXPECT_FALSE(Window().Table().HasHybridColumns());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("The run \"tea\" went on after the program was closed"))
        << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[0].contains("hybrid search"));
    // The hit of the first stage is kept and usable.
    EXPECT_EQ(Listed()[0], "Caffeine");
}

// A program asked by a signal to end while it waits for a run in the foreground, which may take minutes, leaves the
// run to go on by itself, as it leaves one in the background, and closes; the next start offers the results.
TEST_F(Analysis, AProgramAskedToEndWhileItWaitsForARunLeavesTheRunToGoOn) {
    SKIP_WITHOUT_REAL_DATA();
    // Must be in place before the signal is raised, since SIGTERM would otherwise end the test
    // program itself.
    CatchTerminationSignals(*app->MainWindow(), [this] { app->CloseWhenIdle(); });
    const auto input = folder.Path() / "pyrolysate-ladder.cdf";
    std::filesystem::copy_file(RealData("runs/pyrolysate-ladder.cdf"), input);
    const auto aside = std::filesystem::path(ToPath(app->Engine().Companions().identificationsFolder)) / ".earlier";
    // Tells that the run has started, by the file that records its process. The error code keeps a
    // folder that does not exist yet, or changes during the walk, from throwing; either counts as
    // "not yet".
    const auto isGoingOn = [&] {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator entry(aside, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->path().filename() == "process of the run")
                return true;
        }
        return false;
    };
    // AnalyzeEi keeps the main thread busy until the run ends or is left, so a second thread has
    // to watch for the start of the run and raise the signal.
    std::jthread signal([&](const std::stop_token& stop) {
        while (!stop.stop_requested() && !isGoingOn())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // If the test has moved on in the meantime, no signal is sent, as it would hit a later
        // part of the test.
        if (!stop.stop_requested())
            std::raise(SIGTERM);
    });
    AnalyzeEi(input, "Analyze NO RI");
    signal.request_stop();
    // After this no signal can come any more, so the request can be forgotten below without
    // another one following it.
    signal.join();
    EXPECT_FALSE(Window().LoadedRun()) << "the program waited for the end of the run";
    // The program closes when it is idle, so events have to be processed before the window
    // disappears.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !app->Frame().isVisible(); }));
    // Otherwise the program started next would still find itself asked to end.
    ForgetTerminationRequest();
    EXPECT_EQ(messages.texts, QStringList());

    RestartAndOpenTheOfferedResults();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasOpenedTheOfferedResults(); }, patienceMs));
    EXPECT_EQ(offers, QStringList{"pyrolysate-ladder"});
    EXPECT_GT(Listed().size(), 10);
}

}  // namespace
}  // namespace zarnms::test
