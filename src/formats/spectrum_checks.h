#pragma once

#include <string>

#include "formats/spectrum_record.h"

// What a spectrum goes through when it was typed, edited or computed and not read from a file.

namespace zarnms::formats {

constexpr int HighestUsableMz(bool highResolution) {
    return highResolution ? 4000 : 2000;
}

/// Sorts, merges and scales the peaks, and derives the integer peaks again from the accurate ones, if there are any.
Spectrum WithPeaksRederived(Spectrum spectrum);

/// Brings the precursor m/z and the polarity into line with the fields, which is where the user edits them.
/// A spectrum that is not of high resolution loses its accurate peaks and its precursor.
Spectrum MadeConsistent(Spectrum spectrum, bool highResolution);

/// Whether there are peaks, and none above the m/z range that libraries cover at this resolution.
bool HasUsablePeaks(const Spectrum& spectrum, bool highResolution);

/// What tells the tandem spectra of one compound apart, to follow the name: " [M+H]+ QTOF 20 eV P=195.0877".
/// Empty without a precursor.
std::string TandemConditions(const Spectrum& spectrum);

}  // namespace zarnms::formats
