/*
 * Cuts a table's text into rows of fields that are views into it, so the text must outlive the
 * rows.
 */
#include "engine/tables.h"

#include "base/text.h"

namespace zarnms::engine {

std::vector<std::vector<std::string_view>> TableRows(std::string_view text) {
    std::vector<std::vector<std::string_view>> rows;
    for (const std::string_view line : Lines(text)) {
        if (!Trim(line).empty() && !line.starts_with('#'))
            rows.push_back(Split(line, '\t'));
    }
    return rows;
}

}  // namespace zarnms::engine
