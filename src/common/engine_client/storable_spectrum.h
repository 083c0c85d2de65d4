#pragma once

#include <QStringList>

// What the engine checks for the editors.
namespace zarnms {

class CSpectrum;

/// Rebuilds the spectrum as the engine would store it; without a precursor it loses its accurate peaks. False, with
/// the spectrum unchanged, when the engine refuses it; also false, but rebuilt, when only the second check fails.
[[nodiscard]] bool CheckSpectrum(CSpectrum& spectrum, bool hasPrecursor, bool secondCheck);

/// The names of the parts that the engine has no room for, such as "formula".
QStringList PartsTooLong(const CSpectrum& spectrum);

/// Derives the integer peaks and the packed masses from the accurate peaks and the fields.
[[nodiscard]] bool ConvertSpectrum(CSpectrum& spectrum);

/// Whether a text follows the grammar of that constraint.
bool IsValidTagText(const QString& text);
bool IsValidPeptidePattern(const QString& text);

}  // namespace zarnms
