#pragma once

#include <optional>

#include "common/engine_client/library_search.h"
#include "common/spectrum/subtraction.h"

namespace zarnms {

class CZarnmsDocument;

/// Scores the document's two spectra; nothing when it lacks one.
[[nodiscard]] std::optional<SpectrumComparison> GetMatchFactors(const CZarnmsDocument& document);

/// Those of the document where it has its own, else the program's.
const CSearchOptions& ComparisonOptions(const CZarnmsDocument& document);

/// Such as " MF=912 RMF=934", followed by the score that ranks the hits when it is neither of these.
QString FormatMatchFactors(const SpectrumComparison& comparison);

/// A without B, whose peaks are first moved up by `shift`. Unshifted spectra of one precursor are subtracted by their
/// accurate m/z within the search's ion tolerance, all others by whole m/z.
Difference<CSpectrum> SubtractForCompare(const CSearchOptions& options, const CSpectrum& a, const CSpectrum& b,
                                         int shift = 0);

}  // namespace zarnms
