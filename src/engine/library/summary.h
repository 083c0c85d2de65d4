#pragma once

#include <cstdint>
#include <string_view>

namespace zarnms::formats {
struct Spectrum;
}

namespace zarnms::engine {

/// The number of the bit that stands for the instrument in the hit filter and the constraints.
enum class InstrumentCode : std::uint8_t { None, IonTrap, QTof, TripleQuadrupole, Hcd, IonTrapFt, Other };

/// What `Summary::precursorBits` says about the precursor ion.
namespace precursor_bit {
inline constexpr std::uint16_t monomer = 0x1;
inline constexpr std::uint16_t proton = 0x2;
inline constexpr std::uint16_t cationAdduct = 0x4;  ///< Na, K, NH4
inline constexpr std::uint16_t anionAdduct = 0x8;   ///< Cl, HCO2
inline constexpr std::uint16_t waterLoss = 0x10;
inline constexpr std::uint16_t ammoniaOrCo2Loss = 0x20;
inline constexpr std::uint16_t isotopic = 0x40;
inline constexpr std::uint16_t other = 0x80;
/// The n of MSn is in the top four bits.
inline constexpr int stageShift = 12;
}  // namespace precursor_bit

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
    std::uint16_t precursorBits = 0;
    /// Of the integer peaks.
    std::uint16_t peakCount = 0;
    InstrumentCode instrument = InstrumentCode::None;
    /// 'P', 'N' or 0.
    char polarity = 0;
    bool hasAccuratePeaks = false;
    char inchiKey[28] = {};
    char formula[35] = {};

    bool IsDeleted() const { return number == 0; }
    std::string_view InchiKey() const { return inchiKey; }
    std::string_view Formula() const { return formula; }
};
static_assert(sizeof(Summary) == 128, "catalogue files hold this layout; raise their version with it");

/// All but `number` and `structure`. Masses that the spectrum does not state are taken from its formula.
Summary Summarize(const formats::Spectrum& spectrum);

/// From the text of the field "Instrument type".
InstrumentCode ClassifyInstrument(std::string_view instrumentType);
/// From the texts of the fields "Precursor type" and "Spectrum type".
std::uint16_t ClassifyPrecursor(std::string_view precursorType, std::string_view spectrumType);

}  // namespace zarnms::engine
