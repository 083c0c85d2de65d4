#pragma once

#include <optional>

#include "formats/spectrum_record.h"

namespace zarnms::formats {

/// What a spectrum without a precursor is taken for.
enum class WithoutPrecursor {
    AsWritten,  ///< Accurate when any m/z has a fraction, else nominal.
    Nominal,    ///< An EI spectrum: only integer peaks are kept.
    InSource,   ///< Accurate, and of spectrum type "ms1" unless the file names another.
    Accurate,
};

/// How the entries of a file become spectra. The defaults keep everything as the file has it.
struct ImportOptions {
    bool synonyms = true;
    /// Whether an entry without peaks is refused.
    bool requirePeaks = true;
    WithoutPrecursor withoutPrecursor = WithoutPrecursor::AsWritten;

    /// Each peak's m/z becomes m/z * `mzFactor` + `mzOffset` before it is rounded.
    double mzFactor = 1;
    double mzOffset = 0;

    /// Decimals to which m/z values are rounded. Peaks that then coincide are summed.
    std::optional<int> productDecimals{};
    std::optional<int> precursorDecimals{};
    std::optional<int> noPrecursorDecimals{};

    /// Peaks below this fraction of the largest, or below this intensity in the file's own units, are dropped.
    double relativeThreshold = 0;
    double absoluteThreshold = 0;

    /// The column type of a retention index for which the file names none.
    ColumnType unspecifiedColumn = ColumnType::Unspecified;
};

/// Finishes a spectrum whose `accuratePeaks` hold raw peaks in any order: corrects, rounds, sorts, thins and scales
/// them, derives the integer peaks, and drops the accurate ones of a nominal spectrum. Throws `Error` for a peak that
/// no instrument could have measured.
void ApplyImportOptions(Spectrum& spectrum, const ImportOptions& options);

}  // namespace zarnms::formats
