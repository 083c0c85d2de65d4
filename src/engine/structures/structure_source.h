#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "chem/molecule.h"
#include "formats/structure_file.h"

namespace zarnms::engine {

class Library;

/// Structures numbered from 1. `Title` and `Read` take the numbers up to `Count`, and may throw `Error`.
class StructureSource {
public:
    virtual ~StructureSource() = default;

    virtual int Count() const = 0;
    virtual formats::StructureTitle Title(int number) const = 0;
    virtual chem::Molecule Read(int number) const = 0;
};

class LibraryStructures : public StructureSource {
public:
    explicit LibraryStructures(const Library& library) : library(library) {}

    int Count() const override;
    formats::StructureTitle Title(int number) const override;
    chem::Molecule Read(int number) const override;

private:
    const Library& library;
};

/// A MOL, SD or KCF file.
class FileStructures : public StructureSource {
public:
    explicit FileStructures(const std::filesystem::path& path) : file(path) {}

    int Count() const override { return static_cast<int>(file.Count()); }
    formats::StructureTitle Title(int number) const override { return file.Title(IndexOf(number)); }
    chem::Molecule Read(int number) const override { return file.Read(IndexOf(number)); }

private:
    static std::size_t IndexOf(int number) { return static_cast<std::size_t>(number - 1); }

    formats::StructureFile file;
};

/// The structures of the spectra that the program holds itself. The work folder's "ustruc32.dbt" is at all times an SD
/// file whose nth record is structure n, because the program saves its session by copying it.
class TemporaryStructures : public StructureSource {
public:
    int Count() const override { return static_cast<int>(structures.size()); }
    formats::StructureTitle Title(int number) const override;
    chem::Molecule Read(int number) const override;

    /// Returns the structure's number; one that is already there under the same title keeps its own.
    int Add(const std::filesystem::path& workFolder, const chem::Molecule& molecule,
            const formats::StructureTitle& title);
    void Clear(const std::filesystem::path& workFolder);

private:
    struct Entry {
        formats::StructureTitle title;
        chem::Molecule molecule;
    };

    std::vector<Entry> structures;
    std::unordered_map<std::string, int> numberOfRecord;
};

/// Adds a structure to the end of a MOL or SD file, which is created if need be. A spectrum given goes into the data
/// items of an SD record; a MOL file has no place for it.
void AppendStructure(const std::filesystem::path& path, const chem::Molecule& molecule,
                     const formats::StructureTitle& title, const formats::Spectrum* spectrum = nullptr);

}  // namespace zarnms::engine
