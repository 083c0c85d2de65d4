/*
 * Splits a table into views of the caller's text, which must outlive the `ResultTable`, and writes
 * single rows back in the same form.
 */
#include "formats/result_table_text.h"

#include <algorithm>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {

ResultTable::ResultTable(std::string_view text) {
    auto line = TakeLine(text);
    for (; line && line->starts_with(tableRemarkMark); line = TakeLine(text))
        remarks.push_back(*line);
    if (!line)
        throw Error("the table has no header");
    columns = Split(*line, '\t');
    // Reading stops for good at the first remark after the header: that line is stored nowhere,
    // and rows below it are left out.
    for (line = TakeLine(text); line && !line->starts_with(tableRemarkMark); line = TakeLine(text))
        rows.push_back(*line);
}

std::optional<std::size_t> ResultTable::FindColumn(std::string_view name) const {
    const auto found = std::ranges::find(columns, name);
    return found == columns.end() ? std::nullopt : std::optional<std::size_t>(found - columns.begin());
}

std::string ToTableLine(std::span<const std::string> fields) {
    std::string line;
    for (const std::string& field : fields) {
        // The first field is known by its address, not by an empty `line`, so an empty first field
        // still gets its TAB and the columns stay aligned.
        if (&field != fields.data())
            line += '\t';
        for (const char c : field)
            line += IsSpace(c) ? ' ' : c;
    }
    return line.append(lineEnd);
}

std::optional<int> SpectrumNumber(std::string_view num) {
    const std::optional<int> number = ParseNumber<int>(num);
    return number && *number >= 1 ? number : std::nullopt;
}

}  // namespace zarnms::formats
