#pragma once

#include <QString>

#include <array>

#include "search/model/hit_group_list.h"
#include "search/model/search_description.h"

namespace zarnms {

struct CellStyle {
    /// Where there are no column headers, a letter after a score tells which it is.
    bool caption = false;
    bool shortLibraryNames = false;
};

QString FormatHitCell(const SearchDescription& search, const CLibraryList& libraries, const HitRow& row,
                      HitColumn column, CellStyle style);

/// A probability in hundredths of a percent, with the decimals that its size deserves: "12.3", "9.99".
QString FormatProbability(int probability);

// The values that several columns draw on, which a column's text and its order share.

/// For the columns from `Match` to `DotProduct`.
int MatchFactor(const CHitGroup& group, HitColumn column);

/// For the columns from `PredictedFormula` to `EstimatedRi`.
QString HybridText(const CHitGroup& group, HitColumn column);

/// A glycopeptide search counts the matched peaks of peptide and glycan apart.
bool HasPeakStatistics(const SearchDescription& search, HitColumn column);
std::array<std::int16_t, 4> PeakStatistics(const CHitGroup& group, HitColumn column);

}  // namespace zarnms
