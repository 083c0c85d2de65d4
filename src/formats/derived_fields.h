#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/spectrum_record.h"

// What a record holds twice, as a number and as a text, and what follows from its other fields.

namespace zarnms::formats {

inline constexpr int largestRetentionIndex = 16383;

/// Sets the polarity from the fields that tell it, and fills in the precursor m/z, its field, and the nominal and
/// exact mass where the record lacks them.
void DeriveFields(Spectrum& spectrum);

/// Gives a record without a formula that of its structure, or of its SMILES, as a library gives it once the spectrum
/// is stored. A structure of unknown atoms gives none, and nor does one where the source gave a formula that could not
/// be read, which the comment keeps.
void DeriveFormula(Spectrum& spectrum);

/// Fills in the nominal and exact mass from the formula where the record lacks them.
void DeriveMasses(Spectrum& spectrum);

/// What the ion mode says, or else the sign of the precursor type, the charge or the ionization.
std::optional<Polarity> StatedPolarity(const Spectrum& spectrum);

/// The value of a precursor m/z field, 0 for none. Of the several precursors of an MSn spectrum it is the last.
double PrecursorMzOf(std::string_view text);

/// Blank-separated tokens such as "s=1234/12/5": the column type's letter (s, n, p, a or u), the index and, where
/// known, its deviation and number of measurements.
std::string RetentionIndexText(std::span<const RetentionIndex> indexes);

/// Reads those tokens. A bare number is of unspecified type; a token without a positive index is left out.
std::vector<RetentionIndex> ParseRetentionIndexes(std::string_view text);

}  // namespace zarnms::formats
