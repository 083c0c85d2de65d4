#pragma once

#include <QStringList>

#include <optional>

#include "common/libraries/search_kind.h"
#include "common/options/search_constraints.h"

class QWidget;

namespace zarnms {

/// A hit list's own copy of what it was searched with. Each record means something only for its own kinds of search.
struct UsedSearchOptions {
    SearchKind kind = SearchKind::None;
    /// Only when the search applied them.
    std::optional<CSearchConstraints> constraints;
    CSearchOptions options;
    CAnyPeaksOptions anyPeaksOptions;
    CExactMassOptions exactMassOptions;
    /// Of the search spectrum.
    int queryNominalMass = 0;
    /// Those that hold hits.
    QStringList libraries;
};

/// Whether the sheet has anything to say about a search of this kind.
bool HasOptionsUsedSheet(SearchKind kind);

/// The read-only sheet "Hit List Search Options".
void ShowOptionsUsed(QWidget* parent, const UsedSearchOptions& used);

}  // namespace zarnms
