#pragma once

#include <optional>
#include <vector>

#include "common/spectrum/spectrum.h"

namespace zarnms {

/// Gives the record another structure, or none. The texts that describe the one it had go with it: its SMILES, which
/// would bring it back, and its InChIKey, which tells of which compound the spectrum is and so which hits are one
/// compound. A key that came without a structure is kept when one is attached, as it names the compound that the
/// source stated.
void ReplaceStructure(CSpectrumData& record, const SpectrumLocator& locator, const CMolecule& molecule);

/// A spectrum while it is being edited. Its peaks are rows of texts, in ascending m/z, kept as they were typed.
class SpectrumDraft {
public:
    explicit SpectrumDraft(const CSpectrum& spectrum);

    int HighestMz() const;

    /// A peak at an m/z that is there gives that row its abundance and annotation. Returns the row.
    int PutPeak(const AnnotatedPeak& peak);
    void RemovePeaks(std::vector<int> rows);

    void SetFormula(const QString& formula);
    void SetStructure(const SpectrumLocator& locator, const CMolecule& molecule);
    void SetTaggedFields(const QStringList& fields);

    /// The values of `riField` in one line.
    QString RetentionIndexText() const;

    /// Whether there are decimals, annotations or a precursor that only a high-resolution spectrum keeps.
    bool NeedsHighResolution() const;

    /// The names of the parts for which a library has no room.
    QStringList PartsTooLong() const;

    /// The spectrum as it would be stored. Nothing, and no message, when the engine does not take it whole.
    [[nodiscard]] std::optional<CSpectrum> Converted() const;

    /// Its `annotatedPeaks` are the rows. It has no integer peaks, and its tagged fields lack `riField`.
    CSpectrumData record;
    /// The whole tagged line, or empty.
    QString riField;
    bool hiResolution;

private:
    CSpectrum Assembled() const;
};

}  // namespace zarnms
