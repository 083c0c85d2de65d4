#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/spectrum_record.h"

namespace zarnms::formats {

/// Appends the peaks of one line: pairs of numbers between any of the usual separators and brackets, each perhaps
/// followed by an annotation. Throws `Error` for anything else.
void ParsePeakLine(std::string_view line, std::vector<AccuratePeak>& peaks);

/// The same for a table that holds numbers alone, where an annotation must be in quotes: outside them it would take
/// the rest of the line, peaks and all.
void ParseNumericPeakLine(std::string_view line, std::vector<AccuratePeak>& peaks);

/// The same for a line that is known to hold one peak, so that a comma may be a decimal comma and further numbers are
/// further columns.
void ParseLonePeak(std::string_view line, std::vector<AccuratePeak>& peaks);

/// One peak on each line: m/z, the separator, the intensity and, in quotes, any annotation.
std::string PeakLines(std::span<const AccuratePeak> peaks, std::string_view separator);

/// Throws `Error` when an entry ends before the number of peaks that it announced.
void CheckPeakCount(std::size_t found, std::size_t announced);

}  // namespace zarnms::formats
