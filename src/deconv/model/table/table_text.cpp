/*
 * Reads a tab-separated table without copying its text. The constructor takes the header, columns
 * are then looked up by name, and each successful `NextLine` replaces the fields that all those
 * columns read. A column refers to its table, so it must not outlive it, and it has values only
 * after `NextLine` has returned true.
 */
#include "deconv/model/table/table_text.h"

#include <algorithm>

#include "base/error.h"
#include "base/numbers.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr char remarkSign = '>';

}  // namespace

QString TableText::Column::Text() const {
    return FromCp1252(Bytes());
}

int TableText::Column::Int() const {
    return LeadingNumber<int>(Bytes());
}

double TableText::Column::Real() const {
    return LeadingNumber<double>(Bytes());
}

TableText::TableText(std::string_view text) : rest(text) {
    auto line = TakeLine(rest);
    while (line && line->starts_with(remarkSign))
        line = TakeLine(rest);
    if (!line)
        throw Error("The result table has no header");
    header = Split(*line, '\t');
}

TableText::Column TableText::Optional(std::string_view name) const {
    // If a name occurs twice in the header, the first column wins.
    const auto found = std::ranges::find(header, name);
    return {*this, found != header.end() ? std::optional<std::size_t>(found - header.begin()) : std::nullopt};
}

TableText::Column TableText::Required(std::string_view name) const {
    const Column column = Optional(name);
    if (!column.IsPresent())
        throw Error("The result table has no column \"{}\"", name);
    return column;
}

bool TableText::NextLine() {
    // The remark line that ends the table is not consumed, so further calls also return false.
    while (!rest.empty() && !rest.starts_with(remarkSign)) {
        const std::string_view line = *TakeLine(rest);
        fields = Split(line, '\t');
        if (fields.size() == header.size())
            return true;
        if (!line.empty())
            ++damagedLines;
    }
    return false;
}

}  // namespace zarnms
