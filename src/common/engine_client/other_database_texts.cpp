/*
 * Opens the pair of reference files in the library folder and answers lookups by registry number,
 * turning their Windows-1252 text into the program's strings. A lookup made before the opening
 * finds nothing, because the pointer to the file is tested first.
 */
#include "common/engine_client/other_database_texts.h"

#include "engine/databases/other_databases.h"
#include "platform/messages.h"
#include "platform/strings.h"

namespace zarnms {

bool OtherDatabases::OpenOtherDatabases(const QString& libraryFolder) {
    file = std::make_shared<engine::OtherDatabaseFile>(ToPath(libraryFolder));
    // A file that was cut short is reported but stays in use: the answer depends only on whether
    // it is empty.
    if (file->IsCutShort())
        ShowError(
            Sprintf("%sdbs.txt ends before lines that its index dbs.ind names: it may have been cut short. Its "
                    "references are shown as far as it goes.",
                    libraryFolder));
    return !file->IsEmpty();
}

std::optional<QString> OtherDatabases::LookupOtherDatabases(std::uint32_t registryNumber) const {
    const auto line = file ? file->Find(registryNumber) : std::nullopt;
    return line ? std::optional(FromCp1252(line->reference)) : std::nullopt;
}

std::optional<std::vector<OtherDatabases::Entry>> OtherDatabases::LookupOtherDatabaseList(
    std::uint32_t registryNumber) const {
    const auto line = file ? file->Find(registryNumber) : std::nullopt;
    if (!line)
        return std::nullopt;
    std::vector<Entry> entries;
    for (const auto& [name, value] : line->entries)
        entries.push_back({FromCp1252(name), FromCp1252(value)});
    return entries;
}

}  // namespace zarnms
