#pragma once

#include <memory>
#include <string_view>

#include "formats/spectrum_reader.h"

// The readers of the line formats, for the table in spectrum_reader.cpp. docs/formats.md describes each format.

namespace zarnms::formats {

std::unique_ptr<SpectrumReader> OpenMsp(std::string_view text);
std::unique_ptr<SpectrumReader> OpenElu(std::string_view text);
std::unique_ptr<SpectrumReader> OpenMassBank(std::string_view text);
std::unique_ptr<SpectrumReader> OpenMgf(std::string_view text);
std::unique_ptr<SpectrumReader> OpenDta(std::string_view text);
std::unique_ptr<SpectrumReader> OpenPkl(std::string_view text);
std::unique_ptr<SpectrumReader> OpenJcamp(std::string_view text);

// An ELU file is a text spectrum file with more to its names and marks.
std::vector<EntrySpan> FindMspEntries(std::string_view text);
Spectrum ParseMspEntry(std::string_view entry);

}  // namespace zarnms::formats
