#include "engine/databases/other_databases.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "base/binary_stream.h"
#include "base/error.h"
#include "base/files.h"
#include "base/mapped_file.h"
#include "base/numbers.h"

namespace zarnms::engine {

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

OtherDatabaseFile::OtherDatabaseFile(const fs::path& libraryFolder) {
    const auto textPath = FindIgnoringCase(libraryFolder, "dbs.txt");
    const auto indexPath = FindIgnoringCase(libraryFolder, "dbs.ind");
    if (!textPath || !indexPath)
        return;
    try {
        text = MappedFile(*textPath);
        const std::string bytes = ReadFile(*indexPath);
        BinaryReader reader(bytes);
        index.resize(reader.ReadCount(sizeof(IndexEntry)));
        for (IndexEntry& entry : index)
            entry = reader.Read<IndexEntry>();
    } catch (const Error&) {
        index.clear();
    }
}

bool OtherDatabaseFile::IsCutShort() const {
    return std::ranges::any_of(index, [this](const IndexEntry& entry) {
        return entry.offset < 0 || static_cast<std::size_t>(entry.offset) >= text.Bytes().size();
    });
}

std::optional<OtherDatabaseFile::Line> OtherDatabaseFile::Find(std::uint32_t registryNumber) const {
    const auto number = static_cast<std::int32_t>(registryNumber);
    const auto entry = std::ranges::lower_bound(index, number, {}, &IndexEntry::number);
    // The text stays mapped for the whole run, and a script may write it anew in place meanwhile: what it has cut off
    // is not read.
    const std::string_view bytes = text.BytesStillInFile();
    if (entry == index.end() || entry->number != number || static_cast<std::size_t>(entry->offset) >= bytes.size())
        return std::nullopt;

    // A text changed after it was indexed has its lines elsewhere: another compound's line, or the middle of one,
    // is not this compound's. Lines end as the index split them, in a line feed or a lone carriage return.
    if (entry->offset > 0) {
        const char before = bytes[static_cast<std::size_t>(entry->offset) - 1];
        if (before != '\n' && before != '\r')
            return std::nullopt;
    }
    std::string_view rest = bytes.substr(static_cast<std::size_t>(entry->offset));
    if (const std::size_t end = rest.find('\n'); end != std::string_view::npos)
        rest = rest.substr(0, end + 1);
    const auto lineNumber = TakeField(rest, "\t");
    if (!lineNumber || ParseNumber<std::int32_t>(*lineNumber) != number)
        return std::nullopt;
    const auto reference = TakeField(rest, "\t");
    if (!reference)
        return std::nullopt;
    Line line{*reference, {}};
    while (const auto name = TakeField(rest, "\t")) {
        // The last line of a file need not end in a line feed; its last value is whole all the same.
        if (const auto value = TakeField(rest, "\t\r\n"))
            line.entries.emplace_back(*name, *value);
        else if (!rest.empty())
            line.entries.emplace_back(*name, std::exchange(rest, {}));
    }
    return line;
}

fs::path DatabaseFolder(std::string_view given) {
    return given.substr(0, given.find_last_not_of('\\') + 1);
}

std::optional<std::string> WhyNoDatabaseFolder(const fs::path& folder) {
    if (std::error_code error; !fs::is_directory(folder, error))
        return fmt::format("there is no folder {}, in which dbs.txt is looked for", folder.string());
    return std::nullopt;
}

int IndexOtherDatabases(const fs::path& folder, const std::function<void(const std::string& warning)>& warn) {
    const fs::path path = FindIgnoringCase(folder, "dbs.txt").value_or(folder / "dbs.txt");
    const MappedFile file(path);
    if (file.Bytes().size() > std::numeric_limits<std::int32_t>::max())
        throw Error("{} is too large for its index", path.string());

    std::map<std::int32_t, std::int32_t> offsets;
    for (int lineNumber = 0; const std::string_view line : Lines(file.Bytes())) {
        ++lineNumber;
        if (Trim(line).empty())
            continue;
        const auto skip = [&](std::string_view reason) {
            warn(fmt::format("{}:{}: skipped: {}", path.string(), lineNumber, reason));
        };
        const std::int32_t number = ParseNumber<std::int32_t>(line.substr(0, line.find('\t'))).value_or(0);
        if (number <= 0 || std::ranges::count(line, '\t') < 2)
            skip("not a registry number and a reference text, each followed by a TAB");
        else if (!offsets.try_emplace(number, static_cast<std::int32_t>(line.data() - file.Bytes().data())).second)
            skip("an earlier line has the same number");
    }
    if (offsets.empty())
        throw Error("{} holds no usable line", path.string());

    BinaryWriter index;
    index.WriteCount(offsets.size());
    for (const auto& [number, offset] : offsets) {
        index.WriteInt(number);
        index.WriteInt(offset);
    }
    WriteFileAtomically(FindIgnoringCase(folder, "dbs.ind").value_or(folder / "dbs.ind"), index.Bytes());
    return static_cast<int>(offsets.size());
}

}  // namespace zarnms::engine
