#include "common/engine/other_databases.h"

#include <algorithm>

#include "base/binary_stream.h"
#include "base/error.h"
#include "base/files.h"
#include "base/mapped_file.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

/// Takes the text before the first of `ends` off `rest`, with that character. Nothing when there is none.
std::optional<std::string_view> TakeField(std::string_view& rest, std::string_view ends) {
    const std::size_t end = rest.find_first_of(ends);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return field;
}

}  // namespace

bool OtherDatabases::OpenOtherDatabases(const QString& libraryFolder) {
    *this = {};
    const auto textPath = FindIgnoringCase(ToPath(libraryFolder), "dbs.txt");
    const auto indexPath = FindIgnoringCase(ToPath(libraryFolder), "dbs.ind");
    if (!textPath || !indexPath)
        return false;
    try {
        text = std::make_shared<MappedFile>(*textPath);
        const std::string bytes = ReadFile(*indexPath);
        BinaryReader reader(bytes);
        index.resize(reader.ReadCount(sizeof(IndexEntry)));
        for (IndexEntry& entry : index)
            entry = reader.Read<IndexEntry>();
    } catch (const Error&) {
        return false;
    }
    return !index.empty();
}

std::optional<OtherDatabases::Line> OtherDatabases::FindLine(std::uint32_t registryNumber) const {
    const auto number = static_cast<std::int32_t>(registryNumber);
    const auto entry = std::ranges::lower_bound(index, number, {}, &IndexEntry::number);
    if (entry == index.end() || entry->number != number ||
        static_cast<std::size_t>(entry->offset) >= text->Bytes().size())
        return std::nullopt;

    std::string_view line = text->Bytes().substr(entry->offset);
    if (const std::size_t end = line.find('\n'); end != std::string_view::npos)
        line = line.substr(0, end + 1);
    if (!TakeField(line, "\t"))
        return std::nullopt;
    const auto reference = TakeField(line, "\t");
    return reference ? std::optional(Line{*reference, line}) : std::nullopt;
}

std::optional<QString> OtherDatabases::LookupOtherDatabases(std::uint32_t registryNumber) const {
    const auto line = FindLine(registryNumber);
    return line ? std::optional(FromCp1252(line->reference)) : std::nullopt;
}

std::optional<std::vector<OtherDatabases::Entry>> OtherDatabases::LookupOtherDatabaseList(
    std::uint32_t registryNumber) const {
    auto line = FindLine(registryNumber);
    if (!line)
        return std::nullopt;
    std::vector<Entry> entries;
    while (const auto name = TakeField(line->pairs, "\t")) {
        const auto value = TakeField(line->pairs, "\t\r\n");
        if (!value)
            break;
        entries.push_back({FromCp1252(*name), FromCp1252(*value)});
    }
    return entries;
}

}  // namespace zarnms
