#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/spectrum_reader.h"

namespace zarnms::chem {
struct Molecule;
}

namespace zarnms::formats {

/// The texts that name a structure in its file, in code page 1252.
struct StructureTitle {
    std::string name;
    std::string comment;
};

/// A MOL, SD or KCF file. Opening finds where the records lie; none is parsed until it is asked for.
/// The spectra that the records of an SD file may carry are read through `SpectrumFile`.
class StructureFile {
public:
    /// Throws `Error` when the file cannot be read.
    explicit StructureFile(const std::filesystem::path& path);
    static StructureFile FromText(std::string text);

    std::size_t Count() const { return records.size(); }

    // Indexes start at 0. Each throws `Error` for an index that the file lacks.

    StructureTitle Title(std::size_t index) const;
    /// The line on which the record starts, from 1, as the user finds it in the file.
    std::size_t LineOf(std::size_t index) const;
    /// Throws `Error` for a malformed record too.
    chem::Molecule Read(std::size_t index) const;
    /// The value of a data item of an SD record, found without regard to case; empty when there is none.
    std::string DataItem(std::size_t index, std::string_view key) const;
    /// Whether an SD record lists peaks, which the spectrum reader takes from it.
    bool CarriesPeaks(std::size_t index) const;

private:
    StructureFile() = default;
    std::string_view Record(std::size_t index) const;

    std::string text;
    bool isKcf = false;
    std::vector<EntrySpan> records;
};

/// A MOL file with CR LF line ends.
std::string ToMolFile(const chem::Molecule& molecule, const StructureTitle& title);
/// The same closed by the "$$$$" line, to be appended to an SD file.
std::string ToSdRecord(const chem::Molecule& molecule, const StructureTitle& title);
/// The same with the spectrum's keys and peaks in data items before that line, as `OpenSdf` reads them back.
std::string ToSdRecord(const chem::Molecule& molecule, const StructureTitle& title, const Spectrum& spectrum);

}  // namespace zarnms::formats
