#pragma once

#include <QStringList>

#include <span>

#include "common/spectrum/spectrum_data.h"

namespace zarnms {

struct EngineSpectrumBuffer;

inline constexpr int allTexts = -1;

/// The record that the engine delivered, without its structure.
CSpectrumData FromEngineBuffer(const EngineSpectrumBuffer& buffer);

/// Fills the buffer, but for its structure block. Tagged fields and synonyms (the first `maxTexts` of them), accurate
/// peaks and experimental fields are written only when the buffer has the side array for them.
///
/// Returns the names of the parts that did not fit, such as "formula" or "synonyms". A search may ignore them; whoever
/// stores or exports the spectrum tells the user.
QStringList ToEngineBuffer(const CSpectrumData& spectrum, EngineSpectrumBuffer& buffer, int maxTexts = allTexts);

/// The first `count` NUL-terminated strings of `list`, as far as it holds them.
QStringList NulListToArray(std::span<const char> list, int count);

/// Zeroes `list` and writes the first `maxCount` strings into it, stopping at one that does not fit. Returns how many
/// were written.
int ArrayToNulList(const QStringList& strings, int maxCount, std::span<char> list);

}  // namespace zarnms
