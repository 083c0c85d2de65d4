#pragma once

#include <cstdint>
#include <string_view>

// What a spectrum has beyond the fields of its buffer: carried in the long text where that can be, else named.
namespace zarnms {

struct EngineSpectrumBuffer;

/// The bits of a buffer's `partsCut`.
namespace spectrumPart {
inline constexpr std::uint8_t name = 0x01;
inline constexpr std::uint8_t formula = 0x02;
inline constexpr std::uint8_t comment = 0x04;
inline constexpr std::uint8_t accuratePeaks = 0x08;
inline constexpr std::uint8_t texts = 0x10;
inline constexpr std::uint8_t experimentalFields = 0x20;
inline constexpr std::uint8_t retentionIndexes = 0x40;
/// Not a part but its letters: the source held characters that the code page lacks, which stand as question marks.
inline constexpr std::uint8_t characters = 0x80;
}  // namespace spectrumPart

/// Fills the two fields, and the long text with both texts when either is longer than its field. Returns the
/// `spectrumPart` bits of those that are not whole even so.
std::uint8_t SetFormulaAndComment(EngineSpectrumBuffer& buffer, std::string_view formula, std::string_view comment);

std::string_view WholeFormula(const EngineSpectrumBuffer& buffer);
/// Or the contributor, when the buffer says so.
std::string_view WholeComment(const EngineSpectrumBuffer& buffer);

}  // namespace zarnms
