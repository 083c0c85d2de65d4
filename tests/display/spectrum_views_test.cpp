/*
 * These tests drive the plot, text and structure panes of a spectrum window, and the range, colour
 * and structure dialogs that go with them. The fixture opens a document whose views point at one
 * spectrum object; tests replace its content and refresh the views, or send commands through the
 * workbench, and then read ranges, text or pixels back. Dialog handlers are registered before the
 * call that opens the dialog. Tests of dialogs, peak tips and record texts that need no window
 * stand alone without the fixture.
 */
#include <QCheckBox>
#include <QDialog>
#include <QLayout>
#include <QMenu>
#include <QPrinter>
#include <QTimer>
#include <gmock/gmock.h>

#include "common/options/program_options.h"
#include "common/view/window_layouts.h"
#include "display/dialogs/dizu_dialog.h"
#include "display/dialogs/range_dialogs.h"
#include "display/model/comparison.h"
#include "display/model/compound_facts.h"
#include "display/structure/structure_dialogs.h"
#include "display/views/plot_support.h"
#include "display/views/spectrum_tabs.h"
#include "display/views/struct_view.h"
#include "engine/databases/retention_database.h"
#include "mouse.h"
#include "palettes.h"
#include "platform/profile.h"
#include "shell/commands/options_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/dialogs/color_list_box.h"
#include "shell/printing/print_job.h"
#include "shell/windows/work_sheet.h"
#include "support/qt/printers.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"
#include "support/qt/tuned_profile.h"
#include "support/widgets/printed_pages.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms::test {
namespace {

// A worksheet with the spectrum tabs above the structure pane. Both panes are made in the
// initializer list, because the splitter built in the body needs them.
class Sheet final : public CZarnWorkSheet {
public:
    explicit Sheet(CZarnmsDocument& document)
        : CZarnWorkSheet(document, "Spectrum", {}),
          tabs(new CSpectViewsTabsWnd(document)),
          structure(new CStructView(document)) {
        SetPanes(new CResizedSplitter(Qt::Vertical, {tabs, structure}), &tabs->Splitter().GetPlotView());
    }

    CSpectViewsTabsWnd* tabs;
    CStructView* structure;
};

// The smallest document that the panes can work in. The tabs keep a pointer to the spectrum
// member, so a new spectrum is assigned into that member and its address stays valid.
class OneSpectrum final : public CZarnmsDocument {
public:
    explicit OneSpectrum(SharedState& workbench) : CZarnmsDocument(workbench, WindowId::Names) {
        // The flag lets the view accept pasted spectra; with false the paste command is refused,
        // as a test below shows. Binding the range ties the m/z range command to the display
        // settings of this document.
        sheet.tabs->SetSpectrum(&spectrum, true, {}, {});
        sheet.tabs->BindFixedRange(commands, display);
    }
    CZarnWorkSheet& Frame() override { return sheet; }
    void ResetZoom(bool) override { sheet.tabs->ResetZoom(); }
    const CSpectrum* GetActiveSpectrum() const override { return &spectrum; }
    bool PasteSpectrum(const SpectrumLocator& locator) override {
        spectrum = ReadSpectrum(Engine(), locator).value();
        // The tabs only hold a pointer and cannot notice that the content behind it changed, so
        // they must be told to read it again.
        sheet.tabs->Refresh();
        return true;
    }

    CSpectrum spectrum;
    CPlotDisplaySettings display;
    // Declared last, so that the spectrum and the settings exist before the views and outlive
    // them.
    Sheet sheet{*this};
};

// The engine comes from a base class and is therefore ready before the workbench that takes it.
// The members below build on each other in turn, so their order must stay: bench, window, tabs,
// then the views inside the tabs.
struct SpectrumViews : testing::Test, StartedEngine {
    SpectrumViews() { Show(tolueneId); }
    // Goes through the document's own paste, so the spectrum is read again from its locator, as it
    // is for the paste command.
    void Show(int id) { window.PasteSpectrum(Read("mainlib", id)->locator); }

    TestWorkbench bench{engine};
    OneSpectrum& window = bench.Open<OneSpectrum>();
    CSpectViewsTabsWnd& tabs = *window.sheet.tabs;
    CSpectPlotView& plot = tabs.Splitter().GetPlotView();
    CSpectTextView& text = tabs.Splitter().GetTextView();
};

TEST_F(SpectrumViews, ADragZoomsBothPlotsUntilTheSettingsChangeOrTheUserZoomsOut) {
    Screenshot(window.sheet, "spectrum");
    const PlotRange whole = plot.Range();
    Drag(plot, {0.5, 0.5}, {0.501, 0.501});
    EXPECT_EQ(plot.Range(), whole);

    Drag(plot, {0.6, 0.5}, {0.9, 0.5});
    EXPECT_GT(plot.Range().LowMz(), 60);
    EXPECT_LT(plot.Range().HighMz(), 100);
    EXPECT_EQ(tabs.GetPlotView().Range(), plot.Range());

    // Properties that bring no change keep the zoom, while the peak width of 4 further down ends
    // it.
    tabs.SetProperties({}, {});
    EXPECT_TRUE(plot.Range().zoomed);
    QTest::mouseDClick(&plot, Qt::LeftButton);
    EXPECT_EQ(tabs.GetPlotView().Range(), whole);

    Drag(plot, {0.6, 0.5}, {0.9, 0.5});
    CSpectPlotViewProp wider;
    wider.peaks.width = 4;
    tabs.SetProperties(wider, {});
    EXPECT_EQ(plot.Range(), whole);
}

// The command is a switch. The first trigger holds toluene's range while caffeine is shown; the
// second lets it go, and the axis then runs to 200 for caffeine.
TEST_F(SpectrumViews, AFixedRangeOutlastsTheSpectrum) {
    const PlotRange toluene = plot.Range();
    ASSERT_TRUE(bench.Trigger(cmd::mzRange));
    Show(caffeineId);
    EXPECT_EQ(plot.Range(), toluene);
    bench.Trigger(cmd::mzRange);
    EXPECT_EQ(plot.Range().xMax, 200);
}

// A range beyond m/z 2000 would come back from the profile as another one at the next start, and a pane without peaks
// shows no range to fix: it took one that the user had never seen and cut the next spectrum at m/z 100.
TEST_F(SpectrumViews, AFixedRangeIsOneThatTheNextRunShows) {
    // Peaks at 1500 and 2480 give a fixed range of 1500 to 2000, its upper end cut to the limit,
    // and a spectrum without peaks gives the full 0 to 2000. Either must read back from a profile
    // unchanged.
    const struct {
        std::vector<SpectrumPeak> peaks;
        std::pair<int, int> fixed;
    } cases[]{{{{1500, 999}, {2480, 100}}, {1500, 2000}}, {{}, {0, 2000}}};
    for (const auto& [peaks, fixed] : cases) {
        window.spectrum = {};
        window.spectrum.MakeUnique().peaks = peaks;
        tabs.Refresh();
        ASSERT_TRUE(bench.Trigger(cmd::mzRange));
        EXPECT_EQ(std::pair(plot.Range().xMin, plot.Range().xMax), fixed);
        Profile profile;
        window.display.Write(profile, "Display");
        CPlotDisplaySettings read;
        read.Read(profile, "Display");
        EXPECT_EQ(std::tuple(read.scaleMode, read.minMz, read.maxMz),
                  std::tuple(ScaleMode::Fixed, fixed.first, fixed.second));
        // Switches the fixed range off again; otherwise the trigger in the next case would release
        // the range instead of fixing it.
        bench.Trigger(cmd::mzRange);
    }
}

TEST_F(SpectrumViews, OnlyAViewThatAcceptsSpectraPastes) {
    bench.CopyList() = {Read("mainlib", phenolId)->locator};
    EXPECT_TRUE(bench.Trigger(cmd::paste));
    EXPECT_TRUE(text.toPlainText().contains("Phenol"));
    // The same spectrum is set again with pasting turned off, so the refusal comes from the flag
    // and not from the content of the copy list.
    tabs.SetSpectrum(&window.spectrum, false, {}, {});
    EXPECT_FALSE(bench.Trigger(cmd::paste));
}

// The plot starts below the text and must end up on its left with its 70 percent, now taken from
// the width instead of the height.
TEST_F(SpectrumViews, ThePlotKeepsItsShareWhenTheSplitterTurns) {
    CPlotTextSplitter& splitter = tabs.Splitter();
    splitter.SetPaneOrder(CPlotTextSplitter::plotAtBottom);
    splitter.SetLayout({0.7, false});
    EXPECT_GT(plot.y(), text.y());

    ASSERT_TRUE(bench.Trigger(cmd::changeSplitterOrientation));
    EXPECT_LT(plot.x(), text.x());
    // The splitter's handle and whole pixels allow a few pixels of difference in the width, but
    // the stored fraction must still be 0.7, so it may not be worked out again from rounded sizes.
    EXPECT_NEAR(plot.width(), 0.7 * splitter.width(), 8);
    EXPECT_TRUE(splitter.GetLayout().turned);
    EXPECT_NEAR(splitter.GetLayout().fraction, 0.7, 1e-9);
}

TEST_F(SpectrumViews, TheStructureKeyIsALinkAndTheTextCanBeSearched) {
    DialogDriver dialogs;
    // The find command works on the active view, so the text has to be made active first.
    window.SetActiveView(&text);
    for (const char* sought : {"nowhere", "YXFVVABEG"}) {
        dialogs.Expect([sought](QDialog& dialog) {
            Enter(dialog, "Find what:", sought);
            Click(dialog, "OK");
        });
        bench.Trigger(cmd::find);
    }
    EXPECT_EQ(messages.texts, QStringList{"Text not found"});
    ASSERT_EQ(text.textCursor().selectedText(), "YXFVVABEG");

    // The place is taken while the cursor still stands at the end of the found text. Moving the
    // cursor then drops the selection, and the click must look up the whole key although only its
    // first nine letters were searched for.
    const QPoint onKey = text.cursorRect().center();
    text.moveCursor(QTextCursor::StartOfLine);
    QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, onKey);
    EXPECT_EQ(bench.lookedUp, QStringList{"YXFVVABEGXRONW-UHFFFAOYSA-N"});
}

TEST_F(SpectrumViews, ShiftF10OpensTheMenuOfTheTextAtItsCorner) {
    std::optional<QPoint> openedAt;
    // An open menu runs an event loop of its own, so the timer has to be set before the key is
    // sent; it notes the position and closes the menu. With no menu open the position stays empty
    // and the ASSERT below fails.
    QTimer::singleShot(0, &text, [&openedAt] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            openedAt = menu->pos();
            menu->close();
        }
    });
    QTest::keyClick(&text, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(openedAt);
    // A menu that would cross the edge of the screen is moved to the left.
    const QPoint corner = text.viewport()->mapToGlobal(QPoint());
    EXPECT_EQ(openedAt->y(), corner.y());
    EXPECT_LE(openedAt->x(), corner.x());
}

// Here the views already exist when the theme changes. The desktop object must live to the end of
// the test, because its destructor brings the old palette back.
TEST_F(SpectrumViews, FollowTheDesktopWhenItTurnsDark) {
    const DarkDesktop desktop;
    const QColor ground = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(text.palette().color(QPalette::Base), ground);
    // A contrast of 1 says that the corner pixel was not counted as ink, so the plot's background
    // has taken the new ground.
    EXPECT_EQ(InksOf(plot, ground, QRect(0, 0, 1, 1)).strongest, 1);
}

/// The program takes the desktop's colours when it starts.
struct SpectrumViewsOnADarkDesktop : OnADarkDesktop, SpectrumViews {};

// The dark desktop is the first base class, so its palette is set before the engine and the views
// are built.
TEST_F(SpectrumViewsOnADarkDesktop, LinksAndHintsCanBeRead) {
    const QColor ground = text.palette().color(QPalette::Base);
    ASSERT_EQ(ground, QApplication::palette().color(QPalette::Base));
    // The cursor ends behind the last letter of the key, whose format is then examined. A key that
    // is not found gives a null cursor without an anchor, which the next check catches.
    const QTextCursor key = text.QTextEdit::document()->find("YXFVVABEGXRONW-UHFFFAOYSA-N");
    ASSERT_TRUE(key.charFormat().isAnchor());
    EXPECT_GE(ContrastOf(ground, key.charFormat().foreground().color()), legibleContrast);

    tabs.SetEmptyHint("Paste a spectrum here.");
    window.spectrum = {};
    tabs.Refresh();
    // With the spectrum emptied, what is drawn inside the margin is the hint. The strongest ink is
    // measured because smoothed edges of letters are fainter than their strokes.
    EXPECT_GE(InksOf(*text.viewport(), ground, Inside(*text.viewport())).strongest, legibleContrast);
    EXPECT_GE(InksOf(plot, ground, Inside(plot)).strongest, legibleContrast);
}

TEST_F(SpectrumViews, PeakLinesFollowTheWidthOnlyWhileTextIsWrapped) {
    // With the splitter turned, the plot's share decides the width of the text: 0.9 leaves it a
    // tenth, 0.5 a half. Only line breaks in the text itself are counted, not those that the
    // widget adds when it folds a long line.
    const auto linesAt = [&](double plotShare) {
        tabs.Splitter().SetLayout({plotShare, true});
        return text.toPlainText().count('\n');
    };
    EXPECT_EQ(linesAt(0.9), linesAt(0.5));
    CSpectTextViewProp wrapped;
    wrapped.wrapSynonyms = true;
    text.SetProperties(wrapped);
    EXPECT_GT(linesAt(0.9), linesAt(0.5));
}

TEST_F(SpectrumViews, PlotAndTextPrint) {
    QPrinter printer(QPrinter::HighResolution);
    // A file name ending in pdf makes Qt write a PDF file, so no real printer is needed.
    printer.setOutputFileName(FromPath(folder / "page.pdf"));
    EXPECT_TRUE(plot.MakePrintJob()->PrintTo(printer));
    EXPECT_TRUE(text.MakePrintJob()->PrintTo(printer));
}

TEST_F(SpectrumViews, AFullPageOfPrintedTextNeedsNoPageForItsFooterAlone) {
    // Somewhere in this range the synonyms just fill the first page, and the text's blank lines would spill over.
    for (int synonyms = 35; synonyms <= 60; ++synonyms) {
        std::string entry = "Name: Many names\nRI: 763\nNum Peaks: 1\n50 999\n";
        for (int i = 0; i < synonyms; ++i)
            entry += fmt::format("Synon: name {}\n", i);
        window.PasteSpectrum(Import(entry)->locator);
        const auto pages = PrintedPages(*text.MakePrintJob());
        ASSERT_FALSE(pages.empty());
        // The same number is put in twice, so the last page must carry, for instance, "Page 2 of
        // 2". That footer has 11 characters, and the page needs more than 13 to count as having
        // text of its own.
        const std::string footer = fmt::format("Page {0} of {0}", pages.size());
        ASSERT_THAT(pages.back(), testing::HasSubstr(footer));
        EXPECT_GT(pages.back().size(), footer.size() + 2) << synonyms << " synonyms leave a last page without text";
    }
}

// A page or a copied picture is not the size of the pane, and paper takes no coloured atoms.
TEST_F(SpectrumViews, TheStructurePaneDrawsIntoThePageItIsGivenInBlackOnPaper) {
    Show(phenolId);
    QImage page(600, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The area is the lower right quarter of the page, so a drawing that ignored the offset or
    // used the size of the pane would leave ink outside it.
    const QRect area(300, 200, 300, 200);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&page);
        window.sheet.structure->DrawContent(painter, area, ColorMode::BlackAndWhite);
    }
    // Starts as a null rectangle and grows by each pixel that is not white, so it ends as the
    // bounds of the drawing. Grey from smoothed lines has no saturation and does not count as
    // coloured.
    QRect inked;
    bool coloured = false;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            if (pixel != Qt::white)
                inked |= QRect(x, y, 1, 1);
            coloured |= pixel.hsvSaturation() > 0;
        }
    }
    EXPECT_TRUE(area.contains(inked) && !inked.isEmpty()) << inked.x() << ',' << inked.y();
    EXPECT_FALSE(coloured);
}

// The structure window says why it shows no structure, for a spectrum without one as before any is chosen, where it
// showed a blank box that could be taken for a structure that failed to draw.
TEST_F(SpectrumViews, TheStructureWindowSaysWhyItShowsNoStructure) {
    bool shown = true;
    CDlgDravoStruct window(nullptr, shown);
    // The window is not on screen, so its size and layout are settled by hand before the box is
    // grabbed. Eight pixels are cut off each side to leave out the frame; after that, one pixel
    // unlike the top left one means that something is drawn.
    const auto isBlank = [&window] {
        window.resize(window.sizeHint());
        window.layout()->activate();
        QImage inside;
        for (QWidget* child : window.findChildren<QWidget*>()) {
            if (auto* box = dynamic_cast<StructureBox*>(child))
                inside = box->grab().toImage();
        }
        inside = inside.copy(inside.rect().adjusted(8, 8, -8, -8));
        for (int y = 0; y < inside.height(); ++y) {
            for (int x = 0; x < inside.width(); ++x) {
                if (inside.pixel(x, y) != inside.pixel(0, 0))
                    return false;
            }
        }
        return true;
    };
    window.Update(nullptr);
    EXPECT_FALSE(isBlank());
    // A spectrum with a name and a peak but no structure, as opposed to the null pointer above,
    // which stands for no spectrum at all.
    const CSpectrum typed(CSpectrumData{.name = "typed", .peaks = {{91, 999}}});
    window.Update(&typed);
    EXPECT_FALSE(isBlank());
    Screenshot(window, "structure_window_empty");
}

TEST_F(SpectrumViews, RetentionFactsAreForSpectraWithoutAPrecursor) {
    const auto predicted = [&](CSpectrum spectrum, std::optional<int> records) {
        // Three numbers are packed into one: 1500 from bit 0, 12 from bit 14 and 30 from bit 22.
        // They come out as the value and its 50% and 95% intervals. The spectrum is a copy made
        // unique first, so the one in the window keeps its own data.
        spectrum.MakeUnique().predictedRi = 1500 | 12 << 14 | 30 << 22;
        return GatherCompoundFacts(engine, spectrum, records).predictedRetentionIndex;
    };
    EXPECT_EQ(predicted(window.spectrum, 2), "Value: 1500 iu\nConfidence interval :  12(50%) 30(95%) iu\n");
    EXPECT_EQ(predicted(window.spectrum, std::nullopt), "");
    EXPECT_EQ(predicted(Read("zarn_msms", 1), 2), "");
}

TEST(RetentionRecords, AreNumberedAndSayWhenThereAreMore) {
    // Five records were found but two are listed, which is why the text ends with <...>. The empty
    // column type of the second record leaves no line behind.
    engine::RiRecords found{5, {{{"763", "Capillary"}}, {{"770", "", "Standard non-polar"}}}};
    EXPECT_EQ(FormatRIRecords(found).GetText(),
              "1. Value: 763 iu\nColumn Type: Capillary\n\n"
              "2. Value: 770 iu\nColumn Class: Standard non-polar\n\n<...>\n");
}

// Taking spectrum 1 from spectrum 2 leaves annotated peaks along with the ordinary ones; taking
// spectrum 3 from it leaves no annotated peaks.
TEST_F(SpectrumViews, SpectraOfOnePrecursorAreSubtractedByAccurateMz) {
    CSearchOptions options;
    options.ionTolerance = 0.01;
    const CSpectrum caffeine = Read("zarn_msms", 2);
    const CSpectrum accurate = SubtractForCompare(options, caffeine, Read("zarn_msms", 1)).value;
    EXPECT_FALSE(accurate->annotatedPeaks.empty());
    EXPECT_FALSE(accurate->peaks.empty());
    EXPECT_TRUE(SubtractForCompare(options, caffeine, Read("zarn_msms", 3)).value->annotatedPeaks.empty());
}

// Spots overlap where sticks crowd: a small peak beside a tall one must have its own tip where the pointer is nearer
// to it, and the tallest peak's (listed first) wins where two are as near.
TEST(PeakTips, NameThePeakNearestToThePointer) {
    // Each spot is five pixels wide with its peak in the middle: 8 to 12 for the peak at 10, 9 to
    // 13 for 11, and 11 to 15 for 13.
    const PeakHotSpotList spots{{QRect(8, 0, 5, 100), "tall at 10"},
                                {QRect(9, 50, 5, 50), "middle at 11"},
                                {QRect(11, 80, 5, 20), "small at 13"}};
    // At x 13 the middle and small spots both match, and the small one wins with distance 0
    // against 2. At x 12 all three match with distances 2, 1 and 1, so the middle one wins by
    // being listed before the small one. At height 10 only the tall spot reaches, and x 30 hits
    // nothing.
    const std::pair<QPoint, QString> cases[] = {
        {{10, 90}, "tall at 10"},   {{13, 90}, "small at 13"}, {{12, 90}, "middle at 11"},
        {{11, 90}, "middle at 11"}, {{10, 10}, "tall at 10"},  {{30, 90}, ""},
    };
    for (const auto& [point, text] : cases)
        EXPECT_EQ(HotSpotText(spots, point), text) << point.x() << "," << point.y();
}

// The shown range is in tenths, 50.5 to 249.5, and is widened to the whole numbers 50 and 250. The
// minimum of 1 typed before the switch to neutral loss is not kept, while the loss limit of 90 is.
// The spectrum list's anchor also goes back to its default.
TEST(RangeDialogs, EachKindOfAxisHasItsOwnLimits) {
    CPlotDisplaySettings settings;
    LossAnchor specList{false, 120};
    DialogDriver dialogs;
    dialogs.Expect([](QDialog& dialog) {
        Click(dialog, "Fixed");
        Screenshot(dialog, "range");
        Enter(dialog, "Min m/z", "1");
        Click(dialog, "Neutral Loss display");
        Enter(dialog, "Max loss", "90");
        Click(dialog, "OK");
    });
    const PlotRange shown{.xMin = 505, .xMax = 2495, .xScale = 10};
    ASSERT_TRUE(EditRange(nullptr, RangeDialog::MzRange, {.shown = shown}, settings, specList));
    EXPECT_EQ(RangeChoice(settings), (RangeChoice{true, ScaleMode::Fixed, 50, 250, 90, 10}));
    EXPECT_TRUE(specList.useDefault);
}

TEST(RangeDialogs, AFixedRangeIsOneThatTheNextRunShows) {
    CPlotDisplaySettings settings;
    LossAnchor specList;
    MessageRecorder messages;
    DialogDriver dialogs;
    // Both refusals leave the dialog open, so a single handler tries 2500, then 100, then 2000 as
    // the upper end, and only the last one closes it.
    dialogs.Expect([](QDialog& dialog) {
        Click(dialog, "Fixed");
        Enter(dialog, "Min m/z", "100");
        Enter(dialog, "Max m/z", "2500");
        Click(dialog, "OK");
        // Every peak of a range without width would stand at one place.
        Enter(dialog, "Max m/z", "100");
        Click(dialog, "OK");
        Enter(dialog, "Max m/z", "2000");
        Click(dialog, "OK");
    });
    ASSERT_TRUE(EditRange(nullptr, RangeDialog::MzRange, {}, settings, specList));
    EXPECT_EQ(messages.texts,
              (QStringList{"Enter an integer between 0 and 2000.", "The two ends of a fixed range must differ."}));
    Profile profile;
    settings.Write(profile, "Search");
    CPlotDisplaySettings read;
    read.Read(profile, "Search");
    EXPECT_EQ(RangeChoice(read), (RangeChoice{false, ScaleMode::Fixed, 100, 2000, 70, 10}));
}

// The search anchor starts with its own mass of 300, and ticking its box gives it the spectrum's
// 92. The hit anchor starts on its default; its box is cleared before 77 is typed, and that
// replaces 106. The untouched list anchor stays on its default and takes 78.
TEST(RangeDialogs, ACheckedAnchorIsTheSpectrumsOwnMass) {
    CPlotDisplaySettings settings;
    settings.searchAnchor = {false, 300};
    LossAnchor specList;
    DialogDriver dialogs;
    dialogs.Expect([](QDialog& dialog) {
        const auto boxes = dialog.findChildren<QCheckBox*>();
        boxes.at(0)->click();
        boxes.at(1)->click();
        Enter(dialog, "Hit list spectrum", "77");
        Screenshot(dialog, "anchors");
        Click(dialog, "OK");
    });
    ASSERT_TRUE(EditRange(nullptr, RangeDialog::Anchors, {.upperMass = 92, .lowerMass = 106, .specListMass = 78},
                          settings, specList));
    EXPECT_EQ(settings.searchAnchor, (LossAnchor{true, 92}));
    EXPECT_EQ(settings.hitAnchor, (LossAnchor{false, 77}));
    EXPECT_EQ(specList, (LossAnchor{true, 78}));
}

TEST(RangeDialogs, ConfirmedWithoutAChangeTheyKeepATunedRange) {
    Profile profile;
    CPlotDisplaySettings settings;
    settings.Write(profile, "Search");
    // The settings are written out, altered as text and read back, which gives them a range unlike
    // the defaults. The check that follows makes sure that the range really is a fixed one.
    settings.Read(Profile::Parse(test::Tuned(profile.ToText())), "Search");
    ASSERT_EQ(settings.scaleMode, ScaleMode::Fixed);
    const RangeChoice before = settings;
    LossAnchor specList;
    DialogDriver dialogs;
    for (const RangeDialog dialog : {RangeDialog::MzRange, RangeDialog::Anchors}) {
        dialogs.Expect([](QDialog& shown) { Click(shown, "OK"); });
        EXPECT_TRUE(
            EditRange(nullptr, dialog, {.upperMass = 92, .lowerMass = 106, .specListMass = 78}, settings, specList));
        EXPECT_EQ(RangeChoice(settings), before) << static_cast<int>(dialog);
        // An anchor on its default counts from each spectrum's own mass, whatever mass it holds.
        EXPECT_TRUE(settings.searchAnchor.useDefault && settings.hitAnchor.useDefault && specList.useDefault);
    }
}

// Cancel is tried before OK on the same options, so the second round starts from unchanged values.
// The display choice is on at first and the click turns it off, so after each round it must be the
// opposite of accept.
TEST(DizuDialog, KeepsTheColoursOfBothGroupsOnlyOnOk) {
    DizuOptions options;
    DialogDriver dialogs;
    for (const bool accept : {false, true}) {
        dialogs.Expect([accept](QDialog& dialog) {
            dialog.findChild<CColorListBoxEx*>()->SetColor(0, Qt::black);
            Click(dialog, "Display Glycan Type");
            Screenshot(dialog, "dizu");
            Click(dialog, accept ? "OK" : "Cancel");
        });
        EXPECT_EQ(EditDizuOptions(nullptr, options), accept);
        EXPECT_EQ(options.colors[0].color == blackColor, accept);
        EXPECT_NE(options.displayDizuColor, accept);
    }
}

TEST(DizuDialog, ConfirmedWithoutAChangeItKeepsTheColoursAndChoices) {
    CProgramOptions options;
    options.dizu.displayDizuColor = false;
    options.dizu.showAnnotation = true;
    // Each entry gets a colour of its own, starting with 0x102030, 0x204060 and 0x306090, so
    // entries that were swapped or reset would change the stored text.
    std::uint32_t shade = 0;
    for (ViewColorEntry& entry : options.dizu.colors)
        entry.color = {shade += 0x102030};
    const auto stored = [&options] { return test::Stored(options, &CProgramOptions::Save); };
    const std::string before = stored();
    DialogDriver dialogs;
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "OK"); });
    EXPECT_TRUE(EditDizuOptions(nullptr, options.dizu));
    EXPECT_EQ(stored(), before);
}

}  // namespace
}  // namespace zarnms::test
