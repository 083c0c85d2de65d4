#include "formats/structure_file.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/code_page.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "chem/molecule.h"
#include "chem/molecule_text.h"
#include "formats/structures/kcf.h"
#include "formats/structures/sdf.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {
namespace {

/// A text that cannot be taken for the end of a connection table or of a record.
std::string HeaderLine(std::string_view text) {
    const std::string line = ReplaceAll(OnOneLine(text), "M  END", "M END");
    return Trim(line).starts_with(sdRecordEnd) ? fmt::format("'{}'", line) : line;
}

/// The first line of a file may not begin with what reads as the byte order mark of UTF-16, which would turn the
/// whole file into other characters; a reader takes off the blank.
std::string NameLine(std::string_view name) {
    std::string line = HeaderLine(name);
    return line.starts_with("\xFE\xFF") || line.starts_with("\xFF\xFE") ? ' ' + line : line;
}

}  // namespace

StructureFile::StructureFile(const std::filesystem::path& path) : StructureFile(FromText(ReadFile(path))) {}

StructureFile StructureFile::FromText(std::string text) {
    StructureFile file;
    // As spectrum files are: a file saved as "Unicode" on Windows is UTF-16.
    if (auto converted = Utf16ToUtf8(text))
        text = *std::move(converted);
    text.erase(0, text.size() - WithoutByteOrderMark(text).size());
    text.resize(WithoutEndOfFileMark(text).size());
    if (auto joined = WithoutJoinedByteOrderMarks(text))
        text = *std::move(joined);
    file.text = std::move(text);
    file.isKcf = LooksLikeKcf(file.text);
    file.records = file.isKcf ? FindKcfRecords(file.text) : FindSdRecords(file.text);
    return file;
}

std::string_view StructureFile::Record(std::size_t index) const {
    if (index >= records.size())
        throw Error("the file has no structure {}", index + 1);
    return records[index].In(text);
}

StructureTitle StructureFile::Title(std::size_t index) const {
    return isKcf ? StructureTitle{KcfName(Record(index)), ""} : SdTitle(Record(index));
}

std::size_t StructureFile::LineOf(std::size_t index) const {
    return 1 + CountLineEnds(std::string_view(text).substr(0, Record(index).data() - text.data()));
}

chem::Molecule StructureFile::Read(std::size_t index) const {
    chem::Molecule molecule = isKcf ? ReadKcf(Record(index)) : ReadSdStructure(Record(index));
    molecule.name = Title(index).name;
    return molecule;
}

std::string StructureFile::DataItem(std::size_t index, std::string_view key) const {
    return SdDataItem(Record(index), key);
}

bool StructureFile::CarriesPeaks(std::size_t index) const {
    return !isKcf && SdCarriesPeaks(Record(index));
}

std::string ToMolFile(const chem::Molecule& molecule, const StructureTitle& title) {
    constexpr std::size_t nameLine = 0;
    constexpr std::size_t commentLine = 2;
    chem::Molecule unnamed = molecule;
    unnamed.name.clear();
    const std::string table = chem::WriteMolText(unnamed);
    const std::string name = NameLine(title.name);
    const std::string comment = HeaderLine(title.comment);
    std::vector<std::string_view> lines = Lines(table);
    lines.at(nameLine) = name;
    lines.at(commentLine) = comment;
    return fmt::format("{}{}", fmt::join(lines, lineEnd), lineEnd);
}

std::string ToSdRecord(const chem::Molecule& molecule, const StructureTitle& title) {
    return fmt::format("{}{}{}", ToMolFile(molecule, title), sdRecordEnd, lineEnd);
}

std::string ToSdRecord(const chem::Molecule& molecule, const StructureTitle& title, const Spectrum& spectrum) {
    return fmt::format("{}{}{}{}", ToMolFile(molecule, title), SdDataItems(spectrum), sdRecordEnd, lineEnd);
}

}  // namespace zarnms::formats
