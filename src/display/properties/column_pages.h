#pragma once

#include <vector>

#include "display/properties/edit_properties.h"
#include "display/properties/view_property_sheet.h"

// The property pages of the lists, on which the user ticks the columns to show.
namespace zarnms {

class CHitsViewPropPage final : public CAnyViewPropPage {
public:
    /// `selected` is edited in place. Codes in it for which the page has no row stay.
    CHitsViewPropPage(const PagePlace& place, CHitsViewProp& prop, const std::vector<int>& allowed,
                      std::vector<int>& selected, ColumnSet set);
};

class CDravoResPropPage final : public CAnyViewPropPage {
public:
    CDravoResPropPage(const PagePlace& place, CDravoResViewProp& prop, const ResultColumnOffer& offer);
};

/// Every column that one of the other searches can have.
std::vector<int> OtherSearchColumns();

}  // namespace zarnms
