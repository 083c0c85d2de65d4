/*
 * Holds a spectrum while it is edited and turns it back into one that can be stored. The
 * constructor copies the record and brings it into the form the edits rely on: peaks in
 * annotatedPeaks, and the retention index line apart in `riField`. The setters then drop values
 * that a change makes stale, such as the exact mass after a new formula. Assembled() puts the
 * retention index line back into a copy, and Converted() builds on it to convert and check the
 * result.
 */
#include "librarian/editor/model/spectrum_draft.h"

#include <algorithm>
#include <cmath>

#include "common/engine_client/spectrum_texts.h"
#include "common/engine_client/storable_spectrum.h"
#include "common/spectrum/tagged_fields.h"
#include "formats/spectrum_checks.h"

namespace zarnms {
namespace {

/// Returns the last line that it removes.
QString TakeField(QStringList& lines, TaggedField field) {
    QString taken;
    lines.removeIf([&](const QString& line) {
        const bool isField = TaggedFieldIndex(line) == static_cast<int>(field);
        if (isField)
            taken = line;
        return isField;
    });
    return taken;
}

bool HasPrecursorField(const QStringList& lines) {
    return !GetTaggedField(lines, TaggedField::PrecursorMz).isEmpty();
}

}  // namespace

void ReplaceStructure(CSpectrumData& record, const SpectrumLocator& locator, const CMolecule& molecule) {
    if (molecule != record.molecule) {
        // A spectrum may have been read without its molecule.
        const bool hadStructure = !record.molecule->IsEmpty() || record.structureLocator.recordNumber != 0 ||
                                  !GetTaggedField(record.taggedFields, TaggedField::Smiles).isEmpty();
        // The SMILES describes the old molecule. The InChIKey goes only if there was a structure
        // before, so a key that stood without one is kept. The test above has to come first, as it
        // looks at the SMILES and the old molecule.
        TakeField(record.taggedFields, TaggedField::Smiles);
        if (hadStructure)
            TakeField(record.taggedFields, TaggedField::InchiKey);
    }
    record.structureLocator = locator;
    record.molecule = molecule;
}

// `riField` takes its line out of `record`, so `record` must be initialised before it.
SpectrumDraft::SpectrumDraft(const CSpectrum& spectrum)
    : record(*spectrum),
      riField(TakeField(record.taggedFields, TaggedField::RetentionIndexes)),
      hiResolution(record.precursorMz != 0) {
    if (riField.isEmpty())
        riField = DeriveRetentionIndexField(spectrum);
    if (record.annotatedPeaks.empty())
        record.annotatedPeaks = record.GetTextPeaks();
    // Cleared only after GetTextPeaks() has run, so that the draft holds its peaks in
    // annotatedPeaks alone.
    record.peaks.clear();
    if (!record.HasCasNumber())
        record.casNumber = 0;
    if (!record.contributor.isEmpty())
        record.comment = std::exchange(record.contributor, {});
}

int SpectrumDraft::HighestMz() const {
    return formats::HighestUsableMz(hiResolution);
}

// The rows must be sorted by m/z. With rows at 41, 43 and 57, a peak at 43 replaces row 1, keeping
// the m/z as stored there, and one at 50 is inserted as row 2.
int SpectrumDraft::PutPeak(const AnnotatedPeak& peak) {
    auto& rows = record.annotatedPeaks;
    auto place = std::ranges::lower_bound(rows, peak.MzValue(), {}, &AnnotatedPeak::MzValue);
    if (place != rows.end() && place->MzValue() == peak.MzValue())
        place = rows.Replace(place, {place->mz, peak.intensity, peak.annotation});
    else
        place = rows.insert(place, peak);
    return static_cast<int>(place - rows.begin());
}

void SpectrumDraft::RemovePeaks(std::vector<int> rows) {
    // Highest row first, so that an erasure does not shift rows still to go: for {1, 3}, erasing 1
    // first would move row 3 to 2. The rows must be distinct, as one given twice would cost a
    // second peak.
    std::ranges::sort(rows, std::greater());
    for (const int row : rows)
        record.annotatedPeaks.erase(record.annotatedPeaks.begin() + row);
}

void SpectrumDraft::SetFormula(const QString& formula) {
    // The engine derives a missing exact mass from the formula.
    if (formula != std::exchange(record.formula, formula))
        record.exactMass = 0;
}

void SpectrumDraft::SetStructure(const SpectrumLocator& locator, const CMolecule& molecule) {
    ReplaceStructure(record, locator, molecule);
}

void SpectrumDraft::SetTaggedFields(const QStringList& fields) {
    // Removing the precursor field resets the number too; adding or changing the field leaves
    // precursorMz as it is.
    if (HasPrecursorField(record.taggedFields) && !HasPrecursorField(fields))
        record.precursorMz = 0;
    record.taggedFields = fields;
}

// An unspecified value wins over an any-column one, and that over the standard ones, which are
// joined: 1250 and 1800 give "1250; 1800".
QString SpectrumDraft::RetentionIndexText() const {
    const EvaluationValues values = ParseEvaluationField(riField);
    QStringList standard{values.semiStandard, values.nonPolar, values.polar};
    standard.removeAll(QString());
    const QString text = !values.unspecified.isEmpty() ? values.unspecified
                         : !values.any.isEmpty()       ? values.any
                                                       : standard.join("; ");
    return text == "0" ? QString() : text;
}

bool SpectrumDraft::NeedsHighResolution() const {
    // A peak at 57.07 needs high resolution, and so does one at 57 that has an annotation.
    return HasPrecursorField(record.taggedFields) || std::ranges::any_of(record.annotatedPeaks, [](const auto& peak) {
               return !peak.annotation.isEmpty() || peak.MzValue() != std::round(peak.MzValue());
           });
}

CSpectrum SpectrumDraft::Assembled() const {
    CSpectrumData whole = record;
    if (!riField.isEmpty())
        whole.taggedFields += riField;
    return CSpectrum(std::move(whole));
}

QStringList SpectrumDraft::PartsTooLong() const {
    return zarnms::PartsTooLong(Assembled());
}

std::optional<CSpectrum> SpectrumDraft::Converted() const {
    CSpectrum spectrum = Assembled();
    // Each step runs only if the one before succeeded, so a spectrum with too long a part does not
    // reach ConvertSpectrum. All failures give nullopt; PartsTooLong() lets a caller tell that
    // cause from the others.
    if (PartsTooLong().isEmpty() && ConvertSpectrum(spectrum) &&
        CheckSpectrum(spectrum, hiResolution, record.HasPeaks()))
        return spectrum;
    return std::nullopt;
}

}  // namespace zarnms
