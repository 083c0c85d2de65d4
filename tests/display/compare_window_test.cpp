#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolTip>
#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "base/binary_stream.h"
#include "common/engine_client/library_maintenance.h"
#include "display/compare/compare_document.h"
#include "display/compare/compare_frame.h"
#include "display/compare/compare_list_view.h"
#include "display/model/comparison.h"
#include "display/results/result_tabs.h"
#include "display/results/result_view.h"
#include "display/views/plot_view.h"
#include "mouse.h"
#include "palettes.h"
#include "shell/commands/options_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/windows/resized_splitter.h"
#include "shell/windows/work_sheet.h"
#include "support/qt/printers.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms::test {
namespace {

struct CompareWindow : testing::Test, StartedEngine {
    CompareWindow() { Configure({}); }

    void Configure(CCompareLayout layout, bool followHitLists = true) {
        layout.list.insertHitList = followHitLists;
        layout.Write(bench.UserProfile());
        window.ReloadSettings();
    }

    SharedState::Locators Main(std::initializer_list<int> ids) const {
        SharedState::Locators locators;
        for (const int id : ids)
            locators.push_back(Read("mainlib", id)->locator);
        return locators;
    }

    static QString Listed(const CCompareDoc& document) {
        QStringList names;
        for (int row = 0; row < document.Count(); ++row)
            names += (row == document.FocusedRow() ? "*" : "") + document.Spectra()[row]->name;
        return (*document.GetSpectrum(Pane::Query))->name + ": " + names.join(' ');
    }

    CCompareResultView& Result(int tab) {
        frame.Results().setCurrentIndex(tab);
        auto* view = qobject_cast<CCompareResultView*>(frame.Results().currentWidget());
        window.SetActiveView(view);
        return *view;
    }

    /// Through the Properties command, on the page that the active view opens.
    void SetSpectraPerPage(int count) {
        DialogDriver dialogs;
        dialogs.Expect([count](QDialog& dialog) {
            for (QSpinBox* box : dialog.findChildren<QSpinBox*>()) {
                if (box->isVisible() && box->value() == CCompareListProp().spectraOnPage)
                    box->setValue(count);
            }
            Click(dialog, "OK");
        });
        bench.Trigger(cmd::properties);
    }

    std::vector<std::uint32_t> RegistryNumbers(std::initializer_list<int> ids) const {
        std::vector<std::uint32_t> numbers;
        for (const int id : ids)
            numbers.push_back(Read("mainlib", id)->registryNumber);
        return numbers;
    }

    void Search() { window.SendHitListToCompare(unknown->locator, Main({tolueneId, xyleneId, caffeineId, phenolId})); }

    TestWorkbench bench{engine};
    CCompareDoc& window = bench.Open<CCompareDoc>();
    CCompareFrame& frame = static_cast<CCompareFrame&>(window.Frame());
    CCompareListView& list = frame.List();
    CSpectrum unknown = Import(unknownToluene);
    const SpectrumLocator unreadable{.recordNumber = 9999, .libraryIndex = -1};
};

// The list would otherwise be a spectrum short without a word, and a pasted spectrum not come without one.
TEST_F(CompareWindow, ASpectrumWhoseRecordIsDamagedIsToldOfOnceForWhatWasSent) {
    const SpectrumLocator anisole = Read("userlib", 2)->locator;
    folder.DamageRecord("userlib", 2);
    window.SendCopyListToCompare(std::array{anisole, Read("userlib", 1)->locator, anisole}, nullptr);
    EXPECT_EQ(Listed(window), ": *Acetone");
    EXPECT_FALSE(window.PasteSpectrum(anisole));
    EXPECT_EQ(messages.texts, (QStringList{"Error: 2 spectra could not be read, and are left out:\n"
                                           "spectrum 2 of library userlib is damaged",
                                           "Error: spectrum 2 of library userlib is damaged"}));
}

TEST_F(CompareWindow, HitListsAndChosenSpectraReplaceEachOther) {
    Screenshot(frame, "compare-empty");
    EXPECT_EQ(frame.windowTitle(), "Compare Tool - empty");
    Search();
    EXPECT_EQ(Listed(window), "Unknown solvent: *Toluene p-Xylene Caffeine");
    EXPECT_EQ(frame.windowTitle(), "Compare Tool - 3 spectra to compare");
    EXPECT_EQ(list.Range().xMax, 200);
    EXPECT_TRUE(bench.activated.empty());
    window.FocusRow(1);
    EXPECT_TRUE(bench.Trigger(cmd::sendToTop));
    EXPECT_FALSE(window.PasteSpectrum(unreadable));
    EXPECT_EQ(Listed(window), "p-Xylene: Toluene *p-Xylene Caffeine");

    window.SendCopyListToCompare(std::array{unreadable, Main({hexaneId})[0]}, nullptr);
    EXPECT_TRUE(bench.activated.empty()) << "one of the two could be read";
    window.SendCopyListToCompare(Main({phenolId, benzeneId}), nullptr);
    EXPECT_EQ(Listed(window), ": *Phenol Benzene Hexane");
    EXPECT_EQ(bench.activated, std::vector{WindowId::Compare});
    EXPECT_FALSE(frame.Plot().isVisible());
    EXPECT_FALSE(bench.Trigger(cmd::sendToTop));
    Screenshot(frame, "compare-list");
}

// Thousands of hits take a while to read; a Cancel half way must not leave a list that is neither the old nor the new.
TEST_F(CompareWindow, CancelledReadingLeavesTheListAsItWas) {
    Search();
    const QString searched = Listed(window);
    ProgressRecorder progress;
    const struct {
        const char* sending;
        std::function<void()> send;
    } cases[] = {
        {"hits of another search",
         [&] {
             window.SendHitListToCompare(Read("mainlib", hexaneId)->locator, Main({phenolId, benzeneId, tolueneId}));
         }},
        {"chosen spectra",
         [&] {
             window.SendCopyListToCompare(Main({phenolId, benzeneId, hexaneId}), nullptr);
         }},
        {"spectra named by another program",
         [&] {
             window.ShowCompareIdList(RegistryNumbers({phenolId, benzeneId, hexaneId}));
         }},
    };
    for (const auto& [sending, send] : cases) {
        progress.checksBeforeCancel = 1;
        send();
        EXPECT_EQ(Listed(window), searched) << sending;
        EXPECT_TRUE(progress.titles.contains("Reading spectra")) << sending;
    }
    progress.checksBeforeCancel = INT_MAX;
    cases[0].send();
    EXPECT_EQ(Listed(window), "Hexane: *Phenol Benzene Toluene");
}

// Another program may name spectra that this installation lacks; the user's comparison is not given up for nothing.
TEST_F(CompareWindow, SpectraNamedByAnotherProgramReplaceTheListOnlyWhenOneIsFound) {
    Search();
    const QString searched = Listed(window);
    constexpr std::uint32_t missing = 99999999;
    window.ShowCompareIdList(std::array{missing});
    EXPECT_EQ(Listed(window), searched);
    EXPECT_TRUE(bench.activated.empty());
    EXPECT_EQ(messages.texts, QStringList{"No hits found."});

    std::vector<std::uint32_t> named = RegistryNumbers({phenolId, benzeneId});
    named.insert(named.begin() + 1, missing);
    window.ShowCompareIdList(named);
    EXPECT_EQ(Listed(window), "Phenol: *Phenol Benzene");
    EXPECT_EQ(bench.activated, std::vector{WindowId::Compare});
    EXPECT_EQ(messages.texts.size(), 1);
}

// A comparison with nothing would be drawn with scores of 0, which read as a verdict on the spectrum in the list.
TEST_F(CompareWindow, TheResultsWaitForATopSpectrum) {
    window.SendCopyListToCompare(Main({phenolId, benzeneId}), nullptr);
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_FALSE(Result(tab).HasContent()) << tab;
    EXPECT_TRUE(window.PasteSpectrum(Main({tolueneId})[0]));
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_TRUE(Result(tab).HasContent()) << tab;
}

TEST_F(CompareWindow, ALegendTooLongForOneLineIsCutInItsTip) {
    const std::string comment(400, 'c');
    const CSpectrum noted = Import("Name: Noted\nComment: " + comment + "\nNum Peaks: 2\n85 999; 100 500\n");
    window.SendCopyListToCompare(std::array{noted->locator}, nullptr);
    frame.show();
    const QString legend = window.GetItemCaption(0);
    ASSERT_TRUE(legend.contains(QString::fromStdString(comment)));

    const QPoint onLegend(list.width() / 2, 6);
    QHelpEvent help(QEvent::ToolTip, onLegend, list.mapToGlobal(onLegend));
    QApplication::sendEvent(&list, &help);
    QTextDocument tip;
    tip.setHtml(QToolTip::text());
    EXPECT_EQ(tip.toPlainText(), legend.left(259));
}

// The legend sets the comment off in quotes after the name, and a comment quoted already at an end, as those of many
// collections are, keeps its own quote there rather than having it doubled. A name keeps its quotes as they are.
TEST_F(CompareWindow, TheLegendQuotesTheCommentOnceAtEachEnd) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain words", R"("plain words")"},
        {R"("SMILES=CO" "accession=MB1")", R"("SMILES=CO" "accession=MB1")"},
        {R"("Purity" 99%)", R"("Purity" 99%")"},
        {R"(measured at "70 eV")", R"("measured at "70 eV")"},
        {R"(")", R"(""")"},
    };
    const auto legendOf = [this](const std::string& text) {
        const CSpectrum spectrum = Import(text);
        window.SendCopyListToCompare(std::array{spectrum->locator}, nullptr);
        return std::pair(spectrum, window.GetItemCaption(window.FocusedRow()));
    };
    for (const auto& [comment, shown] : cases) {
        const auto [noted, legend] =
            legendOf("Name: Dye \"Red 3\"\nComment: " + comment + "\nNum Peaks: 2\n85 999; 100 500\n");
        ASSERT_EQ(noted->comment.toStdString(), comment);
        EXPECT_TRUE(legend.endsWith(QString::fromStdString("Dye \"Red 3\" " + shown))) << legend.toStdString();
    }
    EXPECT_TRUE(legendOf("Name: Bare\nNum Peaks: 1\n85 999\n").second.endsWith(R"(Bare "")"))
        << "an empty comment is quoted too";
}

// The window shows an edited spectrum, in the list and on top, as it is now, and scores it so: one of a library, which
// keeps its number, and one that the program holds, which the edit holds anew under another.
TEST_F(CompareWindow, ShowsAnEditedSpectrumAsItIsNow) {
    const SpectrumLocator anisole = Read("userlib", 2)->locator;
    window.SendCopyListToCompare(std::array{unknown->locator, anisole}, nullptr);
    ASSERT_TRUE(window.PasteSpectrum(anisole));
    CSpectrum edited = Read("userlib", 2);
    edited.MakeUnique().name = "Methoxybenzene";
    ASSERT_TRUE(OverwriteLibrarySpectrum(engine, edited));
    EXPECT_EQ(window.OnSpectrumChanged(anisole, anisole), 0) << "it holds no score of the spectrum as it was";
    EXPECT_EQ(Listed(window), "Methoxybenzene: *Unknown solvent Methoxybenzene");

    CSpectrum held = unknown;
    held.MakeUnique().name = "Toluene, checked";
    engine.HeldSpectra().Add(held, HeldSource::Edited);
    ASSERT_FALSE(held->locator.IsSameSpectrum(unknown->locator));
    EXPECT_EQ(window.OnSpectrumChanged(unknown->locator, held->locator), 0);
    EXPECT_EQ(Listed(window), "Methoxybenzene: *Toluene, checked Methoxybenzene");
}

/// The program takes the desktop's colours when it starts.
struct CompareWindowOnADarkDesktop : OnADarkDesktop, CompareWindow {};

TEST_F(CompareWindowOnADarkDesktop, HintsFramesAndDividersCanBeRead) {
    const QColor ground = QApplication::palette().color(QPalette::Base);
    for (QWidget* pane : std::initializer_list<QWidget*>{&frame.Plot(), &Result(0), &list})
        EXPECT_GE(InksOf(*pane, ground, Inside(*pane)).strongest, legibleContrast) << pane->metaObject()->className();

    Search();
    // The left edge has only the frame of the focused entry and the lines between the others.
    const Inks edge = InksOf(list, ground, QRect(0, 0, 3, list.height()));
    EXPECT_GE(edge.faintest, legibleContrast);
    EXPECT_GT(edge.strongest, edge.faintest);
    Screenshot(frame, "compare-dark");
}

TEST_F(CompareWindow, SearchesLeaveSelectedSpectraAlone) {
    Search();
    DialogDriver dialogs;
    dialogs.Expect([](QDialog& dialog) {
        Screenshot(dialog, "mode");
        Click(dialog, "Selected Spectra");
        Click(dialog, "OK");
    });
    bench.Trigger(cmd::compareMode);
    Search();
    EXPECT_EQ(Listed(window), ": ");
}

TEST_F(CompareWindow, TheNumberOfHitsToCompareHasNoLimit) {
    DialogDriver dialogs;
    dialogs.Expect([](QDialog& dialog) {
        Enter(dialog, "Number of hits:", "7000");
        Click(dialog, "OK");
    });
    bench.Trigger(cmd::compareMode);
    EXPECT_THAT(messages.texts, testing::IsEmpty());
    EXPECT_EQ(window.Layout().list.hits, 7000);
    Search();
    EXPECT_EQ(Listed(window), "Unknown solvent: *Toluene p-Xylene Caffeine Phenol");
}

// The Selected Spectra mode is for spectra that the user gathers from every window: what is sent joins them at the head
// of the list, in the order sent and repeats included, and the top spectrum stays.
TEST_F(CompareWindow, SpectraSentInTheSelectedSpectraModeJoinWhatWasCollected) {
    Configure({}, false);
    QMimeData dragged;
    const struct {
        const char* route;
        std::function<void()> send;
        QString listed;
    } routes[] = {
        {"hits of the library-search window",
         [&] {
             window.SendHitsToCompare(unknown->locator, Main({tolueneId, phenolId}));
         },
         "Hexane: *Toluene Phenol Benzene Phenol"},
        {"Send To of another window", [&] { window.SendCopyListToCompare(Main({tolueneId}), nullptr); },
         "Hexane: *Toluene Benzene Phenol"},
        {"a drop on the list",
         [&] {
             bench.DragList() = Main({tolueneId, xyleneId});
             // The application hands a drop to the widget that took the drag as it entered.
             QDragEnterEvent enter(list.rect().center(), Qt::CopyAction, &dragged, Qt::LeftButton, {});
             QApplication::sendEvent(&list, &enter);
             QDropEvent drop(list.rect().center(), Qt::CopyAction, &dragged, Qt::LeftButton, {});
             QApplication::sendEvent(&list, &drop);
         },
         "Hexane: *Toluene p-Xylene Benzene Phenol"},
        {"a library search", [&] { Search(); }, "Hexane: *Benzene Phenol"},
    };
    for (const auto& [route, send, listed] : routes) {
        window.RemoveAll();
        window.SendCopyListToCompare(Main({benzeneId, phenolId}), nullptr);
        ASSERT_TRUE(window.PasteSpectrum(Main({hexaneId})[0]));
        send();
        EXPECT_EQ(Listed(window), listed) << route;
    }
}

TEST_F(CompareWindow, CommandsActOnTheFramedEntry) {
    for (const Command command : {cmd::cut, cmd::copy, cmd::findName, cmd::print})
        EXPECT_FALSE(bench.Trigger(command));
    window.SendCopyListToCompare(Main({benzeneId, tolueneId, phenolId}), nullptr);
    QCoreApplication::processEvents();
    QTest::mouseClick(&list, Qt::RightButton, {}, PointIn(list, 0.5, 0.9));
    QTest::keyClick(&list, Qt::Key_Up);
    bench.Trigger(cmd::cut);
    EXPECT_EQ(Listed(window), ": *Benzene Phenol");

    window.FocusRow(1);
    bench.Trigger(cmd::paste);
    EXPECT_EQ(Listed(window), ": Benzene Toluene *Phenol");
    window.MoveSpectrum(2, 0);
    EXPECT_EQ(Listed(window), ": *Phenol Benzene Toluene");
    bench.Trigger(cmd::clearAll);
    EXPECT_EQ(window.GetActiveSpectrum(), nullptr);
}

// The right button frames the entry under it, so that Paste from the menu of another row inserts there.
TEST_F(CompareWindow, PasteFromTheMenuOfARowInsertsAtThatRow) {
    const struct {
        double height;
        QString listed;
    } cases[] = {
        {0.1, ": *Hexane Benzene Toluene Phenol"},
        {0.5, ": Benzene Hexane *Toluene Phenol"},
    };
    for (const auto& [height, listed] : cases) {
        window.RemoveAll();
        window.SendCopyListToCompare(Main({benzeneId, tolueneId, phenolId}), nullptr);
        window.FocusRow(2);
        QCoreApplication::processEvents();
        QTest::mouseClick(&list, Qt::RightButton, {}, PointIn(list, 0.5, height));
        bench.CopyList() = Main({hexaneId});
        bench.Trigger(cmd::paste);
        EXPECT_EQ(Listed(window), listed) << height;
    }
}

TEST_F(CompareWindow, PropertiesOpenOnTheActivePaneAndReachIt) {
    window.SendCopyListToCompare(Main({benzeneId, tolueneId, phenolId}), nullptr);
    window.FocusRow(2);
    SetSpectraPerPage(1);
    EXPECT_EQ(list.TopRow(), 2);
}

TEST_F(CompareWindow, APageOfNoSpectraStillComparesTheFocusedOne) {
    window.SendCopyListToCompare(Main({benzeneId, tolueneId, phenolId}), nullptr);
    window.FocusRow(1);
    window.SetActiveView(&list);
    SetSpectraPerPage(0);
    EXPECT_EQ(window.List().RowsOnPage(), 0);
    EXPECT_TRUE(list.grab().size().isValid());
    EXPECT_EQ(list.RowFromPoint(list.rect().center()), -1);
    QTest::mouseClick(&list, Qt::LeftButton, {}, list.rect().center());
    EXPECT_EQ((*window.GetSpectrum(Pane::Reference))->name, "Toluene");
}

TEST_F(CompareWindow, KeysPageThroughTheList) {
    window.SendCopyListToCompare(Main({1, 2, 3, 4, 5, 6, 7}), nullptr);
    const struct {
        Qt::Key key;
        int focused;
        int top;
    } steps[] = {{Qt::Key_Up, 0, 0},       {Qt::Key_PageDown, 2, 0}, {Qt::Key_PageDown, 5, 3},
                 {Qt::Key_PageDown, 6, 4}, {Qt::Key_PageUp, 4, 4},   {Qt::Key_PageUp, 1, 1},
                 {Qt::Key_End, 6, 4},      {Qt::Key_Down, 6, 4},     {Qt::Key_Home, 0, 0}};
    for (const auto& [key, focused, top] : steps) {
        QTest::keyClick(&list, key);
        EXPECT_EQ(std::pair(window.FocusedRow(), list.TopRow()), std::pair(focused, top));
    }
}

TEST_F(CompareWindow, AZoomAnywhereHoldsForAllPlotsAndOtherSpectra) {
    Search();
    for (QWidget* view : std::initializer_list<QWidget*>{&frame.Plot(), &list, &Result(0)}) {
        // Deep enough for the axis to count in fractions of an m/z.
        for (int i = 0; i < 3; ++i)
            Drag(*view, {0.45, 0.2}, {0.5, 0.2});
        window.FocusRow(1);
        const PaneRanges zoom = window.GetZoom();
        EXPECT_GT(zoom.upper.xScale, 1);
        EXPECT_NEAR(zoom.upper.LowMz(), 105, 15);
        EXPECT_EQ(zoom.lower, zoom.upper);
        QTest::mouseDClick(view, Qt::LeftButton);
        EXPECT_FALSE(window.GetZoom().lower.zoomed);
        window.FocusRow(0);
    }
}

TEST_F(CompareWindow, AZoomKeepsItsPeaksWhenTheAxisTurnsToLossesAndBack) {
    Search();
    Drag(frame.Plot(), {0.45, 0.2}, {0.6, 0.2});
    const PlotRange onMz = frame.Plot().Range();
    ASSERT_TRUE(onMz.zoomed);

    bench.Trigger(cmd::neutralLossDisplay);
    const PlotRange onLosses = frame.Plot().Range();
    ASSERT_GT(onLosses.referenceMass, 0);
    EXPECT_TRUE(onLosses.zoomed);
    EXPECT_DOUBLE_EQ(onLosses.LowMz() + onLosses.referenceMass, onMz.LowMz());
    EXPECT_DOUBLE_EQ(onLosses.HighMz() + onLosses.referenceMass, onMz.HighMz());
    EXPECT_EQ(list.Range().xMin, onLosses.xMin);

    // Another spectrum of the list keeps the window of losses.
    window.FocusRow(1);
    EXPECT_EQ(frame.Plot().Range().xMin, onLosses.xMin);

    bench.Trigger(cmd::neutralLossDisplay);
    EXPECT_EQ(std::tuple(frame.Plot().Range().xMin, frame.Plot().Range().xMax), std::tuple(onMz.xMin, onMz.xMax));
}

TEST_F(CompareWindow, IndependentHalvesKeepTheirOwnIntensities) {
    for (const bool independent : {false, true}) {
        CCompareLayout layout;
        layout.result.independentZoom = independent;
        Configure(layout);
        Search();
        Drag(Result(0), {0.3, 0.45}, {0.6, 0.55});
        const PlotRange upper = frame.Plot().Range();
        EXPECT_GT(list.Range().yMin, 0);
        EXPECT_EQ(upper.xMin, list.Range().xMin);
        EXPECT_EQ(upper.yMin, independent ? 0 : list.Range().yMin);
    }
}

TEST_F(CompareWindow, EveryComparisonIsScoredAndPrints) {
    Search();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(FromPath(folder / "page.pdf"));
    for (int tab = 0; tab < 4; ++tab) {
        EXPECT_TRUE(Result(tab).CaptionText().contains(QRegularExpression(" MF=9\\d\\d RMF=9\\d\\d$")));
        EXPECT_TRUE(Result(tab).MakePrintJob()->PrintTo(printer));
        window.FocusRow(1);
        Screenshot(frame, Sprintf("compare-%d", tab));
        window.FocusRow(0);
    }
}

// Scored by the options of the next search, a hit would show other match factors than its row in the hit list once
// the search type changed, or an older search was chosen from the history.
TEST_F(CompareWindow, HitsAreScoredAsTheirSearchScoredThem) {
    CSearchOptions searched = engine.Settings().search;
    searched.type = SearchType::Simple;
    SearchSettings asSearched = engine.Settings();
    asSearched.search = searched;
    const CSpectrum xylene = Read("mainlib", xyleneId);
    const SpectrumComparison bySearch = CompareSpectra(asSearched, unknown, xylene);
    const SpectrumComparison byProgram = CompareSpectra(engine.Settings(), unknown, xylene);
    ASSERT_NE(FormatMatchFactors(bySearch), FormatMatchFactors(byProgram));

    window.SendHitListToCompare(unknown->locator, Main({xyleneId}), {}, &searched);
    EXPECT_TRUE(Result(0).CaptionText().endsWith(FormatMatchFactors(bySearch)))
        << Result(0).CaptionText().toStdString();
    window.SendHitsToCompare(unknown->locator, Main({xyleneId}), nullptr);
    EXPECT_TRUE(Result(0).CaptionText().endsWith(FormatMatchFactors(byProgram))) << "a search by structure";
    window.SendHitsToCompare(unknown->locator, Main({xyleneId}), &searched);
    window.SendCopyListToCompare(Main({xyleneId}), nullptr);
    ASSERT_TRUE(window.PasteSpectrum(unknown->locator));
    EXPECT_TRUE(Result(0).CaptionText().endsWith(FormatMatchFactors(byProgram))) << "chosen spectra";
}

// On paper, and in a black-and-white copy, the part of a peak that a hybrid match moves read as a peak of the library
// spectrum at the m/z it was moved to, as black as the others.
TEST_F(CompareWindow, AHybridMatchKeepsItsMovedPeaksApartInBlackAndWhite) {
    CSearchOptions searched = engine.Settings().search;
    searched.type = SearchType::Hybrid;
    searched.precursorMassInSpectrum = false;
    searched.precursorMass = 106;
    window.SendHitListToCompare(unknown->locator, Main({tolueneId}), {}, &searched);
    CCompareResultView& view = Result(0);
    const auto greys = [&view] {
        QImage image(800, 2400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.DrawContent(painter, image.rect(), ColorMode::BlackAndWhite);
        painter.end();
        std::array<int, 2> counts{};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                counts[0] += pixel == ToQColor(CCompareResultView::shiftedOnPaper).rgb();
                counts[1] += pixel == ToQColor(CCompareResultView::movedAwayOnPaper).rgb();
            }
        }
        return counts;
    };
    const auto [shifted, movedAway] = greys();
    // Tall enough that the sticks outweigh the few pixels of those greys that the smoothing of the texts gives.
    EXPECT_GT(shifted, 40);
    EXPECT_GT(movedAway, 40);
}

// Ranked by its partial spectrum, or an accurate one by its reverse dot product, a hit list stands in the order of a
// score that the caption's two others are not; the caption shows it too, as its column in the hit list has it.
TEST_F(CompareWindow, TheCaptionShowsTheScoreThatRanksTheHits) {
    const CSpectrum tandem = Import(unknownTandemCaffeine);
    const struct {
        SearchType type;
        Ranking ranking;
        QString column;
        /// A maximum m/z of the peak limits, or none.
        int maximumMz = 0;
    } cases[] = {{SearchType::Normal, Ranking::Full, {}},
                 {SearchType::Normal, Ranking::Reverse, {}},
                 {SearchType::Normal, Ranking::Partial, "PSS.Match"},
                 {SearchType::Normal, Ranking::Partial, "PSS.Match", 100},
                 {SearchType::Hybrid, Ranking::Partial, "PSS.Match"},
                 {SearchType::Hybrid, Ranking::Reverse, {}, 100},
                 {SearchType::Tandem, Ranking::Full, {}},
                 {SearchType::Tandem, Ranking::Reverse, "Rev-Dot"},
                 {SearchType::Tandem, Ranking::Partial, "PSS-Dot"}};
    for (const auto& [type, ranking, column, maximumMz] : cases) {
        SCOPED_TRACE(
            Sprintf("type %d ranking %d maximum %d", static_cast<int>(type), static_cast<int>(ranking), maximumMz)
                .toStdString());
        const bool accurate = IsAccurate(type);
        const CSpectrum& query = accurate ? tandem : unknown;
        CSearchOptions& options = engine.Settings().search;
        options.type = type;
        options.precursorInSpectrum = true;
        options.scoring = ranking;
        options.applyLimits = options.maxMassOn = maximumMz > 0;
        options.maxMass = maximumMz;
        engine.Libraries().SetSearchOrder({accurate ? "zarn_msms" : "mainlib"}, SearchKind::Spectrum);
        const auto found = SearchLibrary(engine, query);
        ASSERT_TRUE(found && found->options && !found->hits.empty());
        window.SendHitListToCompare(query->locator, std::span(found->hits).first(1), {}, &*found->options);
        const QString caption = Result(0).CaptionText();
        const HitScoreRecord& hit = found->scores.at(0);
        const QString scores = Sprintf(accurate ? " MF=%d Dot=%d" : " MF=%d RMF=%d", hit.match, hit.reverseMatch);
        if (column.isEmpty()) {
            EXPECT_TRUE(caption.endsWith(scores)) << caption.toStdString();
            continue;
        }
        const auto at = std::ranges::find(found->extraColumns, column, &ExtraHitColumn::title);
        ASSERT_NE(at, found->extraColumns.end());
        const float ranked = hit.extraValues.at(static_cast<std::size_t>(at - found->extraColumns.begin()));
        EXPECT_TRUE(caption.endsWith(scores + " " + column + "=" + QString::number(static_cast<int>(ranked))))
            << caption.toStdString();
    }
}

TEST_F(CompareWindow, ANarrowCaptionGivesUpTheTitleBeforeTheScores) {
    Search();
    for (int tab = 0; tab < 4; ++tab) {
        CCompareResultView& view = Result(tab);
        const QString whole = view.CaptionText();
        const QString scores = whole.mid(whole.indexOf(" MF=") + 1);
        view.resize(3 * view.fontMetrics().horizontalAdvance(whole) + 50, view.height());
        EXPECT_EQ(view.ShownCaptionText(), whole);
        // A third of the width, where the names stand beside the scores, holds the scores but not the title.
        view.resize(3 * view.fontMetrics().horizontalAdvance(scores) + 50, view.height());
        EXPECT_EQ(view.ShownCaptionText(), scores) << whole.toStdString();
    }
}

// The name of an unknown begins with what a chemist reads it for, which an ellipsis at the end of one line hid.
TEST_F(CompareWindow, ANameTooLongForItsPartOfTheCaptionKeepsItsTimeAndPrecursorOnASecondLine) {
    const QString name = "Scan 963 (6.417 min) precursor 268.1040";
    const CSpectrum scan = Import(("Name: " + name + "\nNum Peaks: 3\n91 999; 92 700; 65 245\n").toStdString());
    // Beside a name as long, each has half of the room that the scores leave.
    const CSpectrum twin = Import(("Name: " + name + "\nNum Peaks: 3\n91 999; 92 500; 65 245\n").toStdString());
    window.SendHitListToCompare(scan->locator, std::array{twin->locator});
    CCompareResultView& view = Result(0);
    const QFontMetrics metrics = view.fontMetrics();
    view.resize(3 * metrics.horizontalAdvance(name) + 100, view.height());
    EXPECT_EQ(view.ShownNameLines(Pane::Query), QStringList{name}) << "one line where it fits";
    view.resize(3 * metrics.horizontalAdvance(name) * 2 / 3, view.height());
    const QStringList lines = view.ShownNameLines(Pane::Query);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.join(' '), name);
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), view.width() / 2) << line.toStdString();
    // Narrower still, the end of the name gives way.
    view.resize(metrics.horizontalAdvance(name), view.height());
    const QString shown = view.ShownNameLines(Pane::Query).join(' ');
    EXPECT_TRUE(shown.startsWith("Scan 963 (6.417")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
}

// The scores need less than a third of the caption, and leave the names the rest: a scan of four digits at 13 minutes
// lost its precursor to the ellipsis where a name had a third.
TEST_F(CompareWindow, TheScoresLeaveTheNamesTheRoomThatTheyNeed) {
    const QString scan = "Scan 2308 (13.242 min)";
    const QString precursor = "precursor 152.0570";
    const CSpectrum query =
        Import(("Name: " + scan + " " + precursor + "\nNum Peaks: 3\n91 999; 92 700; 65 245\n").toStdString());
    const CSpectrum twin =
        Import(("Name: " + scan + " " + precursor + "\nNum Peaks: 3\n91 999; 92 500; 65 245\n").toStdString());
    window.SendHitListToCompare(query->locator, std::array{twin->locator});
    CCompareResultView& view = Result(0);
    const QFontMetrics metrics = view.fontMetrics();
    const int scores = metrics.horizontalAdvance(view.CaptionText().mid(view.CaptionText().indexOf(" MF=") + 1));
    ASSERT_LT(scores + 30, metrics.horizontalAdvance(scan)) << "a third would not hold the scan and its time";
    view.resize(2 * metrics.horizontalAdvance(scan) + scores + 80, view.height());
    EXPECT_EQ(view.ShownNameLines(Pane::Query), (QStringList{scan, precursor}));
    // Where the names take two lines all the same, the scores take two as well, one to a line, before a name is cut.
    view.resize(2 * metrics.horizontalAdvance(scan) + scores / 2 + 80, view.height());
    EXPECT_EQ(view.ShownNameLines(Pane::Query), (QStringList{scan, precursor}));
    EXPECT_EQ(view.ShownCaptionText(), view.CaptionText().mid(view.CaptionText().indexOf(" MF=") + 1));
}

// The names share what the scores leave by their needs: in halves, a hit's name broke beside an unknown's short one
// ("2,4" above "-DINITROPHENOL").
TEST_F(CompareWindow, AShortNameLeavesALongOneItsWholeLine) {
    const auto import = [this](const char* name) {
        return Import(Sprintf("Name: %s\nNum Peaks: 3\n91 999; 92 700; 65 245\n", name).toStdString());
    };
    const CSpectrum hit = import("2,4-DINITROPHENOL");
    const auto narrowestWhole = [&](const CSpectrum& query) {
        window.SendHitListToCompare(query->locator, std::array{hit->locator});
        CCompareResultView& view = Result(0);
        for (int width = 100; width < 2000; width += 2) {
            view.resize(width, view.height());
            if (view.ShownNameLines(Pane::Reference) == QStringList{hit->name})
                return width;
        }
        return INT_MAX;
    };
    const int besideItsLike = narrowestWhole(import("2,4-DINITROPHENOL"));
    ASSERT_LT(besideItsLike, INT_MAX);
    const CSpectrum unknown = import("ei-0001");
    const int shortName = Result(0).fontMetrics().horizontalAdvance(unknown->name);
    EXPECT_LE(narrowestWhole(unknown), besideItsLike - shortName);
    EXPECT_EQ(Result(0).ShownNameLines(Pane::Query), QStringList{unknown->name});
}

// Lines break between words: a break after the point of a time, where a line may break, split the time of a component.
TEST_F(CompareWindow, ANameOnTwoLinesKeepsItsTimeWhole) {
    const QString name = "Component at scan 192(1.962 min) in /data/runs/petrol.cdf";
    const CSpectrum query = Import(("Name: " + name + "\nNum Peaks: 3\n91 999; 92 700; 65 245\n").toStdString());
    window.SendHitListToCompare(query->locator, Main({tolueneId}));
    CCompareResultView& view = Result(0);
    const int whole = view.fontMetrics().horizontalAdvance(name);
    for (int width = whole; width < 3 * whole; width += whole / 8) {
        view.resize(width, view.height());
        const QStringList lines = view.ShownNameLines(Pane::Query);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].startsWith("Component")) << lines[0].toStdString();
        const QString shown = lines.join(u'|');
        EXPECT_TRUE(shown.contains("192(1.962 min)") || !shown.contains("192(")) << shown.toStdString();
    }
}

TEST_F(CompareWindow, CopyPlotTakesTheFocusedSpectrumAtTheSizeOfARow) {
    Search();
    window.SetActiveView(&list);
    ASSERT_TRUE(bench.Trigger(cmd::copyPlotColor));
    const QImage copy = QGuiApplication::clipboard()->image();
    const QSize row(list.width() - list.ScrollBarWidth(), list.height() / window.List().RowsOnPage());
    ASSERT_FALSE(copy.isNull());
    // The bitmap is finer than the screen, by the same factor both ways.
    EXPECT_EQ(copy.width() * row.height(), copy.height() * row.width());
}

TEST_F(CompareWindow, TheRemainderOfAMixtureCanBeSearched) {
    const CSpectrum mixture = Import(
        "Name: Mixture\nNum Peaks: 13\n39 210; 40 50; 51 65; 55 35; 63 75; 65 245; 66 175; 89 40; 91 999; 92 700; "
        "93 50; 94 500; 95 32\n");
    window.SendHitsToCompare(mixture->locator, Main({tolueneId}));
    Result(3);
    ASSERT_TRUE(bench.Trigger(cmd::searchSelected));
    const auto found = SearchLibrary(engine, ReadSpectrum(engine, bench.searched.at(0)).value());
    EXPECT_EQ(NamesOf(found.value().hits).value(0), "Phenol");

    bench.Trigger(cmd::neutralLossDisplay);
    EXPECT_FALSE(bench.Trigger(cmd::copy));
}

TEST_F(CompareWindow, EqualLossesCancelOnTheNeutralLossAxis) {
    const CSpectrum heavier = Import("Name: Heavier\nMW: 114\nNum Peaks: 3\n60 250; 99 999; 114 500\n");
    const CSpectrum lighter = Import("Name: Lighter\nMW: 100\nNum Peaks: 2\n85 999; 100 500\n");
    window.SendHitsToCompare(heavier->locator, std::array{lighter->locator});
    bench.Trigger(cmd::neutralLossDisplay);
    EXPECT_TRUE(Result(3).CaptionText().startsWith("Subtraction  x4.0")) << Result(3).CaptionText().toStdString();
}

TEST_F(CompareWindow, ForgetsRemovedSpectraAndLibraries) {
    const SpectrumLocator anisole = Read("userlib", 2)->locator;
    const SpectrumLocator replicate = Read("replib", 1)->locator;
    const SpectrumLocator phenol = Main({phenolId})[0];
    window.SendHitsToCompare(phenol, std::array{replicate, phenol, anisole, phenol});
    window.FocusRow(2);
    EXPECT_EQ(window.OnSpectrumRemoved(phenol), 3);
    EXPECT_EQ(window.OnLibraryRemoved(SampleLibraries::replicatesIndex, "replib"), 1);
    EXPECT_EQ(Listed(window), ": *Anisole");
    EXPECT_EQ(window.Spectra()[0]->locator.libraryIndex, anisole.libraryIndex - 1);
}

TEST_F(CompareWindow, ComesBackAsItWasLeft) {
    Search();
    Result(2);
    window.SaveSettings(bench.UserProfile());
    BinaryWriter session;
    window.WriteSession(session);

    const auto restored = [&](std::size_t missingBytes) {
        CCompareDoc next(bench);
        BinaryReader stream(std::string_view(session.Bytes()).substr(0, session.Bytes().size() - missingBytes));
        next.ReadSession(stream, nullptr, engine.Libraries());
        EXPECT_EQ(static_cast<CCompareFrame&>(next.Frame()).Results().currentIndex(), 2);
        return Listed(next);
    };
    EXPECT_EQ(restored(0), Listed(window));
    EXPECT_EQ(restored(10), "Unknown solvent: *Toluene p-Xylene");
    EXPECT_EQ(restored(session.Bytes().size()), ": ");
}

// A share of 0 is a pane that the user dragged shut, not one that was never stored.
TEST_F(CompareWindow, PanesComeBackWithTheSharesTheyWereLeft) {
    for (const FractionPair shares : {FractionPair{0, 0.3}, FractionPair{0.3, 0}, FractionPair{0.5, 0.5}}) {
        frame.findChild<CResizedSplitter*>()->SetPaneFractions({shares[0], shares[1]});
        window.SaveSettings(bench.UserProfile());
        CCompareDoc next(bench);
        EXPECT_THAT(next.Frame().findChild<CResizedSplitter*>()->GetPaneFractions(),
                    testing::ElementsAre(shares[0], shares[1], testing::DoubleNear(1 - shares[0] - shares[1], 1e-9)))
            << shares[0] << " " << shares[1];
    }
}

/// A component of a run that no library spectrum matched: its row records scores, but there is nothing to compare.
class UnmatchedComponent final : public CZarnmsDocument {
public:
    explicit UnmatchedComponent(SharedState& workbench) : CZarnmsDocument(workbench, WindowId::Chromatogram) {}
    CZarnWorkSheet& Frame() override { return sheet; }
    const CSpectrum* GetSpectrum(Pane pane) const override { return pane == Pane::Query ? &component : &nothing; }
    std::optional<RecordedScores> GetRecordedScores() const override { return RecordedScores{}; }

    class Sheet final : public CZarnWorkSheet {
    public:
        explicit Sheet(CZarnmsDocument& document)
            : CZarnWorkSheet(document, "Results", {}), results(new CCompareResultTabsWnd(document)) {
            SetPanes(results, results->currentWidget());
        }
        CCompareResultTabsWnd* results;
    };

    CSpectrum component;
    CSpectrum nothing;
    Sheet sheet{*this};
};

// The subtraction of nothing is the component itself, which would go out under the name of a remainder.
TEST_F(CompareWindow, NothingIsSubtractedFromAComponentWithoutAHit) {
    UnmatchedComponent& results = bench.Open<UnmatchedComponent>();
    results.component = unknown;
    results.sheet.results->setCurrentIndex(3);
    results.SetActiveView(results.sheet.results->currentWidget());
    for (const Command command : {cmd::copy, cmd::sendToSpecList, cmd::sendToCompare, cmd::searchSelected})
        EXPECT_FALSE(bench.Trigger(command));
    EXPECT_TRUE(bench.CopyList().empty());
}

}  // namespace
}  // namespace zarnms::test
