/*
 * Stores the input as the retention database of the fuzz folder, opens it and asks for at most two
 * records under fixed keys and keys cut from its lines.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/databases/retention_database.h"
#include "fuzz_files.h"

/// The retention indexes kept in a library's folder, asked for under the key of each of its lines and under others.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    const std::string_view text = test::AsText(data, size);
    test::WriteInput("retention.rdb", data, size);
    const auto database = engine::RetentionDatabase::RI_OpenDB(test::FuzzFolder().Path());
    if (!database)
        return 0;
    std::vector<std::string> keys{"", "C50000", "U1", "R1", "\xff"};
    for (std::size_t start = 0; start < text.size() && keys.size() < 20;) {
        // On a last line without a line feed the search gives npos, which min turns into the
        // text's size; start then passes it and the loop ends.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        keys.emplace_back(text.substr(start, std::min(text.find('\t', start), end) - start));
        start = end + 1;
    }
    for (const std::string& key : keys) {
        const auto found = database->RI_GetRIRecords(key, 2);
        // The total may exceed the two records returned, but never fall below them.
        if (found.records.size() > 2 || static_cast<std::size_t>(found.total) < found.records.size())
            std::abort();
    }
    return 0;
}
