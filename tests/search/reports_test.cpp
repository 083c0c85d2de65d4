/*
 * Prints reports on spectra, hits and substructures and checks the text of their pages, then
 * drives the dialogs that choose what is printed or shown. Each test starts with the hits of a
 * library search for one spectrum, made in the fixture's constructor, and those that need others
 * put new results into the same hit list. A report is built from the hits or from data taken from
 * them, and is turned into one string per page. The table of substructures belongs to the engine,
 * so a choice made in a dialog shows in reports built from that table afterwards.
 */
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QTreeWidget>
#include <gmock/gmock.h>

#include "base/files.h"
#include "common/engine_client/library_search.h"
#include "common/engine_client/structure_queries.h"
#include "librarian/printing/report_dialog.h"
#include "search/model/hit_list.h"
#include "search/model/hit_reports.h"
#include "search/reports/hit_list_reports.h"
#include "search/substructures/substructure_dialogs.h"
#include "search/substructures/substructure_report.h"
#include "support/qt/started_engine.h"
#include "support/widgets/printed_pages.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using test::PrintedPages;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class Reports : public testing::Test, protected test::StartedEngine {
protected:
    // Runs after the members declared below are built, so the spectrum and the hit list are ready.
    // The presearch has to be switched off before the search, which takes its settings from the
    // engine. A failed search ends the test here, as value() throws.
    Reports() {
        engine.Settings().search.presearch = PresearchMode::Off;
        hits.SetResults(SearchLibrary(engine, benzene).value());
    }

    // Picks a list by the title of its last column, as a dialog has several lists. Some list must
    // bear that title, for the result of the search is dereferenced without a check: once for the
    // iterator, once for the pointer it holds.
    static QTreeWidget& ListTitled(QDialog& dialog, const QString& lastTitle) {
        const auto lists = dialog.findChildren<QTreeWidget*>();
        return **std::ranges::find(lists, lastTitle,
                                   [](QTreeWidget* list) { return list->headerItem()->text(list->columnCount() - 1); });
    }

    CSpectrum benzene = Read("mainlib", 1);
    CHitsCB hits{engine};
    test::TestWorkbench bench{engine};
    test::DialogDriver driver;
};

TEST_F(Reports, EachSpectrumStartsAPageAndALongPeakListRunsOn) {
    // 600 peaks at 100.12345 to 699.12345 are too many for one page, and each has a mass of its
    // own, so that a lost one can be named.
    std::string text = "Name: Crowded\nPrecursorMZ: 900.5\nNum Peaks: 600\n";
    for (int i = 0; i < 600; ++i)
        text += fmt::format("{}.12345 {}\n", 100 + i, 200 + i);
    CPrintReport report(engine, {{benzene, "Hit 1\nsecond line"}, {Import(text)}}, {.intensityList = true}, {});

    const auto pages = PrintedPages(report, "spectrum-report");
    // One page for the first spectrum and at least two for the second, whose list must run on.
    ASSERT_GE(pages.size(), 3U);
    EXPECT_THAT(pages[0], AllOf(HasSubstr("second line"), HasSubstr(fmt::format("Page 1 of {}", pages.size())),
                                Not(HasSubstr("Crowded"))));
    EXPECT_THAT(pages[1], HasSubstr("Crowded"));
    // The pages are joined because a peak may stand on whichever page the breaks put it. Three
    // decimals are looked for, so 100.12345 has to appear with at least 100.123.
    const std::string all = fmt::format("{}", fmt::join(pages, ""));
    for (int i = 0; i < 600; ++i)
        ASSERT_THAT(all, HasSubstr(fmt::format("{}.123", 100 + i)));
}

TEST_F(Reports, AFullPageOfTextNeedsNoPageForItsFooterAlone) {
    // Somewhere in this range the synonyms just fill the first page.
    for (int synonyms = 25; synonyms <= 40; ++synonyms) {
        std::string text = "Name: Many names\nNum Peaks: 1\n50 999\n";
        for (int i = 0; i < synonyms; ++i)
            text += fmt::format("Synon: name {}\n", i);
        CPrintReport report(engine, {{Import(text)}}, {.synonyms = true}, {});
        const auto pages = PrintedPages(report);
        const std::string footer = fmt::format("Page {0} of {0}", pages.size());
        // The footer must be there first, or comparing lengths below would say nothing about the
        // text beside it.
        ASSERT_THAT(pages.back(), HasSubstr(footer));
        // A last page that holds little besides the footer is at most two characters longer than
        // it. Anything beyond that is real text.
        EXPECT_GT(pages.back().size(), footer.size() + 2) << synonyms << " synonyms leave a last page without text";
    }
}

TEST_F(Reports, TheAutomaticReportHoldsThreePlotsToAPage) {
    CSearchOptions options = engine.Settings().search;
    // With the search spectrum there are four plots for three hits. The first page takes the
    // unknown, hit 1 and hit 2, and hit 3 goes to the second.
    options.hitsToPrint = 3;
    CPrintAutoReport withPlots(hits, options);
    EXPECT_THAT(PrintedPages(withPlots, "auto-report"),
                ElementsAre(AllOf(HasSubstr("Page 1 of 2"), HasSubstr("Unknown: "), HasSubstr("Hit 2 : ")),
                            AllOf(HasSubstr("Hit 3 : "), Not(HasSubstr("Hit 4")))));
    // Without plots the same three hits fit on a single page.
    options.printSpectra = false;
    CPrintAutoReport textOnly(hits, options);
    EXPECT_THAT(PrintedPages(textOnly), ElementsAre(HasSubstr("Hit 3 : ")));
}

TEST_F(Reports, ALongNameInTheAutomaticReportWrapsRatherThanLosingItsEnd) {
    const std::string name =
        "(4'AS,5'S,8'AS)-E-(+)-3-METHYL-5-((5'ALPHA-(4'-METHYL-3'-PENTENYL)-2',5'BETA,8'ABETA,"
        "TRIMETHYL-3',4',4'A,5',6',7',8',8'A-OCTAHYDRONAPHTHALENYL))-2-PENTENOIC ACID";
    hits.SetResults(
        SearchLibrary(engine, Import("Name: " + name + "\nNum Peaks: 3\n51 180\n77 200\n78 999\n")).value());
    CSearchOptions options = engine.Settings().search;
    options.hitsToPrint = 1;
    // The name is printed both with and without plots, so both layouts have to wrap it. Its
    // beginning and its end are looked for, and the text after it must still follow on the same
    // page.
    for (const bool printSpectra : {false, true}) {
        options.printSpectra = printSpectra;
        CPrintAutoReport report(hits, options);
        const auto pages = PrintedPages(report, printSpectra ? "auto-report-long-name" : "");
        ASSERT_EQ(pages.size(), 1U);
        EXPECT_THAT(pages[0], AllOf(HasSubstr("Unknown: (4'AS,5'S,8'AS)"), HasSubstr("NAPHTHALENYL))-2-PENTENOIC ACID"),
                                    HasSubstr("Compound in Library Factor = "), HasSubstr("Hit 1 : ")))
            << pages[0];
    }
}

TEST_F(Reports, AnInLibraryFactorIsPrintedOnlyForTheSearchesThatHaveOne) {
    CSearchOptions options = engine.Settings().search;
    options.hitsToPrint = 1;
    options.printSpectra = false;
    // Puts the first page of the automatic report and the heading of the first report item into
    // one string, so that one check covers both places where the factor appears. It reads the hits
    // and options anew at each call, and so serves for both searches.
    const auto printed = [&] {
        CPrintAutoReport report(hits, options);
        return PrintedPages(report).at(0) + CollectReportItems(hits, {}, true).at(0).heading.toStdString();
    };
    EXPECT_THAT(printed(), AllOf(HasSubstr("Compound in Library Factor = 781"), HasSubstr("Unknown; InLib=781")));

    // Library, search type and precursor setting must all be in place before the search that
    // follows, as it reads them from the engine.
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::Spectrum);
    engine.Settings().search.type = SearchType::Tandem;
    engine.Settings().search.precursorInSpectrum = true;
    hits.SetResults(SearchLibrary(engine, Import(test::unknownTandemCaffeine)).value());
    // Without hits the missing factor would prove nothing.
    ASSERT_GT(hits.RowCount(), 0);
    // Tandem searches have no such factor, and a 0 would say that the compound is surely not in the library.
    EXPECT_THAT(printed(), AllOf(HasSubstr("Compound in Library Factor = N/A"), Not(HasSubstr("InLib="))));
}

TEST_F(Reports, TheSearchSpectrumsPageNamesItWithoutPlotOrCompoundText) {
    std::vector<ReportItem> items;
    // With no hits picked and the last argument true, the search spectrum itself is among the
    // items, under a heading that carries its factor.
    for (auto& [spectrum, heading] : CollectReportItems(hits, {}, true))
        items.push_back({std::move(spectrum), heading});
    // All that could repeat the name is switched off, so the name found under the heading is the
    // one printed for the spectrum itself.
    CPrintReport report(engine, items, {.compoundInfo = false, .synonyms = false, .plot = false, .structure = false},
                        {});
    EXPECT_THAT(
        PrintedPages(report).at(0),
        AllOf(HasSubstr("Unknown; InLib=781\n" + benzene.DisplayName().toStdString()), HasSubstr("Page 1 of 1")));
}

TEST_F(Reports, ThePrintedStructureIsCaptionedWithItsFormula) {
    // The other parts that could contain the formula are off, which leaves the structure's caption
    // as its source.
    CPrintReport report(
        engine, {{benzene}},
        {.tenLargestPeaks = false, .compoundInfo = false, .synonyms = false, .plot = false, .otherDatabases = false},
        {});
    EXPECT_THAT(PrintedPages(report, "structure-report"), ElementsAre(HasSubstr("C6H6")));
}

TEST_F(Reports, AJobThatCannotBePrintedSaysSo) {
    QPrinter printer;
    // The folder "absent" is never made, so the printer cannot open its output file and the job
    // fails at its first page.
    printer.setOutputFileName(FromPath(folder / "absent/report.pdf"));
    // The caller learns of the failure from the result, and the user from a single message that
    // names the file.
    EXPECT_FALSE(CPrintAutoReport(hits, engine.Settings().search).PrintTo(printer));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Error: cannot start page while printing.\n") &&
                messages.texts[0].contains("absent/report.pdf: No such file"))
        << messages.texts[0].toStdString();
}

TEST_F(Reports, FirstHitsAreBoundedByTheList) {
    CReportOptions options;
    // Asking for 3 of two names gives both, as rows 0 and 1, and asking for 0 gives none. The
    // number is neither refused nor taken past the end.
    for (const auto& [number, expected] : {std::pair{"3", std::vector{0, 1}}, {"0", {}}}) {
        driver.Expect([number = number](QDialog& dialog) {
            dialog.findChild<QLineEdit*>()->setText(number);
            test::Screenshot(dialog, "print-report");
            test::Click(dialog, "OK");
        });
        EXPECT_EQ(RunPrintReportDialog(nullptr, {"a", "b"}, options, true), expected);
    }
}

TEST_F(Reports, WithoutFirstHitsOnlyTheEntriesPickedArePrinted) {
    CReportOptions options;
    options.firstHits = false;
    // With nothing picked, nothing is returned, rather than the whole list. Rows picked as 2 and
    // then 0 come back in list order, as 0 and 2.
    const std::pair<std::vector<int>, std::vector<int>> cases[] = {{{}, {}}, {{2, 0}, {0, 2}}};
    for (const auto& [picked, expected] : cases) {
        driver.Expect([&picked](QDialog& dialog) {
            // The rows are selected through the model with a plain Select, which adds each to
            // those before it, where a click would replace them.
            QItemSelectionModel& selection = *dialog.findChild<QListView*>()->selectionModel();
            for (const int row : picked)
                selection.select(selection.model()->index(row, 0), QItemSelectionModel::Select);
            test::Click(dialog, "OK");
        });
        EXPECT_EQ(RunPrintReportDialog(nullptr, {"a", "b", "c"}, options, false), expected);
    }
}

TEST_F(Reports, TheNamesToChooseFromStandInOneColumn) {
    // Ten names are needed, since the tenth is the first whose number has two digits. Without
    // allowance for that, its name would start further right than the ninth.
    const QStringList names{"a", "b", "c", "d", "e", "f", "g", "h", "Ninth", "Tenth"};
    driver.Expect([&names](QDialog& dialog) {
        const QAbstractItemModel& list = *dialog.findChild<QListView*>()->model();
        const QFontMetricsF metrics(dialog.font());
        // Measures the text in front of the name in the dialog's font. Counting characters would
        // not do, as digits and spaces can differ in width.
        const auto nameStart = [&](int row) {
            const QString text = list.index(row, 0).data().toString();
            return metrics.horizontalAdvance(text.left(text.indexOf(names[row])));
        };
        EXPECT_EQ(nameStart(8), nameStart(9));
        test::Click(dialog, "Cancel");
    });
    CReportOptions options;
    RunPrintReportDialog(nullptr, names, options, true);
}

TEST_F(Reports, SubstructuresNotInUseAreNeitherShownNorPrinted) {
    const SubstructureInfo info = SubstructureInfo::From(hits);
    // The index leads from the finding to its entry in the engine's table, where the name is kept.
    const int surest = info.Present(engine.Substructures()).at(0).index;
    // The comma belongs to the entry as printed, and keeps the name from matching the beginning of
    // a longer one.
    const std::string entry = (engine.Substructures()[surest].name + ", ").toStdString();
    CPrintSubstructureIdent before(info, engine.Substructures());
    EXPECT_THAT(PrintedPages(before, "substructure-report").at(0), AllOf(HasSubstr(entry), HasSubstr("Clorine")));

    driver.Expect([](QDialog& dialog) {
        EXPECT_GT(ListTitled(dialog, "Present").topLevelItemCount(), 0);
        // The description is of the list in use, whichever the keyboard brought it to.
        QTreeWidget& present = ListTitled(dialog, "Present");
        QTreeWidget& inUse = ListTitled(dialog, "Substructure");
        // A widget gets the keyboard only in an active window, and the activation takes effect
        // once events are processed. The focus checks below depend on both.
        dialog.activateWindow();
        QApplication::processEvents();
        // The table of weights has nothing to choose; with the keyboard in it, its first row would look chosen.
        EXPECT_NE(QApplication::focusWidget(), &ListTitled(dialog, "Prob. (%)"));
        const auto* first = qobject_cast<const QTreeWidget*>(QApplication::focusWidget());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->selectedItems().size(), 1) << "the list that has the keyboard shows what its row is";
        // Both lists are given a current row before the keyboard moves between them. Each should
        // show its row as selected while it has the keyboard, and nothing when it has not.
        present.setCurrentItem(present.topLevelItem(0));
        inUse.setCurrentItem(inUse.topLevelItem(1));
        inUse.setFocus(Qt::TabFocusReason);
        present.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(inUse.selectedItems().isEmpty());
        ASSERT_EQ(present.selectedItems().size(), 1);
        inUse.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(present.selectedItems().isEmpty());
        // The row that was current before comes back, here the second, and not the first of the
        // list.
        EXPECT_EQ(inUse.selectedItems().value(0), inUse.topLevelItem(1));
        test::Screenshot(dialog, "substructures");
        // Opens the customizing dialog, which the handler queued below answers. When the click
        // returns the choice has been made, so the list can be checked at once.
        test::Click(dialog, "Customize");
        EXPECT_EQ(ListTitled(dialog, "Present").topLevelItemCount(), 0);
    });
    driver.Expect([](QDialog& dialog) {
        test::Screenshot(dialog, "customize");
        // Takes all substructures out of use, and OK then writes that to the engine's table.
        test::Click(dialog, "<-Omit All-<");
        test::Click(dialog, "OK");
    });
    ShowSubstructureIdentification(bench, hits);
    // Uses the same findings as the first report. Only the table has changed, so a missing entry
    // is due to the choice and not to another search.
    CPrintSubstructureIdent after(info, engine.Substructures());
    EXPECT_THAT(PrintedPages(after), ElementsAre(AllOf(HasSubstr("Structures absent:"), Not(HasSubstr(entry)))));
}

TEST_F(Reports, AnEmptyEstimateOfAWeightLeavesItsCellEmptyOnScreenAndOnPaper) {
    SubstructureInfo info;
    // The three rows try a zero in each place. The zero weight is left blank, and so is the second
    // number of the last row, while the first row keeps its 0.
    info.weights = {{92, 0}, {0, 3}, {136, 0}};
    EXPECT_THAT(WeightCells(info), ElementsAre(QStringList{"92", "0"}, QStringList{"", "3"}, QStringList{"136", ""}));
    CPrintSubstructureIdent report(info, engine.Substructures());
    EXPECT_THAT(PrintedPages(report).at(0), AllOf(HasSubstr("92"), HasSubstr("136"), Not(HasSubstr("136 0"))));
}

TEST_F(Reports, ASetFileComesBackAndACountBeyondItsEndIsRefused) {
    WriteSubstructureSet(folder / "a.SST", {true, false, true});
    // The file starts with the count in four bytes, lowest first, followed by one byte for each
    // substructure: 4 + 3 = 7. The length is given because the text contains zero bytes, at the
    // first of which the string would otherwise end.
    EXPECT_EQ(ReadFile(folder / "a.SST"), std::string("\3\0\0\0\1\0\1", 7));
    EXPECT_EQ(ReadSubstructureSet(folder / "a.SST"), SubstructureSet({true, false, true}));

    // The four count bytes ask for more than two billion entries, but one byte follows. The count
    // must be checked against the file before it is believed.
    const QString bad = FromPath(folder.Write("bad.SST", std::string("\x7F\x7F\x7F\x7F\1", 5)));
    driver.Expect([](QDialog& dialog) { test::Click(dialog, "Open"); });
    // Answers the file chooser that the click on Open brings up, so it is queued after the
    // dialog's own handler.
    driver.ExpectFile(bad);
    EXPECT_FALSE(CustomizeSubstructures(bench));
    EXPECT_THAT(messages.texts, ElementsAre("Error: invalid Substaructural Set file specified: " + bad + "."));
}

TEST_F(Reports, ASetOfFewerSubstructuresThanTheTableLeavesTheOthersAsTheyWere) {
    std::vector<SubstructureEntry>& table = engine.Substructures();
    // The file below covers two entries. Two more are needed to see both a selected and an
    // unselected one left alone.
    ASSERT_GE(table.size(), 4U);
    for (std::size_t index = 0; index < table.size(); ++index)
        table[index].selected = index % 2 == 0;
    // A count of 2 and then the bytes 0 and 7. The first entry is switched off and the second on,
    // as any byte but 0 means chosen. Both are the opposite of what the table held.
    const QString older = FromPath(folder.Write("older.SST", std::string("\2\0\0\0\0\7", 6)));
    driver.Expect([](QDialog& dialog) {
        test::Click(dialog, "Open");
        // The set shows what OK will keep: the file's choice, and the table's where the file says nothing.
        const QTreeWidget& chosen = *dialog.findChildren<QTreeWidget*>().at(1);
        ASSERT_GE(chosen.topLevelItemCount(), 2);
        EXPECT_EQ(chosen.topLevelItem(0)->data(0, Qt::UserRole).toInt(), 1);
        EXPECT_EQ(chosen.topLevelItem(1)->data(0, Qt::UserRole).toInt(), 2);
        test::Click(dialog, "OK");
    });
    driver.ExpectFile(older);
    ASSERT_TRUE(CustomizeSubstructures(bench));
    // Entry 1 comes from the file, and from 2 on the even ones are still selected as set above.
    // Entry 0 was selected and no longer is.
    for (std::size_t index = 0; index < table.size(); ++index)
        EXPECT_EQ(table[index].selected, index == 1 || (index >= 2 && index % 2 == 0)) << index;
}

TEST_F(Reports, AStructureHasTheSameGroupsAsItsOwnHit) {
    // The spectrum was read from the library, so its own structure can be found there. The hit
    // shown first should then agree with it in each group.
    hits.SetResults(StructureSimilaritySearch(engine, benzene).value());
    driver.Expect([](QDialog& dialog) {
        const QTreeWidget& groups = ListTitled(dialog, "Substructure");
        ASSERT_GT(groups.topLevelItemCount(), 0);
        for (int row = 0; row < groups.topLevelItemCount(); ++row)
            EXPECT_EQ(groups.topLevelItem(row)->text(1), groups.topLevelItem(row)->text(2));
        QTreeWidget& hitList = ListTitled(dialog, "Hits");
        // The numbers and counts stand centred under their titles, the names at the left.
        using Centred = std::pair<const QTreeWidget*, int>;
        // Each pair gives a list and how many of its columns, from the left, are centred: one in
        // the list of hits, three in that of groups. The columns after those must not be.
        for (const auto& [list, centred] : {Centred{&hitList, 1}, Centred{&groups, 3}}) {
            for (const QTreeWidgetItem* item : {list->headerItem(), list->topLevelItem(0)}) {
                for (int column = 0; column < list->columnCount(); ++column)
                    EXPECT_EQ(item->textAlignment(column) == Qt::AlignCenter, column < centred)
                        << item->text(column).toStdString();
            }
        }
        // Done after the comparison, which is about the hit shown at first. The picture is taken
        // with the last hit chosen.
        hitList.setCurrentItem(hitList.topLevelItem(hitList.topLevelItemCount() - 1));
        test::Screenshot(dialog, "structure-search-info");
    });
    ShowStructureSearchInfo(bench, hits);
}

}  // namespace
}  // namespace zarnms
