/*
 * Builds and runs the Properties sheets, one overload per kind of record. An overload names the
 * sheet and gives `EditCopy` a lambda that adds the pages; the pages write into parts of a copy,
 * which replaces the record after OK. So a page must be added over a member of `copy`, not of the
 * layout that was passed in, or a cancelled sheet would leave changes behind. The order of the
 * `Add` calls must match the page enum in the header, because the request names its first page by
 * number.
 */
#include "display/properties/edit_properties.h"

#include "display/properties/column_pages.h"
#include "display/properties/option_pages.h"

namespace zarnms {
namespace {

/// Runs a sheet over a copy of the record.
template <typename Record, typename AddPages>
bool EditCopy(Record& record, const QString& title, const PropertiesRequest& request, AddPages addPages) {
    // Declared before the sheet, so it is destroyed after it: the sheet and its pages hold
    // pointers and references into this copy.
    Record copy = record;
    CViewPropertySheet sheet(request.parent, title);
    addPages(sheet, copy);
    // The number counts the pages just added, so this has to follow `addPages`.
    sheet.SetActivePage(request.page);
    if (!sheet.Run())
        return false;
    record = copy;
    return true;
}

template <typename Layout>
void AddSpectrumPages(CViewPropertySheet& sheet, Layout& layout, const PropertiesRequest& request) {
    // Behind a list page these two are pages 1 and 2, as `ListWindowPage` counts them; on the MSMS
    // sheet they are 0 and 1.
    sheet.Add<CSpectPlotViewPropPage>("Plot ", layout.plot);
    sheet.Add<CSpectTextViewPropPage>("Text Info", layout.text, request.hasRetentionIndexDatabase);
}

void AddSpecListPage(CViewPropertySheet& sheet, CHitsViewProp& prop, std::vector<int>& selectedColumns) {
    const ColumnSet set = ColumnSet::SpecList;
    sheet.Add<CHitsViewPropPage>("Spec List", prop, DefaultSelectedColumns(set), selectedColumns, set);
}

}  // namespace

bool EditProperties(CLibrarySearchLayout& layout, const PropertiesRequest& request, const std::vector<int>& hitColumns,
                    ColumnSet columnSet) {
    return EditCopy(layout, "Library Search Properties", request, [&](CViewPropertySheet& sheet, auto& copy) {
        const bool withRi = request.hasRetentionIndexDatabase;
        // `SelectedColumns` gives the list inside the copy that goes with `columnSet`, so the page
        // edits the choice made for that kind of hit list.
        sheet.Add<CHitsViewPropPage>("Hit List", copy.hitList, hitColumns, copy.SelectedColumns(columnSet), columnSet);
        AddSpecListPage(sheet, copy.specList, copy.SelectedColumns(ColumnSet::SpecList));
        sheet.Add<CSpectPlotViewPropPage>("Plot of Hit", copy.hitPlot);
        sheet.Add<CSpectPlotViewPropPage>("Unknown Plot", copy.unknownPlot);
        sheet.Add<CSpectPlotViewPropPage>("Spec List Plot", copy.specListPlot);
        sheet.Add<CSpectTextViewPropPage>("Hit Text Info", copy.hitText, withRi);
        sheet.Add<CSpectTextViewPropPage>("Unknown Text Info", copy.unknownText, withRi);
        sheet.Add<CSpectTextViewPropPage>("Spec List Text Info", copy.specListText, withRi);
        sheet.Add<CCompareResultPropPage>("Compare", copy.compare);
        sheet.Add<CHistogramPropPage>("Histogram", copy.histogram);
    });
}

bool EditProperties(CIncrementalSearchLayout& layout, const PropertiesRequest& request) {
    return EditCopy(layout, "Name Search Properties", request, [&](CViewPropertySheet& sheet, auto& copy) {
        sheet.Add<CIncrViewPropPage>("Incremental", copy.list);
        AddSpectrumPages(sheet, copy, request);
    });
}

bool EditProperties(COtherSearchLayout& layout, const PropertiesRequest& request) {
    return EditCopy(layout, "Search (Others) Properties", request, [&](CViewPropertySheet& sheet, auto& copy) {
        sheet.Add<CHitsViewPropPage>("Hit List", copy.list, OtherSearchColumns(), copy.selectedColumns,
                                     ColumnSet::Other);
        AddSpectrumPages(sheet, copy, request);
    });
}

bool EditProperties(CSpecListLayout& layout, const PropertiesRequest& request) {
    return EditCopy(layout, "Spec List Properties", request, [&](CViewPropertySheet& sheet, auto& copy) {
        AddSpecListPage(sheet, copy.list, copy.selectedColumns);
        AddSpectrumPages(sheet, copy, request);
    });
}

bool EditProperties(CMsmsLayout& layout, const PropertiesRequest& request) {
    PropertiesRequest withoutList = request;
    // Without a list page the numbers move down by one: `Text`, 2, becomes 1, and `Plot`, 1,
    // becomes 0. `List`, 0, has no page here and also opens the plot.
    withoutList.page = request.page == static_cast<int>(ListWindowPage::Text) ? 1 : 0;
    return EditCopy(layout, "MSMS Library Properties", withoutList,
                    [&](CViewPropertySheet& sheet, auto& copy) { AddSpectrumPages(sheet, copy, request); });
}

bool EditProperties(CCompareLayout& layout, const PropertiesRequest& request) {
    return EditCopy(layout, "Compare Tool Properties", request, [](CViewPropertySheet& sheet, auto& copy) {
        sheet.Add<CSpectPlotViewPropPage>("Plot ", copy.plot);
        sheet.Add<CCompareResultPropPage>("Compare", copy.result);
        sheet.Add<CCompareListPropPage>("Comparisons", copy.list);
    });
}

bool EditProperties(ChromatogramViewProps& props, const PropertiesRequest& request, const ResultColumnOffer& offer) {
    return EditCopy(props, "Chromatogram Properties", request, [&](CViewPropertySheet& sheet, auto& copy) {
        // Comes from the kind of the loaded results, not from a control. It is set before the page
        // over `copy.chromatogram` is built, and like an edit it reaches the record after OK
        // alone.
        copy.chromatogram.tandemResults = offer.kind != DravoResultKind::Ei;
        sheet.Add<CDravoResPropPage>("Hit List", copy.resultList, offer);
        sheet.Add<CCompareResultPropPage>("Compare", copy.compare);
        sheet.Add<CDravoViewPropPage>("Chromatogram View", copy.chromatogram);
        // The retention-index choices are left out here, whatever the request says.
        sheet.Add<CSpectTextViewPropPage>("Text Info", copy.text, false);
        sheet.Add<CDravoStructPropPage>("Structure View", copy.structure);
    });
}

}  // namespace zarnms
