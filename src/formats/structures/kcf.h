#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/spectrum_reader.h"

// The records of a KCF file: a compound as ATOM and BOND blocks, or a glycan as NODE and EDGE blocks.

namespace zarnms::formats {

bool LooksLikeKcf(std::string_view text);
std::vector<EntrySpan> FindKcfRecords(std::string_view text);
std::string KcfName(std::string_view record);

/// Throws `Error` for a malformed record.
chem::Molecule ReadKcf(std::string_view record);

}  // namespace zarnms::formats
