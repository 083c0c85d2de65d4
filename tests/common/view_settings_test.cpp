/*
 * Checks how view properties and window layouts are read from profile text, repaired and written
 * back. The helpers put the given keys under a section header, parse them and read a record, so a
 * test needs to state only the keys that matter. Most tests feed in bad or missing values and
 * expect a usable default for each; others write a record and read it again. The last two cover
 * the plot settings, which turn spectra and a scale mode into axis ranges shared by two panes.
 */
#include <gmock/gmock.h>

#include <span>

#include "common/spectrum/plot_range.h"
#include "common/spectrum/spectrum.h"
#include "common/view/window_layouts.h"
#include "platform/profile.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

template <typename Record>
Record ReadFrom(const std::string& keys) {
    // Keys not given are read as missing, so an empty argument yields the defaults.
    Record record;
    record.Read(Profile::Parse("[View]\n" + keys), "View");
    return record;
}

CLibrarySearchLayout LibraryLayout(const std::string& keys) {
    CLibrarySearchLayout layout;
    layout.Read(Profile::Parse("[Library Search]\n" + keys), ProgramMode::Any);
    return layout;
}

TEST(ViewProps, FontsKeepTheirStoredForm) {
    Profile profile;
    // This writes the default font and colors. The same profile is reused below, so the later
    // values also show that Write replaces what is stored.
    ReadFrom<CStructViewProp>("").Write(profile, "View");
    EXPECT_EQ(profile.GetInt("View", "Font Pts", 0), -10);
    EXPECT_EQ(profile.GetString("View", "Color"), "16777215 0 255");

    // The name of 40 letters is cut to 31. The second key packs the style flags into one signed
    // number, which must come back unchanged, sign included. A size that is missing beside a font
    // name reads as 9, not as the -10 of the default font.
    const auto prop = ReadFrom<CStructViewProp>("Font Name=" + std::string(40, 'x') + "\nFont IUSC=-872349695");
    EXPECT_EQ(prop.font.faceName.size(), 31);
    EXPECT_TRUE(prop.font.italic && !prop.font.underline && prop.font.strikeOut);
    prop.Write(profile, "View");
    EXPECT_EQ(profile.GetInt("View", "Font IUSC", 0), -872349695);
    EXPECT_EQ(profile.GetInt("View", "Font Pts", 0), 9);
}

// A size or weight that no font dialog gives, from a profile damaged by hand, reads as a missing key does, so that the
// lists stay readable and the next save writes a usable size back.
TEST(ViewProps, FontSizesThatLeaveNothingToReadFallBack) {
    struct Case {
        std::string keys;
        int points;
        int weight;
    };
    // Size and weight fall back separately: with -6 and -700 the size stays and only the weight
    // becomes 400. Sizes of 6 and 72 are accepted here, negative ones too, as are the weights 0
    // and 1000, while 1001 is not.
    for (const auto& [keys, points, weight] : {
             Case{"Font Pts=-9000", 9, 400},
             Case{"Font Pts=9000", 9, 400},
             Case{"Font Pts=-2147483648", 9, 400},
             Case{"Font Pts=1", 9, 400},
             Case{"Font Pts=", 9, 400},
             Case{"Font Pts=big", 9, 400},
             Case{"Font Pts=-6\nFont Weight=-700", -6, 400},
             Case{"Font Pts=72\nFont Weight=1001", 72, 400},
             Case{"Font Pts=-72\nFont Weight=1000", -72, 1000},
             Case{"Font Pts=-14\nFont Weight=0", -14, 0},
         }) {
        const auto prop = ReadFrom<CHitsViewProp>("Font Name=Arial\n" + keys);
        EXPECT_EQ(prop.font.points, points) << keys;
        EXPECT_EQ(prop.font.weight, weight) << keys;
        Profile profile;
        prop.Write(profile, "View");
        EXPECT_EQ(profile.GetInt("View", "Font Pts", 0), points) << keys;
    }
}

TEST(ViewProps, BadValuesFallBack) {
    const auto plot = ReadFrom<CSpectPlotViewProp>("Threshold=-1\nWidth=6\nColor=7 junk 9");
    EXPECT_EQ(plot.peaks, PeakOptions{});
    // The first color is taken, and from the unreadable word on the defaults stand, so the 9 is
    // not used. The 14 characters compared cover exactly the first three colors.
    EXPECT_EQ(FormatColors(plot.colors).left(14), "7 255 16711680");
    EXPECT_EQ(ReadFrom<CDravoViewProp>("YAxis=3").abundanceAxis, AxisScale::Linear);
    EXPECT_EQ(ReadFrom<CDravoViewProp>("TIC YAxis=2").ticAxis, AxisScale::Sqrt);
    EXPECT_EQ(ReadFrom<CHitsViewProp>("Structure Size=9").structureSize, 50);
    EXPECT_EQ(ReadFrom<CIncrViewProp>("Structure Only=80").structureSize, 80);

    // Each of these four values is out of range, so the whole record must equal a default one.
    const auto display = ReadFrom<CPlotDisplaySettings>("Default Hit Anchor=0\nMax mz=5000\nmz=-1\nScale=4");
    EXPECT_EQ(display, CPlotDisplaySettings{});
    // A fixed range must run upwards and have a width, or the panes would show no peak or all at one place.
    for (const auto& [keys, range] : {std::pair("Min mz=800\nMax mz=200", std::pair(200, 800)),
                                      std::pair("Min mz=300\nMax mz=300", std::pair(0, 1000))}) {
        const auto fixed = ReadFrom<CPlotDisplaySettings>(keys);
        EXPECT_EQ(std::pair(fixed.minMz, fixed.maxMz), range) << keys;
    }
}

TEST(ViewProps, ResultColumnsBeyondTheDefaultSetNeedAllColumns) {
    // The first number is the count of codes that follow. A stored 0 is a real choice of no
    // columns and must not be taken for a missing key.
    auto prop = ReadFrom<CDravoResViewProp>("Selected Column EI=3 31 99 1\nSelected Column Peptide=0");
    EXPECT_TRUE(prop.SelectedColumns(DravoResultKind::Peptide).empty());
    EXPECT_TRUE(prop.IsColumnShown(31, DravoResultKind::Ei, false));
    EXPECT_FALSE(prop.IsColumnShown(31, DravoResultKind::Ei, true));
    EXPECT_FALSE(prop.IsColumnShown(99, DravoResultKind::Ei, false));

    auto other = prop;
    // The same codes in another order and another last selection do not alter what is on view, so
    // the displays count as the same. Setting allColumns in only one of them makes column 99
    // visible there, and they differ.
    other.SelectedColumns(DravoResultKind::Ei) = {1, 31, 99};
    other.lastSelected = 5;
    EXPECT_TRUE(prop.IsSameDisplay(other));
    prop.allColumns = true;
    EXPECT_FALSE(prop.IsSameDisplay(other));
    EXPECT_TRUE(prop.IsColumnShown(99, DravoResultKind::Ei, false));
}

TEST(ViewProps, DefaultColorsFollowADarkThemeAndChosenOnesStay) {
    const ViewTheme dark{ViewColor::FromRgb(32, 33, 36), ViewColor::FromRgb(230, 230, 230)};
    CCompareResultViewProp prop;
    // Only this color, that of the upper peaks, departs from its default, so it alone must survive
    // the theme. The rest follow the dark window, and the lower peaks need a contrast above 4.5
    // against it.
    prop.colors[1].color = {0x000010};
    prop.ApplyTheme(dark);
    EXPECT_EQ(prop.Color(ColorId::Background), dark.window);
    EXPECT_EQ(prop.Color(ColorId::Scale), dark.windowText);
    EXPECT_EQ(prop.Color(ColorId::UpperPeaks), ViewColor{0x000010});
    EXPECT_GT(Contrast(dark.window, prop.Color(ColorId::LowerPeaks)), 4.5);
}

TEST(WindowLayouts, ImpossibleValuesFallBack) {
    const auto layout = LibraryLayout(
        "Splitter=1.5\nList Splitter=0.2 7\nLayout=4\nCompare Tab=3\nUnknown Tab=3\n"
        "Selected EI Column=3 5 6\nSelected Tandem Column=0\nHits Column Order=3 3 2 1\n"
        "SpecList Column=5 30000 -50 4000 4001 120");
    EXPECT_EQ(layout.splitter, 0.5);
    // The parts of a list fall back one by one: 0.2 is kept and the impossible 7 becomes 1/3.
    EXPECT_THAT(layout.listSplitter, ElementsAre(0.2, 1.0 / 3));
    EXPECT_EQ(layout.hitSplitter.fraction, 0.5) << "a missing fraction keeps its default rather than closing a pane";
    EXPECT_EQ(std::tuple(layout.arrangement, layout.compareTab, layout.unknownTab), std::tuple(1, 3, 0));
    // The count promises three codes but two follow, so the third reads as 0. A count of 0 gives
    // an empty choice, and a set without a key gets its default columns.
    EXPECT_THAT(layout.SelectedColumns(ColumnSet::Ei), ElementsAre(5, 6, 0));
    EXPECT_TRUE(layout.SelectedColumns(ColumnSet::Tandem).empty());
    EXPECT_THAT(layout.SelectedColumns(ColumnSet::Structure), ElementsAre(1, 2, 4, 8, 3));
    // The order repeats code 3. A partly used order could lose or double a column, so the whole
    // state falls back.
    EXPECT_EQ(layout.hitColumns, ColumnState{});
    // Widths are judged singly: 4000 is still accepted, while 30000, -50 and 4001 become 0. The
    // sixth was not stored and is 0 as well.
    EXPECT_THAT(std::span(layout.specListColumns.widths).first(6), ElementsAre(0, 0, 4000, 0, 120, 0));
    EXPECT_FALSE(layout.placement.valid);

    // These are 101 different codes, 2 to 102, so the order is turned down although its count
    // matches the codes listed and none repeats.
    std::string unknownCodes = "Hits Column Order=101";
    for (int code = 2; code <= 102; ++code) {
        unknownCodes += " " + std::to_string(code);
    }
    EXPECT_EQ(LibraryLayout(unknownCodes).hitColumns, ColumnState{});
}

TEST(WindowLayouts, EveryWindowFallsBackAsTheListWindowsDo) {
    // All four values are out of range for both windows. They fall back to arrangement 1, tab 0
    // and two fractions of 0.5.
    const std::string keys = "Layout=4\nSpectrum Tab=2\nSplitter=1.5\nPlot Splitter=-0.1\n";
    CIncrementalSearchLayout names;
    names.Read(Profile::Parse("[Incremental Search]\n" + keys + "List Tab=-1"));
    EXPECT_EQ(std::tuple(names.arrangement, names.spectrumTab, names.listTab), std::tuple(1, 0, 0));
    EXPECT_EQ(std::pair(names.splitter, names.plotSplitter.fraction), std::pair(0.5, 0.5));

    CMsmsLayout msms;
    msms.Read(Profile::Parse("[MSMS INFO]\n" + keys));
    EXPECT_EQ(std::pair(msms.arrangement, msms.spectrumTab), std::pair(1, 0));
    EXPECT_EQ(std::pair(msms.splitter, msms.plotSplitter.fraction), std::pair(0.5, 0.5));

    CCompareLayout compare;
    compare.Read(Profile::Parse("[Compare]\nSplitter=0.2 7"));
    EXPECT_THAT(compare.splitter, ElementsAre(0.2, 1.0 / 3));
    EXPECT_EQ(LibraryLayout("Unknown Splitter=3").unknownSplitter.fraction, 0.5);
}

// Beside a stored placement, a fraction that cannot be read, as a damaged profile gives it, or that is missing would
// otherwise close its pane: the plot of the Names window, or the tree of the MS/MS window, shown as a sliver.
TEST(WindowLayouts, AFractionThatCannotBeReadOrIsMissingClosesNoPane) {
    Profile profile;
    // Only the placements are stored, so every fraction is missing when the layouts are read. The
    // expected values are therefore the defaults, 1/3 for the main splitters and 0.5 for the plot
    // splitters.
    WriteWindowPlacement(profile, CIncrementalSearchLayout::section, {.valid = true, .normalRect = {0, 0, 800, 600}});
    WriteWindowPlacement(profile, CMsmsLayout::section, {.valid = true, .normalRect = {0, 0, 800, 600}});
    CIncrementalSearchLayout names;
    names.Read(profile);
    CMsmsLayout msms;
    msms.Read(profile);
    EXPECT_EQ(std::tuple(names.splitter, names.plotSplitter.fraction, msms.splitter, msms.plotSplitter.fraction),
              std::tuple(1.0 / 3, 0.5, 1.0 / 3, 0.5));

    // "nan" and "inf" can pass as floating point numbers, so a check for readable text alone would
    // let them through. An unreadable main splitter gives 0.5, unlike a missing one, which gives
    // 1/3.
    for (const char* damaged : {"nan", "inf", "abc", "-"}) {
        profile.SetString(CIncrementalSearchLayout::section, "Plot Splitter", damaged);
        profile.SetString(CMsmsLayout::section, "Splitter", damaged);
        // Zero is what a closed pane would have. Setting it before each read makes sure that the
        // 0.5 comes from this read and not from the round before.
        names.plotSplitter.fraction = msms.splitter = 0;
        names.Read(profile);
        msms.Read(profile);
        EXPECT_EQ(std::pair(names.plotSplitter.fraction, msms.splitter), std::pair(0.5, 0.5)) << damaged;
    }
    CCompareLayout compare;
    compare.Read(Profile::Parse("[Compare]\nSplitter=0.2 x"));
    EXPECT_THAT(compare.splitter, ElementsAre(0.2, 1.0 / 3));
}

TEST(WindowLayouts, ComeBackAsWritten) {
    CLibrarySearchLayout layout = LibraryLayout("");
    // The values set from here on differ from the defaults, since a field that Write or Read left
    // out would otherwise go unnoticed.
    layout.placement = {true, 2, WindowPlacement::Show::Maximized, {-1, -1}, {3, 4}, {10, 20, 800, 600}};
    layout.hitSplitter = {0.25, false};
    std::ranges::reverse(layout.specListColumns.order);
    layout.specListColumns.widths[100] = 77;
    layout.SelectedColumns(ColumnSet::EiHybrid) = {9, 1};
    layout.hitPlot.peaks = {true, 7, 4, {false, true, true}};
    Profile profile;
    layout.Write(profile);
    EXPECT_EQ(profile.GetString("Library Search", "Selected EI Hybrid Column"), "2 9 1");

    CLibrarySearchLayout read;
    // The profile passes through its text form, as it would in a file, so number formatting and
    // parsing are tested too. A fresh layout receives the result.
    read.Read(Profile::Parse(profile.ToText()), ProgramMode::Any);
    EXPECT_EQ(read.placement, layout.placement);
    EXPECT_EQ(std::pair(read.hitSplitter.fraction, read.hitSplitter.turned), std::pair(0.25, false));
    EXPECT_EQ(read.specListColumns, layout.specListColumns);
    EXPECT_EQ(read.selectedColumns, layout.selectedColumns);
    EXPECT_EQ(read.hitPlot, layout.hitPlot);
    // The plot settings of the two panes are stored apart; with shared keys the change to the hit
    // plot would appear here as well.
    EXPECT_NE(read.unknownPlot, layout.hitPlot);
}

TEST(WindowLayouts, APlacementIsPulledOntoTheScreen) {
    Profile profile;
    WindowPlacement placement;
    placement.valid = true;
    // The left edge of 300 stays, the top moves from -20 to 1, and the size of -200 by 15 is
    // raised to the least size of 100 by 24.
    placement.normalRect = {300, -20, -200, 15};
    WriteWindowPlacement(profile, "MAIN", placement);
    EXPECT_EQ(ReadWindowPlacement(profile, "MAIN").normalRect, QRect(300, 1, 100, 24));
    // A placement counts only when complete, so one lost key makes the whole of it invalid.
    profile.Remove("MAIN", "Placement_maxy");
    EXPECT_FALSE(ReadWindowPlacement(profile, "MAIN").valid);
}

TEST(PlotDisplaySettings, EachScaleModeGivesBothPanesOneAxis) {
    const auto spectrumOf = [](int low, int high) {
        CSpectrum spectrum;
        spectrum.MakeUnique().peaks = {{low, 999}, {high, 10}};
        // The higher peak doubles as the nominal mass, which serves as the reference for neutral
        // losses when no anchor is set.
        spectrum.MakeUnique().nominalMass = high;
        return spectrum;
    };
    const CSpectrum light = spectrumOf(39, 152);
    const CSpectrum heavy = spectrumOf(91, 300);
    // Axes widen outwards to tens: 39 to 152 becomes 30 to 160, and 91 to 300 becomes 90 to 310.
    // If the pane that sets the scale is empty, the other one's spectrum is used. With losses,
    // positions count from the reference mass, so the heavy peak at 91 lies at 91 - 300 = -209 and
    // the axis starts at -210.
    const struct {
        ScaleMode mode;
        bool loss;
        CSpectrum upper, lower;
        std::pair<int, int> axis;
    } cases[]{
        {ScaleMode::Upper, false, light, heavy, {30, 160}}, {ScaleMode::Lower, false, light, heavy, {90, 310}},
        {ScaleMode::Both, false, light, heavy, {30, 310}},  {ScaleMode::Fixed, false, light, {}, {0, 1000}},
        {ScaleMode::Lower, false, light, {}, {30, 160}},    {ScaleMode::Upper, false, {}, heavy, {90, 310}},
        {ScaleMode::Both, true, light, heavy, {-210, 10}},  {ScaleMode::Fixed, true, light, heavy, {-70, 10}},
    };
    for (const auto& [mode, loss, upperSpectrum, lowerSpectrum, axis] : cases) {
        CPlotDisplaySettings settings;
        settings.scaleMode = mode;
        settings.neutralLoss = loss;
        // The anchor of 150 replaces the nominal mass of 152 for the upper pane only; the lower
        // pane keeps its own 300.
        settings.searchAnchor = {false, 150};
        PlotRange upper, lower;
        settings.GetPlotRanges(upper, lower, upperSpectrum, lowerSpectrum, 5, -1);
        EXPECT_EQ(std::pair(upper.xMin, upper.xMax), axis);
        EXPECT_EQ(std::pair(lower.xMin, lower.xMax), axis);
        EXPECT_EQ(std::pair(upper.referenceMass, lower.referenceMass), loss ? std::pair(150, 300) : std::pair(0, 0));
        // The plot options are handed through unchanged, one to each pane.
        EXPECT_EQ(std::pair(upper.plotOption, lower.plotOption), std::pair(5, -1));
    }
}

TEST(PlotDisplaySettings, AnAcceptedRangeIsOrderedAndResetsTheAnchors) {
    CPlotDisplaySettings settings;
    // An anchor other than the default is set first, so that the last check can show that
    // accepting a range resets it.
    settings.hitAnchor = {false, 200};
    EXPECT_EQ(settings.StartRangeChoice(250, 50).minMz, 50);
    EXPECT_EQ(settings.StartRangeChoice(0, 50).maxMz, 1000);
    // The limits arrive the wrong way round and are stored as 30 and 400, because a range has to
    // run upwards.
    settings.AcceptRangeChoice({.minMz = 400, .maxMz = 30});
    EXPECT_EQ(std::pair(settings.minMz, settings.maxMz), std::pair(30, 400));
    EXPECT_TRUE(settings.hitAnchor.useDefault);
}

}  // namespace
}  // namespace zarnms
