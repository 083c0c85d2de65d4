#pragma once

#include <vector>

#include "common/view/chromatogram_view_props.h"
#include "common/view/window_layouts.h"

class QWidget;

// The Properties command of each window: a sheet with one page for each of its views. Each function returns true, with
// the record replaced, when the sheet was closed with OK, and otherwise leaves the record alone.
namespace zarnms {

struct PropertiesRequest {
    QWidget* parent = nullptr;
    /// The page to show first, as a rule that of the active view.
    int page = 0;
    /// Whether the text pages offer the retention-index choices.
    bool hasRetentionIndexDatabase = false;
};

enum class LibrarySearchPage {
    HitList,
    SpecList,
    HitPlot,
    UnknownPlot,
    SpecListPlot,
    HitText,
    UnknownText,
    SpecListText,
    Compare,
    Histogram
};

/// `hitColumns` are those that the shown hit list can have, and `columnSet` is the list of chosen ones that applies.
bool EditProperties(CLibrarySearchLayout& layout, const PropertiesRequest& request, const std::vector<int>& hitColumns,
                    ColumnSet columnSet);

/// Of the three windows that have one list and one spectrum.
enum class ListWindowPage { List, Plot, Text };

bool EditProperties(CIncrementalSearchLayout& layout, const PropertiesRequest& request);
bool EditProperties(COtherSearchLayout& layout, const PropertiesRequest& request);
bool EditProperties(CSpecListLayout& layout, const PropertiesRequest& request);

/// The tree has no page; the request still counts pages as `ListWindowPage` does.
bool EditProperties(CMsmsLayout& layout, const PropertiesRequest& request);

enum class ComparePage { Plot, Result, List };

bool EditProperties(CCompareLayout& layout, const PropertiesRequest& request);

/// Which columns the loaded results can have.
struct ResultColumnOffer {
    DravoResultKind kind = DravoResultKind::Ei;
    std::vector<int> columns;
    /// See `CDravoResViewProp::IsColumnShown`.
    bool leaveOut = false;
};

enum class ChromatogramPage { ResultList, Compare, Chromatogram, Text, Structure };

bool EditProperties(ChromatogramViewProps& props, const PropertiesRequest& request, const ResultColumnOffer& offer);

}  // namespace zarnms
