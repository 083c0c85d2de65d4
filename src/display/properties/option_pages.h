/*
 * Declares the pages, one for each kind of view record they edit. A constructor builds the whole
 * page over the record it is given by reference, and `CViewPropertySheet::Add` calls it with the
 * place, the record and any further arguments. The record must outlive the page, whose fields
 * write back into it.
 */
#pragma once

#include "common/view/list_view_props.h"
#include "common/view/plot_view_props.h"
#include "display/properties/view_property_sheet.h"

// The property pages of the views that have no columns to choose.
namespace zarnms {

class CIncrViewPropPage final : public CAnyViewPropPage {
public:
    CIncrViewPropPage(const PagePlace& place, CIncrViewProp& prop);
};

class CSpectPlotViewPropPage final : public CAnyViewPropPage {
public:
    CSpectPlotViewPropPage(const PagePlace& place, CSpectPlotViewProp& prop);
};

class CSpectTextViewPropPage final : public CAnyViewPropPage {
public:
    // Without `withRetentionIndices` the page has no retention-index group and leaves those
    // members of `prop` alone.
    CSpectTextViewPropPage(const PagePlace& place, CSpectTextViewProp& prop, bool withRetentionIndices);
};

class CCompareListPropPage final : public CAnyViewPropPage {
public:
    CCompareListPropPage(const PagePlace& place, CCompareListProp& prop);
};

class CCompareResultPropPage final : public CAnyViewPropPage {
public:
    CCompareResultPropPage(const PagePlace& place, CCompareResultViewProp& prop);
};

class CHistogramPropPage final : public CAnyViewPropPage {
public:
    CHistogramPropPage(const PagePlace& place, CHistogramViewProp& prop);
};

class CDravoViewPropPage final : public CAnyViewPropPage {
public:
    CDravoViewPropPage(const PagePlace& place, CDravoViewProp& prop);
};

// Offers colours and font alone.
class CDravoStructPropPage final : public CAnyViewPropPage {
public:
    CDravoStructPropPage(const PagePlace& place, CStructViewProp& prop);
};

/// The edit of a structure grid's cell size, with its label.
QLayout* StructureSizeField(Fields& fields, int& percent);

}  // namespace zarnms
