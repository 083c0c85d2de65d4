#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "common/engine_client/library_maintenance.h"
#include "common/view/column_state.h"
#include "display/results/result_tabs.h"
#include "display/results/result_view.h"
#include "display/views/plot_text_splitter.h"
#include "display/views/plot_view.h"
#include "display/views/spectrum_tabs.h"
#include "engine/databases/other_databases.h"
#include "librarian/editor/edit_commands.h"
#include "librarian/libraries/library_operations.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "librarian/window/spec_list_document.h"
#include "librarian/window/spec_list_frame.h"
#include "search/hits/hit_list_pane.h"
#include "search/hits/hit_views.h"
#include "search/library/histogram_view.h"
#include "search/library/library_search_document.h"
#include "search/library/unknown_tabs.h"
#include "search/model/hit_cells.h"
#include "search/model/hit_reports.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/librarian_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/commands/tools_command_ids.h"
#include "shell/commands/view_command_ids.h"
#include "shell/dialogs/property_sheet.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

void ClickRow(CRowListView& view, int row, int x = 100) {
    const QPoint point(x, view.visualRect(view.model()->index(row, 0)).center().y());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
}

struct LibrarySearchWindow : testing::Test, test::StartedEngine {
    LibrarySearchWindow() { engine.Libraries().SetSearchOrder({"mainlib", "userlib"}, SearchKind::Spectrum); }

    void Search(const CSpectrum& unknown) {
        bench.SpecList().AddToFront({&unknown, 1});
        ASSERT_TRUE(bench.Trigger(cmd::librarySearch));
    }

    void SearchToluene() { Search(Import(test::unknownToluene)); }
    /// The next searches are MS/MS searches, of the unknown's own precursor, in that library alone.
    CSearchOptions& SearchMsMsIn(const char* library) {
        engine.Libraries().SetSearchOrder({library}, SearchKind::Spectrum);
        CSearchOptions& options = engine.Settings().search;
        options.type = SearchType::Tandem;
        options.precursorInSpectrum = true;
        return options;
    }
    QString NameOf(Pane pane) const { return document.GetSpectrum(pane)->DisplayName(); }

    test::TestWorkbench bench{engine};
    CSeekerUU_Doc& document = bench.Open<CSeekerUU_Doc>();
    CSeekerUU_Frame& frame = document.Frame();
    CSeekerListsTabsWnd& hits = frame.HitListPane();
};

TEST_F(LibrarySearchWindow, ASearchShowsTheBestHitBelowItsUnknown) {
    test::Screenshot(frame, "library_empty");
    EXPECT_EQ(frame.windowTitle(), "Library Search");
    EXPECT_FALSE(bench.Table().IsEnabled(cmd::librarySearch));

    SearchToluene();
    test::Screenshot(frame, "library_searched");
    EXPECT_EQ(NameOf(Pane::Query), "Unknown solvent");
    EXPECT_EQ(NameOf(Pane::Reference), "Toluene");
    EXPECT_FALSE(frame.UnknownPane().ShowsSpecList());
    EXPECT_EQ(frame.HistoryBox().currentText(), "1. Unknown solvent");
    EXPECT_TRUE(hits.Caption().startsWith("InLib = "));
    EXPECT_EQ(hits.Names().horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(bench.hitListsOffered, 1);
    EXPECT_THAT(messages.texts, testing::IsEmpty());

    emit frame.ComparePane().StepRequested(-1);
    EXPECT_EQ(hits.GetSelectedRow(), 0);
    emit frame.ComparePane().StepRequested(1);
    EXPECT_EQ(NameOf(Pane::Reference), document.Hits().GetCellText(1, HitColumn::Name));
}

TEST_F(LibrarySearchWindow, EveryResultIsComparedAndOnlyASearchBySpectrumTakesTheFocus) {
    const std::vector<CSpectrum> unknowns =
        ImportAll(std::string(test::unknownToluene) + "\n" + std::string(test::unknownToluene));
    document.RunSearch(std::array{unknowns[0]->locator, unknowns[1]->locator}, SearchKind::Spectrum);
    EXPECT_EQ(bench.hitListsOffered, 2);

    engine.Libraries().SetSearchOrder({"mainlib", "userlib"}, SearchKind::Structure);
    const CSpectrum toluene = Read("mainlib", test::tolueneId);
    bench.SpecList().AddToFront({&toluene, 1});
    QWidget& specList = frame.SpecListPane().Names();
    QApplication::setActiveWindow(frame.window());
    specList.setFocus();
    ASSERT_TRUE(bench.Trigger(cmd::structureSearch));
    EXPECT_TRUE(specList.hasFocus());
    ASSERT_TRUE(bench.Trigger(cmd::librarySearch));
    EXPECT_TRUE(hits.currentWidget()->hasFocus());
}

TEST_F(LibrarySearchWindow, TheHitListHasRoomForTheFormulasThatTheSpecListHolds) {
    bench.UserProfile().SetString(CLibrarySearchLayout::section, "Selected EI Column", "3 1 17 3");
    document.ReloadSettings();
    SearchToluene();
    const auto widthOfFormulas = [](const CRowListView& list) {
        const QAbstractItemModel& model = *list.model();
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.headerData(column, Qt::Horizontal).toString().trimmed() == "Formula")
                return list.columnWidth(column);
        }
        return 0;
    };
    // Where the formulas stand last in the Spec List, they take the room that the names leave.
    frame.SpecListPane().Names().header()->setStretchLastSection(false);
    const int specList = widthOfFormulas(frame.SpecListPane().Names());
    ASSERT_GT(specList, 0);
    EXPECT_GE(widthOfFormulas(hits.Names()), specList);
}

TEST_F(LibrarySearchWindow, ReplaceSpectrumWaitsForOneRow) {
    EXPECT_TRUE(bench.Table().IsEnabled(cmd::replaceSpectrum));
    EXPECT_TRUE(bench.Trigger(cmd::replaceSpectrum)) << "with no row chosen, nothing is replaced";
}

TEST_F(LibrarySearchWindow, BothTabsCopyTheChosenHitsAndShowTheDatabasesOfOneThatHasThem) {
    folder.Write("dbs.txt", fmt::format("{}\t1 A\tAlpha\t11\n", Read("mainlib", test::tolueneId)->registryNumber));
    engine::IndexOtherDatabases(folder.Path(), [](const std::string& warning) { ADD_FAILURE() << warning; });
    ASSERT_TRUE(engine.OtherDatabaseList().OpenOtherDatabases(engine.LibraryFolder()));
    SearchToluene();
    ASSERT_EQ(document.Hits().GetCellText(0, HitColumn::Name), "Toluene");
    int withoutDatabases = 1;
    while (!document.Hits().GetCellText(withoutDatabases, HitColumn::Databases).isEmpty())
        ++withoutDatabases;
    ASSERT_LT(withoutDatabases, hits.Names().RowCount());

    for (QWidget* view : std::initializer_list<QWidget*>{&hits.Names(), &hits.Structures()}) {
        SCOPED_TRACE(view->metaObject()->className());
        hits.setCurrentWidget(view);
        document.SetActiveView(view);
        hits.SelectRow(0);
        QGuiApplication::clipboard()->clear();
        EXPECT_TRUE(bench.Trigger(cmd::copyRows));
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Toluene"));
        EXPECT_TRUE(bench.Table().IsEnabled(cmd::exportRows));

        test::DialogDriver driver;
        driver.Expect([](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Databases");
            const auto* text = dialog.findChild<QPlainTextEdit*>();
            ASSERT_TRUE(text);
            EXPECT_EQ(text->toPlainText().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts),
                      QStringList({"Alpha", "11"}));
            const auto* buttons = dialog.findChild<QDialogButtonBox*>();
            ASSERT_TRUE(buttons);
            EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            EXPECT_EQ(buttons->buttons().size(), 2) << "the dialog has no Help";
            dialog.accept();
        });
        EXPECT_TRUE(bench.Trigger(cmd::showDatabases));

        hits.SelectRow(withoutDatabases);
        driver.Expect([](QDialog& dialog) {
            const auto* text = dialog.findChild<QPlainTextEdit*>();
            ASSERT_TRUE(text);
            EXPECT_EQ(text->toPlainText(), "");
            EXPECT_FALSE(text->placeholderText().isEmpty()) << "the dialog says that no database is known";
            dialog.accept();
        });
        EXPECT_TRUE(bench.Trigger(cmd::showDatabases));
        hits.Names().clearSelection();
        EXPECT_FALSE(bench.Table().IsEnabled(cmd::copyRows));
        EXPECT_FALSE(bench.Table().IsEnabled(cmd::exportRows));
    }
}

TEST_F(LibrarySearchWindow, EachMenuOfASpectrumSpellsLibrarySearchAsItsPaneDoesAndFindsNamesBesideSendTo) {
    SearchToluene();
    CSpecListTabsWnd& specList = frame.SpecListPane();
    CSpectViewsTabsWnd& hitSpectrum = frame.HitSpectrumPane();
    const struct {
        const char* pane;
        DocumentView* view;
        const char* search;
    } views[] = {
        {"hit list", &hits.Names(), "&Library Search "},
        {"hit grid", &hits.Structures(), "&Library Search "},
        {"Spec List", &specList.Names(), "&Library Search"},
        {"Spec List grid", &specList.Structures(), "&Library Search"},
        {"hit plot", &hitSpectrum.GetPlotView(), "&Library Search"},
        {"hit text", &hitSpectrum.Splitter().GetTextView(), "&Library Search"},
    };
    const QStringList sendTo{"Spec List", "Compare List", "Vantrel", "Default Structure Editor"};
    for (const auto& [pane, view, search] : views) {
        SCOPED_TRACE(pane);
        document.SetActiveView(dynamic_cast<QWidget*>(view));
        const QStringList texts = test::MenuTexts(bench.Table(), view->PreparedContextMenu());
        EXPECT_EQ(texts.filter(QRegularExpression("^&Library Search ?$")), QStringList{search})
            << texts.join(", ").toStdString();
        EXPECT_EQ(texts.count("Find name in Names tab"), 1);
        for (const QString& text : texts) {
            if (text.startsWith("Send To/")) {
                EXPECT_TRUE(sendTo.contains(text.mid(8))) << text.toStdString();
            }
        }
    }
}

TEST_F(LibrarySearchWindow, TheHistogramsMenuPrintsItOrOpensItsProperties) {
    EXPECT_EQ(test::ItemTexts(frame.Histogram().PreparedContextMenu()),
              QStringList({"Print", "Print Preview", "&Properties"}));
}

TEST_F(LibrarySearchWindow, TheUpperPaneFollowsTheListThatWasClicked) {
    SearchToluene();
    frame.UnknownPane().setCurrentIndex(1);
    const CSpectrum caffeine = Read("mainlib", test::caffeineId);
    bench.SpecList().AddToFront({&caffeine, 1});
    // What enters the Spec List unasked must not seem to be what the hits beside it were found for.
    EXPECT_EQ(NameOf(Pane::Query), "Unknown solvent");
    const QString scores = frame.ComparePane().Caption();
    ASSERT_NE(scores, "");
    ClickRow(frame.SpecListPane().Names(), 0);
    EXPECT_EQ(NameOf(Pane::Query), "Caffeine");
    EXPECT_GE(frame.HitSpectrumPane().Range().HighMz(), 194);
    // The hit's scores are of the search spectrum, not of caffeine.
    EXPECT_EQ(frame.ComparePane().Caption(), "");

    ClickRow(hits.Names(), 0);
    EXPECT_EQ(frame.UnknownPane().currentIndex(), 1);
    EXPECT_EQ(NameOf(Pane::Query), "Unknown solvent");
    EXPECT_LT(frame.HitSpectrumPane().Range().HighMz(), 194);
    EXPECT_EQ(frame.ComparePane().Caption(), scores);
}

// Emptying the Spec List while its tab is in front leaves that tab empty; the comparison then waits for a spectrum
// chosen there, and must not say that it compares the search spectrum, which it does not.
TEST_F(LibrarySearchWindow, TheEmptyComparisonNamesTheSpectrumThatItWaitsFor) {
    SearchToluene();
    const auto& compare = dynamic_cast<const CCompareResultView&>(*frame.ComparePane().currentWidget());
    ClickRow(frame.SpecListPane().Names(), 0);
    bench.SpecList().RemoveFromSpecList(std::array{0});
    ASSERT_TRUE(frame.UnknownPane().ShowsSpecList());
    EXPECT_FALSE(compare.HasContent());
    EXPECT_EQ(compare.EmptyHint(), "The spectrum chosen in the Spec List and the hit are compared here.");
    // Nor does it keep the scores of the pair it compared, in the corner beside its tabs.
    EXPECT_EQ(frame.ComparePane().Caption(), "");
    test::Screenshot(frame, "library_spec_list_emptied");

    ClickRow(hits.Names(), 0);
    EXPECT_EQ(NameOf(Pane::Query), "Unknown solvent");
    EXPECT_TRUE(compare.HasContent());
    EXPECT_NE(frame.ComparePane().Caption(), "");
    EXPECT_EQ(compare.EmptyHint(), "The search spectrum and the hit are compared here.");
}

TEST_F(LibrarySearchWindow, ReplicatesOpenInPlaceAndAreSentAsShown) {
    SearchToluene();
    const int rows = hits.Names().RowCount();
    constexpr int onTheSign = 8;
    ClickRow(hits.Names(), 0, onTheSign);
    ASSERT_EQ(hits.Names().RowCount(), rows + 1);
    ClickRow(hits.Names(), 1);
    bench.Trigger(cmd::sendToCompare);
    EXPECT_THAT(bench.compared, ElementsAre(Read("replib", 1)->locator));

    hits.setCurrentIndex(1);
    auto& grid = static_cast<CHitsStructsView&>(hits.Structures());
    test::Screenshot(frame, "library_structures");
    EXPECT_TRUE(grid.GetCaption(0).startsWith("1 (M) Toluene\r\n"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.ExpandBoxRect(grid.GetCellRect(0)).center());
    EXPECT_EQ(grid.ItemCount(), rows);

    bench.Trigger(cmd::replicates);
    SearchToluene();
    EXPECT_EQ(document.Hits().Groups().GetRowKind(0), HitRowKind::ExpandedHead);
    bench.Trigger(cmd::closeAllReplicates);
    EXPECT_EQ(grid.ItemCount(), rows);
}

TEST_F(LibrarySearchWindow, EachBarOfTheHistogramSelectsItsOwnHitInAnyOrderOfRows) {
    SearchToluene();
    QHeaderView& header = *hits.Names().header();
    emit header.sectionClicked(header.count() - 1);
    ASSERT_NE(document.Hits().GetCellText(0, HitColumn::Name), "Toluene");

    // From left to right, just above the score axis.
    CHistogramView& histogram = frame.Histogram();
    std::vector<int> scores;
    for (int x = 0; x < histogram.width(); ++x) {
        hits.SelectRow(CRowListView::noRow);
        for (int y = histogram.height() / 2; y < histogram.height() && !hits.HasSelection(); y += 6)
            QTest::mouseClick(&histogram, Qt::LeftButton, {}, {x, y});
        if (hits.HasSelection())
            scores.push_back(document.Hits().Groups().Row(hits.GetSelectedRow()).group->Scores().match);
    }
    ASSERT_FALSE(scores.empty());
    EXPECT_TRUE(std::ranges::is_sorted(scores, std::greater()));
    EXPECT_GT(scores.front(), 900);
    EXPECT_LT(scores.back(), 900);
}

// A chart without bars said nothing: a range that holds none of the scores says so, and the width of 0 that an older
// profile may hold gives way to the default.
TEST_F(LibrarySearchWindow, TheHistogramSaysWhyItHasNoBars) {
    const auto drawn = [this] {
        frame.Histogram().CopyToClipboard(ColorMode::Color);
        return QString::fromUtf8(QGuiApplication::clipboard()->mimeData()->data("image/svg+xml"));
    };
    SearchToluene();
    const QString bars = drawn();
    const QString noBars = "No hit scores between 0 and 50, the range that Properties sets";
    EXPECT_FALSE(bars.contains(noBars));
    CLibrarySearchLayout layout = document.Layout();
    layout.histogram.automatic = false;
    layout.histogram.maxScore = 50;
    layout.Write(bench.UserProfile());
    document.ReloadSettings();
    EXPECT_TRUE(drawn().contains(noBars));

    layout.histogram.automatic = true;
    layout.Write(bench.UserProfile());
    bench.UserProfile().SetInt("Library Histogram", "Discret", 0);
    document.ReloadSettings();
    EXPECT_EQ(drawn(), bars);
}

TEST_F(LibrarySearchWindow, TheNextRunFindsLayoutAndHistoryAsTheyWere) {
    SearchToluene();
    Search(Read("mainlib", test::hexaneId));
    bench.Trigger(cmd::changeLayout);
    test::Screenshot(frame, "library_side_by_side");
    EXPECT_FALSE(frame.HitSpectrumPane().Splitter().IsSideBySide());
    bench.Trigger(cmd::changeLayout);
    EXPECT_TRUE(frame.HitSpectrumPane().Splitter().IsSideBySide());
    test::Screenshot(frame, "library_stacked");
    bench.Trigger(cmd::comparePane);
    hits.Names().setColumnWidth(1, 123);
    document.SaveHistory();

    test::TestWorkbench nextRun(engine);
    document.SaveSettings(nextRun.UserProfile());
    CSeekerUU_Doc& reopened = nextRun.Open<CSeekerUU_Doc>();
    CSeekerUU_Frame& again = reopened.Frame();
    EXPECT_TRUE(again.ComparePane().isHidden());
    EXPECT_NEAR(again.HitListPane().width(), hits.width(), 2);
    EXPECT_NEAR(again.HitListPane().height(), hits.height(), 2);
    EXPECT_EQ(again.HitListPane().Names().columnWidth(1), 123);
    EXPECT_EQ(reopened.GetActiveSpectrum()->DisplayName(), "Hexane");
    emit again.HistoryBox().activated(1);
    EXPECT_EQ(reopened.GetSpectrum(Pane::Query)->DisplayName(), "Unknown solvent");
    EXPECT_EQ(reopened.GetActiveSpectrum()->DisplayName(), "Toluene");

    messages.answers = {0};
    nextRun.Trigger(cmd::clearHistory);
    EXPECT_EQ(again.HistoryBox().count(), 0);
    EXPECT_GT(reopened.Hits().RowCount(), 0);
}

// The last run's search comes back at the start, and with it the tab that the user had in front of it: here the Spec
// List's, which a file opened after the search brought forward.
TEST_F(LibrarySearchWindow, TheNextRunShowsTheTabThatWasInFrontOfTheLastSearch) {
    SearchToluene();
    const CSpectrum caffeine = Read("mainlib", test::caffeineId);
    bench.SpecList().AddToFront({&caffeine, 1});
    ClickRow(frame.SpecListPane().Names(), 0);
    ASSERT_TRUE(frame.UnknownPane().ShowsSpecList());
    document.SaveHistory();

    test::TestWorkbench nextRun(engine);
    document.SaveSettings(nextRun.UserProfile());
    CSeekerUU_Doc& reopened = nextRun.Open<CSeekerUU_Doc>();
    CListUnknownTabsWnd& unknown = reopened.Frame().UnknownPane();
    EXPECT_TRUE(unknown.ShowsSpecList());
    EXPECT_EQ(reopened.Hits().Search().query->name, "Unknown solvent");
    Profile saved;
    reopened.SaveSettings(saved);
    CLibrarySearchLayout next;
    next.Read(saved, ProgramMode::Any);
    EXPECT_EQ(next.unknownTab, 2);

    // A search of this run returns to the tab of the search spectrum, as it does after a click into the Spec List.
    nextRun.SpecList().AddToFront({&caffeine, 1});
    ASSERT_TRUE(nextRun.Trigger(cmd::librarySearch));
    EXPECT_EQ(unknown.currentIndex(), 0);
}

// A window that the user does not come to in a run has no place of its own in it; the one that the profile gave it
// stays there for the next.
TEST_F(LibrarySearchWindow, AWindowThatWasNotShownKeepsItsPlacement) {
    const WindowPlacement stored{
        .valid = true, .show = WindowPlacement::Show::Maximized, .normalRect = {0, 24, 1200, 560}};
    Profile& profile = bench.UserProfile();
    WriteWindowPlacement(profile, CLibrarySearchLayout::section, stored);
    const auto unshown = std::make_unique<CSeekerUU_Doc>(bench);
    Profile saved;
    unshown->SaveSettings(saved);
    EXPECT_EQ(ReadWindowPlacement(saved, CLibrarySearchLayout::section), stored);

    profile.Remove(CLibrarySearchLayout::section, "Placement_left");
    const auto neverPlaced = std::make_unique<CSeekerUU_Doc>(bench);
    Profile savedAgain;
    neverPlaced->SaveSettings(savedAgain);
    EXPECT_FALSE(ReadWindowPlacement(savedAgain, CLibrarySearchLayout::section).valid);

    // The window that was shown stands where it was laid out.
    document.SaveSettings(saved);
    EXPECT_EQ(ReadWindowPlacement(saved, CLibrarySearchLayout::section).normalRect, frame.geometry());
}

// One placement key lost from a profile puts the window where the system likes, and leaves its arrangement, tabs and
// columns alone.
TEST_F(LibrarySearchWindow, ColumnsAndArrangementComeBackFromALayoutWhosePlacementIsIncomplete) {
    Profile& profile = bench.UserProfile();
    profile.SetInt(CLibrarySearchLayout::section, "Layout", 3);
    profile.SetInt(CLibrarySearchLayout::section, "List Tab", 1);
    ColumnState columns;
    columns.widths[1] = 150;
    std::swap(columns.order[0], columns.order[1]);
    for (const char* key : {"Hits Column", "SpecList Column"})
        columns.Write(profile, CLibrarySearchLayout::section, key);
    profile.Remove(CLibrarySearchLayout::section, "Placement_maxy");
    document.ReloadSettings();
    ASSERT_FALSE(document.Layout().placement.valid);
    EXPECT_EQ(hits.Names().columnWidth(1), 150);

    Profile saved;
    document.SaveSettings(saved);
    CLibrarySearchLayout next;
    next.Read(saved, ProgramMode::Any);
    EXPECT_EQ(std::pair(next.arrangement, next.listTab), std::pair(3, 1));
    EXPECT_EQ(next.hitColumns, columns);
    EXPECT_EQ(next.specListColumns, columns);
}

// A program that is killed saves nothing at its end, and the next start removes the hit-list files that no history
// names: the searches of the whole run would be gone.
TEST_F(LibrarySearchWindow, TheHistoryIsOnDiskAfterEachSearchAndWhenItIsCleared) {
    const auto onDisk = [this] {
        CSearchHistory history;
        history.Load(engine.WorkFolder(), CSearchHistory::librarySearchFile);
        return history.FileNames();
    };
    SearchToluene();
    Search(Read("mainlib", test::hexaneId));
    const QStringList searched = document.History().FileNames();
    EXPECT_EQ(onDisk(), searched);
    EXPECT_EQ(onDisk().size(), 2);

    // Cleared on exit, the history of the run is not kept before it; cleared by hand, it is.
    CLibrarySearchLayout layout = document.Layout();
    layout.hitList.clearHistory = true;
    layout.Write(bench.UserProfile());
    document.ReloadSettings();
    SearchToluene();
    EXPECT_EQ(onDisk(), searched);
    messages.answers = {0};
    bench.Trigger(cmd::clearHistory);
    EXPECT_THAT(onDisk(), testing::IsEmpty());
}

// Nor does the work folder keep the hit lists that such a history has dropped until the exit, which, for an
// instrument's requests over weeks, may be far off.
TEST_F(LibrarySearchWindow, AHistoryClearedOnExitTakesTheFilesOfTheSearchesThatItDropsAlongAtOnce) {
    CLibrarySearchLayout layout = document.Layout();
    layout.hitList.clearHistory = true;
    layout.Write(bench.UserProfile());
    document.ReloadSettings();
    std::vector<CSpectrum> unknowns;
    while (unknowns.size() < CSearchHistory::maxEntries + 2)
        unknowns.push_back(Import(test::unknownToluene));
    bench.SpecList().AddToFront(unknowns);
    ASSERT_TRUE(bench.Trigger(cmd::librarySearch));

    QStringList named = document.History().FileNames();
    ASSERT_EQ(named.size(), CSearchHistory::maxEntries);
    QStringList files = QDir(engine.WorkFolder()).entryList({"*.HLM"}, QDir::Files);
    named.sort();
    files.sort();
    EXPECT_EQ(files, named);
}

// A hit list deleted from the work folder while the program runs is gone for good; its line stayed in the history until
// the next start, and choosing it said only that a "history file" could not be read.
TEST_F(LibrarySearchWindow, ASearchWhoseHitListWasDeletedLeavesTheHistoryWhenChosen) {
    SearchToluene();
    Search(Read("mainlib", test::hexaneId));
    Search(Read("mainlib", test::caffeineId));
    QFile::remove(engine.WorkFolder() + document.History().Entries()[2].fileName);
    QFile::remove(engine.WorkFolder() + document.History().Entries()[1].fileName);
    const int shownRows = hits.Names().RowCount();
    emit frame.HistoryBox().activated(2);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0],
              "The hit list of \"Unknown solvent\" has been deleted from the work folder, so the "
              "search is taken out of the history.\nSo has the hit list of another search, which is "
              "taken out too.");
    EXPECT_EQ(messages.icons[0], MessageIcon::Warning);
    messages.texts.clear();
    EXPECT_EQ(NameOf(Pane::Query), "Caffeine") << "the search shown stays";
    EXPECT_EQ(hits.Names().RowCount(), shownRows);
    EXPECT_THAT(document.History().NumberedTitles(), ElementsAre("1. Caffeine"));
    EXPECT_EQ(frame.HistoryBox().count(), 1);
    EXPECT_EQ(frame.HistoryBox().currentIndex(), 0);
    CSearchHistory onDisk;
    onDisk.Load(engine.WorkFolder(), CSearchHistory::librarySearchFile);
    EXPECT_EQ(onDisk.Entries(), document.History().Entries());

    const QString shown = engine.WorkFolder() + document.History().Entries()[0].fileName;
    QFile::remove(shown);
    QDir().mkdir(shown);
    emit frame.HistoryBox().activated(0);
    EXPECT_THAT(messages.texts, ElementsAre("Error: cannot read " + shown + ": Is a directory."));
    messages.texts.clear();
    EXPECT_EQ(NameOf(Pane::Query), "Caffeine");
    EXPECT_EQ(frame.HistoryBox().currentIndex(), 0);
}

TEST_F(LibrarySearchWindow, ADeletedSpectrumLeavesBothPanes) {
    const CSpectrum anisole = Read("userlib", 2);
    Search(anisole);
    const int rows = hits.Names().RowCount();
    EXPECT_EQ(document.OnSpectrumRemoved(anisole->locator), 2);
    EXPECT_EQ(hits.Names().RowCount(), rows - 1);
    EXPECT_EQ(NameOf(Pane::Query), "");
    EXPECT_NE(NameOf(Pane::Reference), "Anisole");
}

// An edited spectrum keeps its number, and its hit stays: it shows the spectrum as it is now, as the list read back
// after a restart does, and when the edit changed what the search scored the user is told that the scores are those
// of the spectrum that was searched.
TEST_F(LibrarySearchWindow, AnEditedHitStaysAndShowsTheSpectrumAsItIsNow) {
    const CSpectrum anisole = Read("userlib", 2);
    Search(anisole);
    const auto rowOf = [&] { return document.Hits().Groups().FindRow(anisole->locator); };
    ASSERT_GE(rowOf(), 0);
    const QString match = document.Hits().GetCellText(rowOf(), HitColumn::Match);
    test::DialogDriver driver;
    const auto edit = [&](const QString& name, const QString& peak) {
        driver.Expect([&](QDialog& editor) {
            test::Enter(editor, "Name", name);
            if (!peak.isEmpty()) {
                test::Enter(editor, "m/z", peak);
                test::Enter(editor, "Abund.", "400");
                QTest::keyClick(&test::ControlLabelled(editor, "Abund."), Qt::Key_Return);
            }
            test::Click(editor, "Replace");
        });
        EditSpectrum(bench, *bench.SpecList()->Find(anisole->locator));
    };

    edit("Methoxybenzene", {});
    EXPECT_THAT(messages.texts, testing::IsEmpty()) << "a new name changes no score";
    ASSERT_GE(rowOf(), 0);
    EXPECT_EQ(document.Hits().GetCellText(rowOf(), HitColumn::Name), "Methoxybenzene");
    EXPECT_EQ(document.Hits().GetCellText(rowOf(), HitColumn::Match), match);

    edit("Anisole, edited", "64");
    ASSERT_GE(rowOf(), 0);
    EXPECT_EQ(document.Hits().GetCellText(rowOf(), HitColumn::Name), "Anisole, edited");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::HasSubstr("A hit list holds spectrum 2 of the library \"userlib\". It is shown as it is now, "
                                   "with the scores of the spectrum as it was searched"));
    hits.SelectRow(rowOf());
    EXPECT_EQ(NameOf(Pane::Reference), "Anisole, edited");
}

// A list emptied by deletions does not claim that its search found nothing; the next search that finds nothing does.
TEST_F(LibrarySearchWindow, AListWhoseHitsWereDeletedSaysSo) {
    const QString deleted =
        "The hits of this search are left out: since it was made, their spectra have been deleted "
        "from their libraries, or changed.";
    engine.Libraries().SetSearchOrder({"userlib"}, SearchKind::Spectrum);
    Search(Read("userlib", 2));
    ASSERT_GT(hits.Names().RowCount(), 0);
    while (document.Hits().RowCount() > 0)
        ASSERT_GT(document.OnSpectrumRemoved((*document.Hits().GetHitSpectrum(0))->locator), 0);
    EXPECT_EQ(hits.Names().RowCount(), 0);
    EXPECT_EQ(hits.Names().EmptyHint(), deleted);

    Search(Import("Name: Heavy\nNum Peaks: 2\n1500 999\n1821 300\n"));
    EXPECT_EQ(hits.Names().EmptyHint(), "No hits found.");

    Search(Read("userlib", 1));
    ASSERT_GT(hits.Names().RowCount(), 0);
    RemoveLibrary(bench, "userlib");
    EXPECT_EQ(hits.Names().RowCount(), 0);
    EXPECT_EQ(hits.Names().EmptyHint(), deleted);
}

struct RemovedLibraryCase {
    const char* query;
    const char* removed;
    const char* left;
};

struct ARemovedLibrary : LibrarySearchWindow, testing::WithParamInterface<RemovedLibraryCase> {};

// A query from a file, or from a library that stays, is still the query of the hits that remain, renumbered with its
// library.
TEST_P(ARemovedLibrary, TakesTheQueryOnlyWhenItWasOneOfItsSpectra) {
    const auto [query, removed, left] = GetParam();
    const CSpectrum unknown = query == std::string("file") ? Import(test::unknownToluene) : Read(query, 2);
    // The Spec List loses a row, beside the query.
    const CSpectrum listed = Read(removed, 1);
    bench.SpecList().AddToFront({&listed, 1});
    Search(unknown);
    RemoveLibrary(bench, removed);
    ASSERT_LT(engine.Libraries().FindByName(removed), 0);
    EXPECT_EQ(NameOf(Pane::Query), left);
    if (*left != 0 && !unknown->locator.IsHeld()) {
        EXPECT_EQ((*document.GetSpectrum(Pane::Query))->locator, Read(query, 2)->locator);
    }
    EXPECT_EQ(document.Hits().Search().query.DisplayName(), left);
}

INSTANTIATE_TEST_SUITE_P(LibrarySearchWindow, ARemovedLibrary,
                         testing::Values(RemovedLibraryCase{"file", "userlib", "Unknown solvent"},
                                         RemovedLibraryCase{"zarn_msms", "userlib", "Caffeine"},
                                         RemovedLibraryCase{"userlib", "userlib", ""}));

// The estimate names the unknown as the history does, Greek letters spelled out.
TEST_F(LibrarySearchWindow, TheWeightEstimateNamesTheUnknownAsTheEngineWritesNames) {
    const CSpectrum pinene = Read("mainlib", test::pineneId);
    Search(pinene);
    ASSERT_TRUE(bench.Trigger(cmd::estimateMwFromHits));
    ASSERT_THAT(messages.texts, testing::SizeIs(1));
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::StartsWith("Search pattern MW Estimates:\n\n-> 136 from hit list;"));
    EXPECT_THAT(messages.texts[0].toStdString(), testing::EndsWith(" simple algorithm;\n\n.alpha.-Pinene"));
    EXPECT_EQ(frame.HistoryBox().currentText(), "1. .alpha.-Pinene");
    messages.texts.clear();
}

TEST_F(LibrarySearchWindow, ASearchThatFindsNothingHasNoInLibraryFactor) {
    Search(Import("Name: Heavy\nNum Peaks: 2\n1500 999\n1821 300\n"));
    EXPECT_EQ(document.Hits().RowCount(), 0);
    EXPECT_EQ(hits.Caption(), "Hit List");
    EXPECT_EQ(hits.Names().EmptyHint(), "No hits found.");
    // The reports read the same rule.
    const std::vector<HitReportItem> report = CollectReportItems(document.Hits(), {}, true);
    ASSERT_EQ(report.size(), 1U);
    EXPECT_EQ(report[0].heading, "Unknown\nHeavy");
}

// A Spec List row whose spectrum has left its library, or whose library has been moved or renamed since, is not
// searched; the window says why, where it said "No hits found." as if it had been, and a batch says so after its hits.
TEST_F(LibrarySearchWindow, SaysThatASpectrumGoneFromItsLibraryWasNotSearched) {
    const CSpectrum deleted = Read("userlib", 1);
    ASSERT_TRUE(DeleteSpectrumFromLibrary(engine, deleted));
    document.SearchSpectra(SearchKind::Spectrum, {&deleted->locator, 1});
    ASSERT_THAT(messages.texts, testing::SizeIs(1));
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::StartsWith("No hits found.\nThe spectrum could not be read, so it was not searched."));
    messages.texts.clear();

    const std::vector batch{deleted->locator, Read("mainlib", test::tolueneId)->locator};
    document.SearchSpectra(SearchKind::Spectrum, batch);
    ASSERT_THAT(messages.texts, testing::SizeIs(1));
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::StartsWith("1 of the 2 spectra could not be read, and was not searched."));
    EXPECT_EQ(document.Hits().Search().query->name, "Toluene");
}

TEST_F(LibrarySearchWindow, SaysWhenNothingCouldBeSearchedOrTheFilterHidesAll) {
    const CSpectrum unknown = Import(test::unknownTandemCaffeine);
    document.SearchSpectra(SearchKind::Structure, {&unknown->locator, 1});
    ASSERT_THAT(messages.texts, testing::SizeIs(1));
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::StartsWith("No hits found.\n\"Unknown stimulant\" has no structure, so it was not searched"));

    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::Spectrum);
    engine.Settings().search.type = SearchType::Tandem;
    engine.Settings().search.precursorInSpectrum = true;
    Search(unknown);
    test::Screenshot(frame, "library_tandem");
    EXPECT_EQ(NameOf(Pane::Reference), "Caffeine");

    CLibrarySearchLayout layout = document.Layout();
    layout.filter = {.polarity = FilterPolarity::Negative, .active = true};
    layout.Write(bench.UserProfile());
    document.ReloadSettings();
    EXPECT_EQ(NameOf(Pane::Reference), "");
    bench.Trigger(cmd::librarySearch);
    EXPECT_TRUE(messages.texts.back().startsWith("All Hits are filtered out."));
}

TEST_F(LibrarySearchWindow, AnEmptyMsMsHitListSaysThatNoSpectrumOfThePrecursorSharesAFragment) {
    CSearchOptions& options = SearchMsMsIn("zarn_msms");
    // The unknown's one fragment is lighter than those of the spectra of its precursor, which are listed for the
    // precursor alone; so only a search of every spectrum, whatever its precursor, compares some and lists none.
    options.presearch = PresearchMode::Off;
    options.precursorInSpectrum = false;
    options.precursorMz = 300.1;
    const CSpectrum unlike = Import(test::unknownTandemWithoutKnownFragment);
    Search(unlike);
    EXPECT_EQ(document.Hits().RowCount(), 0);
    EXPECT_EQ(hits.Names().EmptyHint(),
              "No hits found.\nNo spectrum of the libraries within the precursor tolerance "
              "shares a fragment with the unknown.");
    EXPECT_THAT(messages.texts, testing::IsEmpty());

    // Nothing of the libraries lies within a tolerance this narrow, so nothing was compared.
    options.presearch = PresearchMode::Default;
    options.precursorInSpectrum = true;
    options.precursorToleranceUnits = ToleranceUnits::Ppm;
    options.precursorTolerance = 0.5;
    Search(Import(test::unknownTandemCaffeine));
    EXPECT_EQ(document.Hits().RowCount(), 0);
    EXPECT_EQ(hits.Names().EmptyHint(), "No hits found.");
    // A hit-list file does not keep the count, so the list read back claims no more.
    emit frame.HistoryBox().activated(1);
    EXPECT_EQ(document.Hits().Search().query->name, unlike->name);
    EXPECT_EQ(hits.Names().EmptyHint(), "No hits found.");

    options.type = SearchType::Normal;
    engine.Libraries().SetSearchOrder({"mainlib"}, SearchKind::Spectrum);
    Search(Import("Name: Unknown of no known peak\nNum Peaks: 1\n251 999\n"));
    EXPECT_EQ(document.Hits().RowCount(), 0);
    EXPECT_EQ(hits.Names().EmptyHint(), "No hits found.") << "an EI search is not bound to a precursor";
}

// A hit that its precursor alone names scores 1 point, and its probability, which assumes that the libraries hold the
// compound, stands beside that point wherever it is shown; its dot product, the second score, stays 0.
TEST_F(LibrarySearchWindow, AHitNamedByItsPrecursorAloneShowsItsPointBesideItsProbability) {
    SearchMsMsIn("zarn_msms");
    Search(Import(test::unknownTandemWithoutKnownFragment));
    ASSERT_GT(document.Hits().RowCount(), 0);
    const HitScoreRecord& scores = document.Hits().Groups().Shown(0).Scores();
    ASSERT_EQ(scores.match, 1);
    ASSERT_GE(scores.probability, 0);
    EXPECT_EQ(scores.reverseMatch, 0);
    const QString probability = FormatProbability(scores.probability);

    const std::vector<int> wanted = CodesOf({HitColumn::Match, HitColumn::DotProduct, HitColumn::Probability});
    EXPECT_EQ(document.Hits().GetScoreSummary(0, wanted), "  1   0R " + probability + "P");
    EXPECT_THAT(FormatReportHit(document.Hits(), 0).toStdString(),
                testing::HasSubstr(("; Score: 1; DP: 0; Prob " + probability + "%;").toStdString()));
    const std::optional<QString> log = FormatLogText(document.Hits(), {});
    ASSERT_TRUE(log);
    EXPECT_THAT(log->toStdString(), testing::HasSubstr("; MF:   1; RMF:   0; Prob: "));
}

// A search compares the spectra of its own kind alone, so libraries of the other kind leave it nothing to compare.
TEST_F(LibrarySearchWindow, AnEmptyHitListSaysWhenNoLibrarySearchedHoldsTheKindOfSpectraCompared) {
    CSearchOptions& options = SearchMsMsIn("mainlib");
    Search(Import(test::unknownTandemCaffeine));
    EXPECT_EQ(document.Hits().RowCount(), 0);
    const QString tandemInEiLibrary = hits.Names().EmptyHint();
    EXPECT_EQ(tandemInEiLibrary.toStdString(),
              "No hits found.\nNone of the libraries searched holds MS/MS spectra, the only ones that MS/MS compares; "
              "include one on the Libraries page of the Library Search Options, or choose another type of search.");

    options.type = SearchType::Normal;
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::Spectrum);
    Search(Import("Name: Unknown of no precursor\nNum Peaks: 3\n82 300\n109 400\n194 999\n"));
    EXPECT_EQ(document.Hits().RowCount(), 0);
    EXPECT_THAT(hits.Names().EmptyHint().toStdString(),
                testing::HasSubstr("None of the libraries searched holds EI spectra, the only ones that EI Normal"));

    // Read back from its file, the list keeps saying so; with a library of the searched kind among those searched, it
    // does not.
    emit frame.HistoryBox().activated(1);
    EXPECT_EQ(hits.Names().EmptyHint(), tandemInEiLibrary);
    engine.Libraries().SetSearchOrder({"zarn_msms", "mainlib"}, SearchKind::Spectrum);
    Search(Import("Name: Heavy\nNum Peaks: 2\n1500 999\n1821 300\n"));
    EXPECT_EQ(document.Hits().RowCount(), 0);
    EXPECT_EQ(hits.Names().EmptyHint(), "No hits found.");
}

// An EI unknown searched while the type is still MS/MS finds nothing, and the list says why.
TEST_F(LibrarySearchWindow, AnEmptyMsMsHitListSaysWhenTheUnknownHasNoPrecursor) {
    CSearchOptions& options = SearchMsMsIn("zarn_msms");
    const CSpectrum electronImpact = Import("Name: Unknown of no precursor\nNum Peaks: 3\n82 300\n109 400\n194 999\n");
    Search(electronImpact);
    EXPECT_EQ(document.Hits().RowCount(), 0);
    EXPECT_EQ(hits.Names().EmptyHint(),
              "No hits found.\nThe unknown has no precursor m/z, which an MS/MS search looks for; give one, or "
              "choose another type of search, in the Library Search Options.");

    // A precursor given in the options is searched for, and the list does not claim that there was none.
    options.precursorInSpectrum = false;
    options.precursorMz = 195.0877;
    Search(electronImpact);
    EXPECT_FALSE(hits.Names().EmptyHint().contains("no precursor")) << document.Hits().RowCount() << " hits";
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

// A presearch by the unknown's own InChIKey finds nothing for an unknown without one, and the list says why.
TEST_F(LibrarySearchWindow, AnEmptyHitListSaysWhenTheUnknownHasNoInChIKeyToPresearchBy) {
    CSearchOptions& options = engine.Settings().search;
    options.presearch = PresearchMode::ByInchiKey;
    options.structureKey = "RYYVLZVUVIJVGH-UHFFFAOYSA-N";
    const CSpectrum keyless = Import("Name: Unknown of no key\nNum Peaks: 3\n82 300\n109 400\n194 999\n");
    // A key typed in the options is looked for.
    Search(keyless);
    EXPECT_EQ(NameOf(Pane::Reference), "Caffeine");

    options.structureKey.clear();
    Search(keyless);
    EXPECT_EQ(hits.Names().EmptyHint(),
              "No hits found.\nThe unknown has no InChIKey, which the presearch by InChIKey looks for; type one, or "
              "choose another presearch, in the Library Search Options.")
        << document.Hits().RowCount() << " hits";
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

TEST_F(LibrarySearchWindow, TheComparisonScoresAHitAsItsSearchDidWhateverTheNextSearchIsSetTo) {
    CSearchOptions& options = SearchMsMsIn("zarn_msms");
    Search(Import(test::unknownTandemCaffeine));
    const auto caption = [this] {
        return dynamic_cast<CCompareResultView&>(*frame.ComparePane().currentWidget()).CaptionText();
    };
    const QString scored = QString(" MF=%1 Dot=%2")
                               .arg(document.Hits().GetCellText(0, HitColumn::Match).trimmed(),
                                    document.Hits().GetCellText(0, HitColumn::DotProduct).trimmed());
    ASSERT_TRUE(caption().endsWith(scored)) << caption().toStdString();

    for (const SearchType next : {SearchType::Normal, SearchType::HighResolution}) {
        options.type = next;
        options.ionTolerance = 0.001;
        EXPECT_TRUE(caption().endsWith(scored)) << caption().toStdString();
    }
}

TEST_F(LibrarySearchWindow, ADoubleClickWithNoLibraryChosenSaysThatNoneWasSpecified) {
    engine.Libraries().SetSearchOrder({}, SearchKind::Spectrum);
    const CSpectrum unknown = Import(test::unknownToluene);
    bench.SpecList().AddToFront({&unknown, 1});
    EXPECT_FALSE(bench.Table().IsEnabled(cmd::librarySearch));

    CRowListView& names = frame.SpecListPane().Names();
    const QPoint onTheName(100, names.visualRect(names.model()->index(0, 0)).center().y());
    QTest::mouseClick(names.viewport(), Qt::LeftButton, {}, onTheName);
    QTest::mouseDClick(names.viewport(), Qt::LeftButton, {}, onTheName);
    EXPECT_THAT(messages.texts,
                ElementsAre("Error: no libraries were specified - search terminated.", "No hits found."));
    EXPECT_EQ(frame.HistoryBox().count(), 0);

    engine.Libraries().SetSearchOrder({"mainlib"}, SearchKind::Spectrum);
    QTest::mouseDClick(names.viewport(), Qt::LeftButton, {}, onTheName);
    EXPECT_EQ(NameOf(Pane::Reference), "Toluene");
}

TEST_F(LibrarySearchWindow, TheNameStaysInSightUntilTheUserOrdersTheColumns) {
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::Spectrum);
    engine.Settings().search.type = SearchType::Tandem;
    engine.Settings().search.precursorInSpectrum = true;
    Search(Import(test::unknownTandemCaffeine));
    QHeaderView& header = *hits.Names().header();
    const int name = header.count() - 1;
    ASSERT_GT(header.length(), header.width());
    EXPECT_LE(header.sectionPosition(name) + header.sectionSize(name), header.width());
    EXPECT_EQ(hits.Names().GetColumnState().order, ColumnState::DefaultOrder());

    header.moveSection(header.visualIndex(name), name - 1);
    bench.Trigger(cmd::librarySearch);
    EXPECT_EQ(header.visualIndex(name), name - 1);
}

// A column added to the right of the names is seen whole, title and all, at once: the names give way to it.
TEST_F(LibrarySearchWindow, AColumnAddedAfterTheNamesIsNotCutByTheEdge) {
    SearchToluene();
    CRowListView& names = hits.Names();
    QHeaderView& header = *names.header();
    const auto rightEdges = [&] {
        std::vector<int> edges;
        for (int position = 0; position < header.count(); ++position) {
            const int column = header.logicalIndex(position);
            edges.push_back(header.sectionPosition(column) + header.sectionSize(column));
        }
        return edges;
    };
    const int nameWidth = header.sectionSize(header.logicalIndex(header.count() - 1));

    bench.UserProfile().SetString(CLibrarySearchLayout::section, "Selected EI Column", "7 1 2 4 10 72 3 5");
    document.ReloadSettings();
    QCoreApplication::processEvents();
    const int last = header.logicalIndex(header.count() - 1);
    ASSERT_EQ(names.model()->headerData(last, Qt::Horizontal).toString(), "R.Match");
    EXPECT_LE(rightEdges().back(), names.viewport()->width());
    EXPECT_GE(header.sectionSize(last), header.sectionSizeHint(last));
    const int name = header.logicalIndex(header.count() - 2);
    EXPECT_LT(header.sectionSize(name), nameWidth);

    // In a pane too narrow for them, the columns after the names start at the edge, rather than being cut by it.
    frame.window()->resize(700, frame.height());
    QCoreApplication::processEvents();
    ASSERT_GT(header.length(), names.viewport()->width());
    EXPECT_THAT(rightEdges(), testing::Contains(names.viewport()->width()));

    // Names that the user has widened stay as wide.
    header.resizeSection(name, 300);
    frame.window()->resize(1366, frame.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(header.sectionSize(name), 300);
}

TEST_F(LibrarySearchWindow, TheSpecListKeepsTheNameInSightInANarrowPane) {
    SearchToluene();
    bench.Trigger(cmd::changeLayout);
    frame.window()->resize(900, frame.height());
    QCoreApplication::processEvents();
    QHeaderView& header = *frame.SpecListPane().Names().header();
    const int name = header.count() - 1;
    ASSERT_GT(header.length(), header.width());
    EXPECT_LE(header.sectionPosition(name) + header.sectionSize(name), header.width());
}

TEST_F(LibrarySearchWindow, PropertiesOpenOnThePageOfTheActiveView) {
    SearchToluene();
    const std::pair<QWidget*, int> pages[] = {{&hits.Names(), 0},
                                              {&frame.SpecListPane().Names(), 1},
                                              {frame.ComparePane().currentWidget(), 8},
                                              {&frame.Histogram(), 9}};
    test::DialogDriver driver;
    for (const auto& [view, page] : pages) {
        document.SetActiveView(view);
        driver.Expect([page = page](QDialog& dialog) {
            EXPECT_EQ(static_cast<PropertySheet&>(dialog).ActivePage(), page);
            dialog.accept();
        });
        bench.Trigger(cmd::properties);
    }
    EXPECT_EQ(NameOf(Pane::Reference), "Toluene");
}

// The next search takes what is selected: here every spectrum just added, in the Librarian the first.
TEST_F(LibrarySearchWindow, SpectraAddedToTheSpecListAreAllSelectedHereAndTheFirstInTheLibrarian) {
    CSpecListDoc& librarian = bench.Open<CSpecListDoc>();
    CSpecListTabsWnd& here = frame.SpecListPane();
    CListTabsWnd& there = librarian.Frame().ListPane();
    const CSpectrum spectra[] = {Read("mainlib", test::caffeineId), Read("mainlib", 1), Read("mainlib", 2)};
    bench.SpecList().AddToFront(spectra);
    EXPECT_THAT(here.GetSelection(), ElementsAre(0, 1, 2));
    EXPECT_EQ(here.GetSelectedRow(), 0);
    EXPECT_THAT(there.GetSelection(), ElementsAre(0));

    const SharedState::Locators more{Read("mainlib", 3)->locator, Read("mainlib", 4)->locator, spectra[0]->locator};
    bench.SpecList().AddToSpecList(more, false);
    EXPECT_THAT(here.GetSelection(), ElementsAre(0, 1)) << "the one already there is not new";
    EXPECT_THAT(there.GetSelection(), ElementsAre(0));
    bench.SpecList().AddToSpecList(SharedState::Locators{Read("mainlib", 5)->locator, spectra[1]->locator}, true);
    EXPECT_THAT(here.GetSelection(), ElementsAre(4)) << "told, the user sees the one that was there";
}

TEST_F(LibrarySearchWindow, F10InTheLibrarianShowsItsOneSpectrumInTheSpecListTabFirst) {
    const CSpectrum spectra[] = {Read("mainlib", test::caffeineId), Read("mainlib", 1)};
    bench.SpecList().AddToFront(spectra);
    CSpecListDoc& librarian = bench.Open<CSpecListDoc>();
    librarian.Frame().ListPane().SelectRow(1);
    frame.UnknownPane().setCurrentIndex(1);
    ASSERT_TRUE(bench.Trigger(cmd::searchByF10));
    EXPECT_TRUE(frame.UnknownPane().ShowsSpecList());
    EXPECT_EQ(frame.SpecListPane().GetSelectedRow(), 1);
    EXPECT_EQ(NameOf(Pane::Query), spectra[1].DisplayName());
    EXPECT_EQ(bench.searched, SharedState::Locators{spectra[1]->locator});
    test::Screenshot(frame, "library_before_f10_search");
    frame.UnknownPane().LeaveSpecList();
    EXPECT_EQ(frame.UnknownPane().currentIndex(), 1) << "the tab shown before comes back after the search";
}

// A history of a hundred searches opens as a list of a screenful below the box, which scrolls, rather than one as tall
// as the screen over the window.
TEST_F(LibrarySearchWindow, TheHistoryOpensAsAListOfAFewLinesThatScrolls) {
    frame.show();
    QComboBox& box = frame.HistoryBox();
    for (int search = 1; search <= 100; ++search)
        box.addItem(QString("%1. Unknown %1").arg(search));
    box.setCurrentIndex(50);
    box.showPopup();
    QAbstractItemView& list = *box.view();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list.window()));
    EXPECT_LE(list.window()->height(), (box.maxVisibleItems() + 1) * list.sizeHintForRow(0));
    EXPECT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_TRUE(list.visualRect(list.currentIndex()).intersects(list.viewport()->rect()))
        << "the search shown is in view";
    box.hidePopup();
}

}  // namespace
}  // namespace zarnms
