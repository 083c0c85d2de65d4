/*
 * Picks the lines of a library's reference file whose first field equals a word of the comment, in
 * the file's order.
 */
#include "engine/library/references.h"

#include <algorithm>

#include "base/code_page.h"
#include "base/files.h"
#include "base/text.h"

namespace zarnms::engine {

std::vector<std::string> FindReferences(const fs::path& libraryFolder, std::string_view comment) {
    const std::string records = OutsideTextToCp1252(TryReadFile(libraryFolder / "references.txt").value_or(""));
    const auto words = Words(comment, " \t\"=,;/");
    std::vector<std::string> found;
    for (const std::string_view record : Lines(records)) {
        // Without a TAB the whole line is the field. A record is added once, however often the
        // comment names it.
        if (std::ranges::count(words, record.substr(0, record.find('\t'))) > 0)
            found.emplace_back(record);
    }
    return found;
}

}  // namespace zarnms::engine
