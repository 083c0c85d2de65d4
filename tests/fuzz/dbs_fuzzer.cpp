/*
 * Builds the index for the input, looks up the number of each line through it, then repeats the
 * lookups with half the text under the unchanged index.
 */
#include <cstdint>
#include <cstdlib>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/databases/other_databases.h"
#include "fuzz_files.h"

/// "dbs.txt", with the index that the program writes for it, and then cut short under that index.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    // The folder outlives each input, so an index left by the one before must go.
    const auto& folder = test::FuzzFolder();
    test::WriteInput("dbs.txt", data, size);
    std::filesystem::remove(folder / "dbs.ind");
    int entries = 0;
    try {
        entries = engine::IndexOtherDatabases(folder.Path(), [](const std::string&) {});
    } catch (const Error&) {
        return 0;
    }
    const auto findAll = [&](const engine::OtherDatabaseFile& file) {
        int found = 0;
        for (const std::string_view line : Lines(test::AsText(data, size))) {
            if (const auto number = ParseNumber<std::int32_t>(line.substr(0, line.find('\t'))))
                found += file.Find(static_cast<std::uint32_t>(*number)).has_value();
        }
        return found;
    };
    // Lines that share a number are each counted, so more finds than entries are allowed, but not
    // fewer.
    const engine::OtherDatabaseFile whole(folder.Path());
    if (whole.IsCutShort() || findAll(whole) < entries)
        std::abort();
    // Entries may now be missing; the count is ignored.
    test::WriteInput("dbs.txt", data, size / 2);
    findAll(engine::OtherDatabaseFile(folder.Path()));
    return 0;
}
