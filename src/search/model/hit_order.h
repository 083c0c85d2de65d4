#pragma once

#include "search/model/hit_group_list.h"
#include "search/model/search_description.h"

namespace zarnms {

/// The order in which a column puts the hits when its header shows the given direction. Null for a column that cannot
/// be sorted by; an engine score that the list lacks finds all hits equal.
CHitGroupList::GroupOrder HitOrder(const SearchDescription& search, const CLibraryList& libraries, HitColumn column,
                                   bool descending);

}  // namespace zarnms
