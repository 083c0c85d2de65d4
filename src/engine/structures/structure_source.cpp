#include "engine/structures/structure_source.h"

#include "base/files.h"
#include "base/mapped_file.h"
#include "base/text.h"
#include "chem/molecule_text.h"
#include "engine/library/library.h"

namespace zarnms::engine {
namespace {

constexpr std::string_view temporaryFileName = "ustruc32.dbt";
constexpr std::string_view recordEnd = "$$$$";

/// What has to be added to a file's content before another record can follow.
std::string Closing(std::string_view content) {
    if (Trim(content).empty())
        return {};
    const std::string lineEnd = content.ends_with('\n') ? "" : "\r\n";
    return Trim(content).ends_with(recordEnd) ? lineEnd : fmt::format("{}{}\r\n", lineEnd, recordEnd);
}

}  // namespace

int LibraryStructures::Count() const {
    return library.StructureCount();
}

formats::StructureTitle LibraryStructures::Title(int number) const {
    const StoredStructure structure = library.ReadStructure(number).value();
    return {structure.name, structure.comment};
}

chem::Molecule LibraryStructures::Read(int number) const {
    return chem::ReadMolText(library.ReadStructure(number).value().molBlock);
}

formats::StructureTitle TemporaryStructures::Title(int number) const {
    return structures.at(static_cast<std::size_t>(number - 1)).title;
}

chem::Molecule TemporaryStructures::Read(int number) const {
    return structures.at(static_cast<std::size_t>(number - 1)).molecule;
}

int TemporaryStructures::Add(const fs::path& workFolder, const chem::Molecule& molecule,
                             const formats::StructureTitle& title) {
    if (workFolder.empty())
        throw Error("there is no work folder to keep structures in");
    std::string record = formats::ToSdRecord(molecule, title);
    if (const auto known = numberOfRecord.find(record); known != numberOfRecord.end())
        return known->second;
    if (structures.empty())
        Clear(workFolder);  // What an earlier run has left would shift the numbers.
    AppendToFile(workFolder / temporaryFileName, record);
    structures.push_back({title, molecule});
    return numberOfRecord[std::move(record)] = Count();
}

void TemporaryStructures::Clear(const fs::path& workFolder) {
    if (!workFolder.empty())
        fs::remove(workFolder / temporaryFileName);
    structures.clear();
    numberOfRecord.clear();
}

void AppendStructure(const fs::path& path, const chem::Molecule& molecule, const formats::StructureTitle& title) {
    const bool isNew = !fs::exists(path) || fs::is_empty(path);
    if (isNew && HasExtension(path, ".mol"))
        AppendToFile(path, formats::ToMolFile(molecule, title));
    else
        AppendToFile(path, (isNew ? "" : Closing(MappedFile(path).Bytes())) + formats::ToSdRecord(molecule, title));
}

}  // namespace zarnms::engine
