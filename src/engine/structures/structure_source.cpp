#include "engine/structures/structure_source.h"

#include <algorithm>
#include <fstream>

#include "base/files.h"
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

/// The last bytes of a file of `size` bytes, enough for `Closing` to tell how all of it ends: a file is appended to a
/// record at a time, and reading it whole each time would take longer the longer it grows.
std::string TailOf(const fs::path& path, std::uintmax_t size) {
    std::ifstream file(path, std::ios::binary);
    for (std::uintmax_t length = 4096;; length *= 2) {
        length = std::min(length, size);
        std::string tail(length, '\0');
        if (!file.seekg(static_cast<std::streamoff>(size - length)) ||
            !file.read(tail.data(), static_cast<std::streamsize>(length)))
            throw Error("cannot read {}", path.string());
        if (length == size || Trim(tail).size() >= recordEnd.size())
            return tail;
    }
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

void AppendStructure(const fs::path& path, const chem::Molecule& molecule, const formats::StructureTitle& title,
                     const formats::Spectrum* spectrum) {
    std::error_code error;
    // A file that is not there is one to be made.
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw Error("cannot open {}: it is not a regular file", path.string());
    const std::uintmax_t size = fs::exists(status) ? fs::file_size(path, error) : 0;
    if (fs::exists(status) && error)
        throw Error("cannot open {}: {}", path.string(), error.message());
    if (size == 0 && HasExtension(path, ".mol"))
        AppendToFile(path, formats::ToMolFile(molecule, title));
    else
        AppendToFile(path, (size == 0 ? "" : Closing(TailOf(path, size))) +
                               (spectrum != nullptr ? formats::ToSdRecord(molecule, title, *spectrum)
                                                    : formats::ToSdRecord(molecule, title)));
}

}  // namespace zarnms::engine
