#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The TAB-separated tables in which the console programs hand on their hits (docs/console-programs.md).
namespace zarnms::formats {

/// Begins a line that is neither the header nor a row.
inline constexpr char tableRemarkMark = '>';

/// The lines of a table, as views of its text.
struct ResultTable {
    /// Throws `Error` when there is no header.
    explicit ResultTable(std::string_view text);

    /// The position of the first column of exactly that name.
    std::optional<std::size_t> FindColumn(std::string_view name) const;

    /// Those before the header.
    std::vector<std::string_view> remarks;
    std::vector<std::string_view> columns;
    /// They end at the next remark. `Split` at TABs gives a row's fields.
    std::vector<std::string_view> rows;
};

/// The spectrum that a row's `Num` names, from 1; nothing for any other text: a number read from "1.5" would give the
/// row another spectrum's hit.
std::optional<int> SpectrumNumber(std::string_view num);

/// One line with its line end. A TAB or a line break within a field becomes a blank.
std::string ToTableLine(std::span<const std::string> fields);

}  // namespace zarnms::formats
