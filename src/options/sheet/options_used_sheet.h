#pragma once

#include <QStringList>

#include "common/options/searched_with.h"

class QWidget;

namespace zarnms {

/// A hit list's own copy of what it was searched with, and where.
struct UsedSearchOptions : SearchedWith {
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
