#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

/// Of an entry of a file with more peaks than its buffer has room for: `ReadFileSpectrum` answers with it on the first
/// line of the request's text, which it leaves empty when the buffer took every peak, since the buffer has no room for
/// the number. A second line, when there is one, says why the entry came without the formula that it gave.
struct PeaksLeftOut {
    std::size_t kept = 0;
    std::size_t listed = 0;

    std::string Format() const;
    /// Nothing for an empty text.
    static std::optional<PeaksLeftOut> Parse(std::string_view text);
};

/// Fills the two fields, and the long text with both texts when either is longer than its field. Returns the
/// `spectrumPart` bits of those that are not whole even so.
std::uint8_t SetFormulaAndComment(EngineSpectrumBuffer& buffer, std::string_view formula, std::string_view comment);

std::string_view WholeFormula(const EngineSpectrumBuffer& buffer);
/// Or the contributor, when the buffer says so.
std::string_view WholeComment(const EngineSpectrumBuffer& buffer);

}  // namespace zarnms
