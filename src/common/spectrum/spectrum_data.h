#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

#include "common/molecule/molecule_data.h"
#include "common/spectrum/annotated_peak_list.h"
#include "common/spectrum/spectrum_locator.h"

namespace zarnms {

class BinaryReader;
class BinaryWriter;

/// A peak at integer m/z.
struct SpectrumPeak {
    std::int32_t mz = 0;
    /// 0 is a trace peak.
    std::int32_t abundance = 0;
    /// A character shown beside the peak, or 0.
    std::uint8_t mark = 0;

    bool operator==(const SpectrumPeak&) const = default;
};

/// The retention index of a compound on one class of column.
struct RetentionIndexEntry {
    /// 'M' semi-standard non-polar, 'N' standard non-polar, 'P' polar, 'S' definition, 'U' unspecified.
    std::int32_t columnType = 0;
    std::int32_t value = 0;
    std::int32_t deviation = 0;
    std::int32_t measurements = 0;

    /// The line of the compound text: the column class, a TAB, then such as "1234±5 (17)".
    QString Format() const;

    /// What `Format` can give before its TAB, for each column class.
    static QStringList Labels();

    bool operator==(const RetentionIndexEntry&) const = default;
};

/// A predicted retention index with the half-widths of its confidence intervals.
struct PredictedRi {
    /// 0 when there is no prediction.
    int value = 0;
    int interval50 = 0;
    int interval95 = 0;
};

/// False for 0, and for the values at the top of the range that stand for compounds without a CAS number.
bool IsCasNumber(std::uint32_t number);

/// Everything known about one spectrum. Windows pass it around as a `CSpectrum`.
struct CSpectrumData {
    static constexpr char positivePolarity = 'P';

    SpectrumLocator locator;
    SpectrumLocator structureLocator;
    std::int32_t idNumber = 0;
    /// The digits without hyphens, 0 for none; see `IsCasNumber`.
    std::uint32_t casNumber = 0;
    std::uint32_t registryNumber = 0;
    std::int32_t nominalMass = 0;
    std::int32_t engineValue = 0;
    std::int32_t idExtension = 0;
    /// Names and synonyms hold Greek letters in their stored form: show them through `DecodeGreekLetters`.
    QString name;
    QString formula;
    QString contributor;
    QString comment;
    /// In ascending m/z.
    std::vector<SpectrumPeak> peaks;
    QStringList synonyms;
    /// See tagged_fields.h.
    QStringList taggedFields;
    /// See experimental_fields.h.
    QStringList experimentalFields;
    /// One bit for each of nine other databases that know the compound.
    std::int32_t flags = 0;
    std::int32_t typeCode = 0;
    CMolecule molecule;
    /// Empty for a spectrum of integer peaks only.
    AnnotatedPeakList annotatedPeaks;
    /// Both in the packed form of engine/api/packed_mz.h.
    std::uint32_t precursorMz = 0;
    std::uint32_t exactMass = 0;
    std::vector<RetentionIndexEntry> retentionIndexes;
    char polarity = positivePolarity;
    std::array<std::uint8_t, 3> engineBytes{0, 0, 1};
    std::int32_t compoundId = 0;
    QString compoundHash;
    /// Packed; see `GetPredictedRi`.
    std::uint32_t predictedRi = 0;

    bool HasPeaks() const { return !peaks.empty() || !annotatedPeaks.empty(); }
    bool HasStructure() const { return !molecule->IsEmpty(); }
    bool IsEmpty() const { return !HasPeaks() && !HasStructure(); }

    bool HasCasNumber() const;

    /// What the structure stores know the compound by: its CAS number, else its negated registry number.
    std::int32_t StructureNumber() const;

    PredictedRi GetPredictedRi() const;

    /// The peaks as lists and texts show them: the accurate peaks without the braces of their annotations, or, when
    /// there are none, the integer peaks.
    std::vector<AnnotatedPeak> GetTextPeaks() const;

    /// The record as the session and hit-list files hold it.
    void Write(BinaryWriter& writer) const;

    /// A damaged record fails the reader, and what is returned then means nothing.
    static CSpectrumData Read(BinaryReader& reader);

    bool operator==(const CSpectrumData&) const = default;
};

}  // namespace zarnms
