#pragma once

#include <cstdint>
#include <string_view>

namespace zarnms::engine {

/// The kind of instrument that measured a tandem spectrum. The value numbers its bit in an instrument set.
enum class InstrumentType : std::uint8_t { Other = 0, IonTrap = 1, QTof = 2, TripleQuad = 3, Hcd = 4, IonTrapFt = 5 };

constexpr std::uint32_t InstrumentBit(InstrumentType type) {
    return 1U << (static_cast<unsigned>(type) % 32);
}

/// The five instruments that have a name; every bit outside them stands for "other".
inline constexpr std::uint32_t namedInstruments = 0x3E;

/// Recognises the usual spellings of an "Instrument_type" field: "IT/ion trap", "LC-ESI-QTOF", "HCD" and so on.
InstrumentType ClassifyInstrument(std::string_view instrumentType);

/// The choices that make up a precursor-type filter.
namespace precursor_filter {
inline constexpr std::uint32_t protonated = 0x2;        ///< M ± H
inline constexpr std::uint32_t adducts = 0xD;           ///< M + Na, K, Cl, HCO2, NH4
inline constexpr std::uint32_t losses = 0x30;           ///< also with a loss of H2O, NH3 or CO2
inline constexpr std::uint32_t excludeIsotopic = 0x40;  ///< no precursors that are isotope peaks
inline constexpr std::uint32_t others = 0x80;           ///< dimers, other adducts and losses
inline constexpr std::uint32_t ms2Only = 0x2000;
inline constexpr std::uint32_t everyStage = 0xF000;
}  // namespace precursor_filter

/// What a spectrum's "Precursor_type" ("[M+H-H2O]+") and "Spectrum_type" ("MS3"; MS2 when empty) say, in the form
/// that `PrecursorTypeMatches` takes. 0 when there is no precursor type.
std::uint16_t ClassifyPrecursor(std::string_view precursorType, std::string_view spectrumType = {});

/// Whether a spectrum classified as `precursorBits` passes a filter made of `precursor_filter` choices.
bool PrecursorTypeMatches(std::uint32_t precursorBits, std::uint32_t filterBits);

}  // namespace zarnms::engine
