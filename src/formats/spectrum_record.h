#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/field_tags.h"

namespace zarnms::chem {
struct Molecule;
}

namespace zarnms::formats {

/// The abundance of the base peak of an integer peak list.
inline constexpr int baseAbundance = 999;
inline constexpr std::size_t maxIntegerPeaks = 800;
/// No peak and no precursor lies above this m/z.
inline constexpr int maxPeakMz = 1'000'000;

struct Peak {
    int mz = 0;
    int abundance = 0;  ///< 0 is a trace peak.
    char mark = 0;      ///< A one-character note, 0 for none.

    bool operator==(const Peak&) const = default;
};

struct AccuratePeak {
    double mz = 0;
    double intensity = 0;
    std::string annotation{};

    bool operator==(const AccuratePeak&) const = default;
};

enum class Polarity : char { Positive = 'P', Negative = 'N' };

/// The class of gas-chromatographic column on which a retention index was measured.
enum class ColumnType : char {
    SemiStandardNonPolar = 'M',
    StandardNonPolar = 'N',
    Polar = 'P',
    Definition = 'S',  ///< An n-alkane: the index holds on every column.
    Unspecified = 'U',
};

struct RetentionIndex {
    ColumnType column = ColumnType::Unspecified;
    int value = 0;
    int deviation = 0;
    int measurements = 0;

    bool operator==(const RetentionIndex&) const = default;
};

/// A retention index estimated from the structure, with the half-widths of its confidence intervals.
struct PredictedRetentionIndex {
    int value = 0;  ///< 0 for none.
    int interval50 = 0;
    int interval95 = 0;

    bool operator==(const PredictedRetentionIndex&) const = default;
};

/// A value that a reader found but could not take, as in "taken without its retention time: REASON".
struct UnreadValue {
    std::string field;   ///< What the spectrum goes without, such as "formula" or "retention time".
    std::string reason;  ///< Why, in UTF-8, with the key and value as the comment keeps them.

    bool operator==(const UnreadValue&) const = default;
};

/// A mass spectrum and what is known of its compound: what readers produce and what the engine stores and searches.
/// Texts are code page 1252 with Greek letters in their stored form. A number that is 0 is absent.
struct Spectrum {
    std::string name;
    std::string formula;
    std::string comment;
    std::string contributor;
    std::vector<std::string> synonyms;

    int idNumber = 0;             ///< The spectrum's number in its library.
    std::uint32_t casNumber = 0;  ///< The digits without hyphens.
    std::uint32_t registryNumber = 0;
    int compoundId = 0;
    std::string compoundHash;

    int nominalMass = 0;
    double exactMass = 0;
    double precursorMz = 0;
    Polarity polarity = Polarity::Positive;

    /// In ascending m/z, at most `maxIntegerPeaks`, scaled to `baseAbundance`. Accurate spectra have them too.
    std::vector<Peak> peaks;
    /// In ascending m/z and scaled to `baseAbundance` too; empty for a spectrum of nominal masses.
    std::vector<AccuratePeak> accuratePeaks;

    FieldList<Tag> tags;
    FieldList<Experimental> experimental;
    std::vector<RetentionIndex> retentionIndexes;  ///< At most one for each column type.
    PredictedRetentionIndex predictedRi;

    /// The structure, when the source held one as atoms and bonds. `Smiles` may describe one that is not here.
    std::shared_ptr<const chem::Molecule> molecule;
    /// Why a structure that the source held as atoms and bonds could not be read, for whoever stores the spectrum to
    /// say which came without; empty when nothing was lost.
    std::string unreadStructure;
    /// The values of the source that could not be read, such as a formula that names no element or a retention time
    /// that is no number, for whoever stores the spectrum to say that it came without them. Their texts are among the
    /// comment's other keys.
    std::vector<UnreadValue> unreadValues;
    /// How many characters of the source's texts code page 1252 lacks, each of which stands as a question mark, for
    /// whoever stores the spectrum to say so.
    int substitutedCharacters = 0;
    /// How many of the weakest integer peaks were left out beyond `maxIntegerPeaks`, for whoever stores the spectrum
    /// to say so.
    std::size_t peaksLeftOut = 0;

    // Values that the engine derives and the program only carries.
    int flags = 0;
    int typeCode = 0;
    int engineValue = 0;

    bool IsAccurate() const { return !accuratePeaks.empty(); }
    bool HasPrecursor() const { return precursorMz > 0; }
    int LowestMz() const { return peaks.empty() ? 0 : peaks.front().mz; }
    int HighestMz() const { return peaks.empty() ? 0 : peaks.back().mz; }

    std::string_view InchiKey() const { return tags.Get(Tag::InchiKey); }
    std::string_view Smiles() const { return tags.Get(Tag::Smiles); }
    std::string_view SpectrumType() const { return tags.Get(Tag::SpectrumType); }
    std::string_view PrecursorType() const { return tags.Get(Tag::PrecursorType); }
    std::string_view InstrumentType() const { return tags.Get(Tag::InstrumentType); }
    std::string_view CollisionEnergy() const { return tags.Get(Tag::CollisionEnergy); }

    /// The size of the ion's charge, from the charge field or else the precursor type; 1 when neither tells.
    int Charge() const;

    /// The index measured on exactly this type of column.
    std::optional<RetentionIndex> RetentionIndexOn(ColumnType column) const;
    /// Replaces the index of the same column type, if there is one.
    void SetRetentionIndex(const RetentionIndex& index);

    /// Molecules are equal only when they are the same object.
    bool operator==(const Spectrum&) const = default;
};

/// "taken without its retention time: REASON", in UTF-8, as the console programs name such a loss after the entry.
std::string DescribeUnread(const UnreadValue& value);
/// "Taken without its retention time, which is kept in its comment: REASON.", in UTF-8, as the import's list tells it.
std::string UnreadSentence(const UnreadValue& value);
/// The sentences that the import's list tells of the values with: those of a few, and then how many more there are
/// ("15 more values cannot be read; they are kept in its comment."), since an entry may give a key many times over.
std::vector<std::string> UnreadSentences(std::span<const UnreadValue> values);

/// The integer peaks of a list in ascending m/z: intensities summed by nearest whole m/z and scaled to
/// `baseAbundance`, and only the `maxIntegerPeaks` largest kept. An annotation of one character, or the flag
/// character after its TAB, becomes the mark. `leftOut`, when given, takes how many were left out.
std::vector<Peak> ToIntegerPeaks(std::span<const AccuratePeak> peaks, std::size_t* leftOut = nullptr);

/// The spectrum's accurate peaks or, when it has none, its integer peaks in that form.
std::vector<AccuratePeak> BestPeaks(const Spectrum& spectrum);

/// The fewest decimals that show every m/z of the list exactly.
int MzDecimals(std::span<const AccuratePeak> peaks);

/// A number too large to hold a fraction at that scale is returned as it is.
double RoundToDecimals(double value, int decimals);

}  // namespace zarnms::formats
