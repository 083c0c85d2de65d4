#pragma once

#include <array>

#include "common/options/msms_hit_filter.h"
#include "common/view/column_state.h"
#include "common/view/list_view_props.h"
#include "common/view/plot_display_settings.h"
#include "common/view/plot_view_props.h"
#include "common/view/window_placement.h"

// How the user left each document window. A splitter is kept as the fraction that its first pane takes, 0 for a pane
// dragged shut. A window whose placement was never stored takes its own default fractions; a fraction missing beside a
// stored placement keeps the record's own.

namespace zarnms {

/// A splitter of two panes that the user can turn by a right angle.
struct SplitterState {
    double fraction = 0.5;
    bool turned = false;
};

/// The fractions of the first two panes of three.
using FractionPair = std::array<double, 2>;

struct CLibrarySearchLayout {
    static constexpr auto section = "Library Search";

    CLibrarySearchLayout();

    void Read(const Profile& profile, ProgramMode mode);
    void Write(Profile& profile) const;

    /// For every set but `ColumnSet::Other`.
    std::vector<int>& SelectedColumns(ColumnSet set) { return selectedColumns.at(static_cast<std::size_t>(set)); }
    const std::vector<int>& SelectedColumns(ColumnSet set) const {
        return selectedColumns.at(static_cast<std::size_t>(set));
    }

    WindowPlacement placement;
    double splitter = 0.5;
    int arrangement = 1;
    FractionPair listSplitter{1.0 / 3, 1.0 / 3};
    FractionPair compareSplitter{1.0 / 3, 1.0 / 3};
    SplitterState unknownSplitter{0, true};
    SplitterState hitSplitter{0.5, true};
    SplitterState specListSplitter{0.5, true};
    int listTab = 0;
    int compareTab = 0;
    int hitTab = 0;
    int unknownTab = 0;
    int specListTab = 0;
    bool replicates = false;
    bool bestMatchingOnly = false;

    std::array<std::vector<int>, static_cast<std::size_t>(ColumnSet::Other)> selectedColumns;
    ColumnState hitColumns;
    ColumnState specListColumns;

    CHitsViewProp hitList;
    CHitsViewProp specList;
    CSpectPlotViewProp unknownPlot;
    CSpectPlotViewProp hitPlot;
    CSpectPlotViewProp specListPlot;
    CSpectTextViewProp unknownText;
    CSpectTextViewProp hitText;
    CSpectTextViewProp specListText;
    CCompareResultViewProp compare;
    CHistogramViewProp histogram;
    CPlotDisplaySettings display;
    CMsMsHitFilter filter;
};

struct CIncrementalSearchLayout {
    static constexpr auto section = "Incremental Search";

    void Read(const Profile& profile);
    void Write(Profile& profile) const;

    WindowPlacement placement;
    /// The text of the name box.
    QString key;
    /// The share of the name lists, as the window lays it out by default.
    double splitter = 1.0 / 3;
    /// The name lists' share beside the replicate list.
    double secondSplitter = 2.0 / 3;
    int arrangement = 1;
    SplitterState plotSplitter;
    int listTab = 0;
    int spectrumTab = 0;
    /// Names are matched by their letters alone.
    bool alpha = false;

    CIncrViewProp list;
    CSpectPlotViewProp plot;
    CSpectTextViewProp text;
    CPlotDisplaySettings display;
};

struct CMsmsLayout {
    static constexpr auto section = "MSMS INFO";

    void Read(const Profile& profile);
    void Write(Profile& profile) const;

    WindowPlacement placement;
    /// The share of the tree, as the window lays it out by default.
    double splitter = 1.0 / 3;
    int arrangement = 1;
    SplitterState plotSplitter;
    int spectrumTab = 0;
    int lastSelected = 0;

    CSpectPlotViewProp plot;
    CSpectTextViewProp text;
};

/// What the other-search window and the Librarian share: a list beside the plot and text of its selected spectrum.
struct ListWindowLayout {
    WindowPlacement placement;
    double splitter = 0.5;
    int arrangement = 1;
    SplitterState plotSplitter;
    int listTab = 0;
    int spectrumTab = 0;

    ColumnState columns;
    std::vector<int> selectedColumns;

    CHitsViewProp list;
    CSpectPlotViewProp plot;
    CSpectTextViewProp text;
    CPlotDisplaySettings display;
};

struct COtherSearchLayout : ListWindowLayout {
    static constexpr auto section = "Other Search";

    COtherSearchLayout();

    void Read(const Profile& profile, ProgramMode mode);
    void Write(Profile& profile) const;

    bool replicates = false;
    /// The number of the `SearchKind` to run.
    int searchMode = 2;
    CMsMsHitFilter filter;
};

struct CSpecListLayout : ListWindowLayout {
    static constexpr auto section = "SpecList";

    CSpecListLayout();

    void Read(const Profile& profile);
    void Write(Profile& profile) const;
};

struct CCompareLayout {
    static constexpr auto section = "Compare";

    void Read(const Profile& profile);
    void Write(Profile& profile) const;

    WindowPlacement placement;
    /// The shares of the top spectrum and of the results above the list.
    FractionPair splitter{0.25, 0.25};
    int resultTab = 0;

    CSpectPlotViewProp plot;
    CCompareResultViewProp result;
    CCompareListProp list;
    CPlotDisplaySettings display;
};

}  // namespace zarnms
