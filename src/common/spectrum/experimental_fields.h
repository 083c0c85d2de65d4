#pragma once

#include "common/spectrum/tagged_fields.h"

// An experimental field is a line of a two-digit field index and the value. The fields tell how the spectrum was
// measured.

namespace zarnms {

inline constexpr int experimentalFieldCount = 33;

/// Empty for an index outside the table.
QString ExperimentalFieldName(int index);

/// A row for each line that has a known index and a value.
std::vector<FieldRow> ParseExperimentalFields(const QStringList& lines);

}  // namespace zarnms
