#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chem/molecule.h"
#include "formats/spectrum_reader.h"
#include "formats/structure_file.h"

// The records of an SD file. A MOL file is one record without data items.

namespace zarnms::formats {

inline constexpr std::string_view sdRecordEnd = "$$$$";

/// The records without their closing lines.
std::vector<EntrySpan> FindSdRecords(std::string_view text);

/// The structure of a record, or of a MOL file. Throws `Error` when its connection table cannot be read.
chem::Molecule ReadSdStructure(std::string_view record);

/// The first data item of that key, its lines joined by blanks, in code page 1252.
std::string SdDataItem(std::string_view record, std::string_view key);

/// Whether the record has peaks in an item that the reader takes them from, under any spelling of its key.
bool SdCarriesPeaks(std::string_view record);

/// The first and third line of the header or, where these are empty, the data items of the same meaning.
StructureTitle SdTitle(std::string_view record);

/// The spectrum's name and keys, each in an item of its own, and its peaks, one a line, in "MASS SPECTRAL PEAKS". A
/// value that would read as the end of a record is left out.
std::string SdDataItems(const Spectrum& spectrum);

/// Reads the spectra that records carry in their data items, each with its structure.
std::unique_ptr<SpectrumReader> OpenSdf(std::string_view text);

}  // namespace zarnms::formats
