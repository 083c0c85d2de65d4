#pragma once

#include <cstdint>
#include <string_view>

#include "engine/constraints/tandem_types.h"

namespace zarnms::formats {
struct Spectrum;
}

namespace zarnms::engine {

/// The first block of an InChIKey, which all stereoisomers and labelled forms of a compound share.
inline constexpr std::size_t inchiKeySkeletonLength = 14;

/// What searches and constraints ask of a spectrum without reading it: one row of a library's catalogue.
/// Zero or empty means unknown.
struct Summary {
    double exactMass = 0;
    double precursorMz = 0;
    /// Equal for spectra of one compound, in any library: a hash of the InChIKey's first block, else of the CAS number,
    /// else of the name.
    std::uint64_t compound = 0;
    /// 0 in the row of a deleted spectrum.
    std::int32_t number = 0;
    std::uint32_t casNumber = 0;
    std::uint32_t registryNumber = 0;
    std::int32_t compoundId = 0;
    std::int32_t nominalMass = 0;
    /// For `Library::ReadStructure`.
    std::int32_t structure = 0;
    std::uint16_t semiStandardRi = 0;
    std::uint16_t standardRi = 0;
    std::uint16_t polarRi = 0;
    std::uint16_t unspecifiedRi = 0;
    std::uint16_t predictedRi = 0;
    /// As `ClassifyPrecursor` gives them.
    std::uint16_t precursorBits = 0;
    /// Of the integer peaks.
    std::uint16_t peakCount = 0;
    InstrumentType instrument = InstrumentType::Other;
    /// 'P' or 'N'.
    char polarity = 0;
    bool hasAccuratePeaks = false;
    char inchiKey[28] = {};
    /// In Hill order, without a charge.
    char formula[35] = {};

    bool IsDeleted() const { return number == 0; }
    std::string_view InchiKey() const { return inchiKey; }
    std::string_view Formula() const { return formula; }
};
static_assert(sizeof(Summary) == 128, "catalogue files hold this layout; raise their version with it");

/// All but `number` and `structure`. Masses that the spectrum does not state are taken from its formula.
Summary Summarize(const formats::Spectrum& spectrum);
/// Only the retention indexes, which is all that choosing one of them needs.
void SummarizeRetention(const formats::Spectrum& spectrum, Summary& summary);

}  // namespace zarnms::engine
