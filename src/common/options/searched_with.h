#pragma once

#include <optional>

#include "common/libraries/search_kind.h"
#include "common/options/search_constraints.h"

namespace zarnms {

/// What a search ran with, as its hit list keeps it. Each record means something only for its own kinds of search.
struct SearchedWith {
    SearchKind kind = SearchKind::None;
    /// Only when the search applied them.
    std::optional<CSearchConstraints> constraints;
    CSearchOptions options;
    CAnyPeaksOptions anyPeaksOptions;
    CExactMassOptions exactMassOptions;
};

}  // namespace zarnms
