#pragma once

#include <string_view>

#include "deconv/model/table/result_table.h"

// The result tables of the search program. Columns are found by name; an optional one that is absent reads as 0 or
// empty. The rows have their abundances in percent of the largest, and as yet neither spectrum nor hit locator.
// Both readers throw `Error` for a text without a header or without a column that they need, and for a line whose
// "Num" is not a whole number of 1 or more.
namespace zarnms {

/// How often the status bar follows a load.
inline constexpr std::size_t rowsPerStatus = 100;

/// One row for each component, with its first hit. Of neighbours at the same scan the better stays.
ResultSet ReadEiResults(std::string_view table);

/// One row for each spectrum, with the first of its hits that is an MS2 spectrum of a usual precursor, or without one.
ResultSet ReadTandemResults(std::string_view table, DravoResultKind kind);

/// Whether it is one of the adducts and losses that are common enough to be believed, or an isotope peak of one.
bool IsKnownPrecursorType(std::string_view type);

}  // namespace zarnms
