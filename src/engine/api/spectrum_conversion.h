#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/spectrum_record.h"

namespace zarnms {
struct EngineAnnotatedPeaks;
struct EngineSpectrumBuffer;
struct EngineTextList;
}  // namespace zarnms

namespace zarnms::engine {

/// The packed precursor of an accurate spectrum that has none. It decodes to no m/z, yet it is not 0, which is how
/// the program tells accurate spectra from nominal ones.
inline constexpr std::uint32_t accurateWithoutPrecursor = 99;

/// The spectrum in a buffer, without its structure. The editor's retention-index field, when the buffer has it,
/// takes the place of the retention-index block.
formats::Spectrum ReadSpectrumBuffer(const EngineSpectrumBuffer& buffer);

/// Fills a buffer and such side arrays as it has; its locators, related spectra and structure stay as they are.
/// Of too many accurate peaks the weakest are left out; `partsCut` tells of that and of texts without room.
void WriteSpectrumBuffer(const formats::Spectrum& spectrum, EngineSpectrumBuffer& buffer);

std::vector<std::string_view> ReadTextList(const EngineTextList& list);
/// The lines of a list of accurate peaks; none for a damaged list: one that counts more lines than it has room for, or
/// one of whose lines is missing, lies outside the pool or does not end inside it.
std::optional<std::vector<std::string_view>> ReadAnnotatedLines(const EngineAnnotatedPeaks& list);
/// Leaves out the texts for which there is no room.
void WriteTextList(std::span<const std::string> texts, EngineTextList& list);

/// The column type that the retention-index bits of a request give to an index of unspecified type.
formats::ColumnType UnspecifiedColumnOf(std::uint8_t riBits);

}  // namespace zarnms::engine
