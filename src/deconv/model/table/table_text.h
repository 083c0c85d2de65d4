#pragma once

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace zarnms {

/// Goes through the data lines of a TAB-separated table. Lines that start with ">" come before its header or end it.
class TableText {
public:
    /// A column of the table, which reads the current line. One that the table lacks is empty in every line.
    class Column {
    public:
        Column(const TableText& table, std::optional<std::size_t> position) : table(table), position(position) {}

        bool IsPresent() const { return position.has_value(); }
        std::string_view Bytes() const { return position ? table.fields[*position] : std::string_view(); }
        QString Text() const;
        /// The number that the field begins with, or 0.
        int Int() const;
        double Real() const;

    private:
        const TableText& table;
        std::optional<std::size_t> position;
    };

    /// The text must outlast this object. Throws `Error` when it has no header.
    explicit TableText(std::string_view text);
    TableText(const TableText&) = delete;
    TableText& operator=(const TableText&) = delete;

    Column Optional(std::string_view name) const;
    /// Throws `Error` when the table lacks it.
    Column Required(std::string_view name) const;

    /// Passes over lines that have not as many fields as the header. False at the end of the table.
    [[nodiscard]] bool NextLine();
    /// Those passed over that hold anything: lines whose values are mixed up or partly lost, as a damaged file has
    /// them.
    int DamagedLines() const { return damagedLines; }

private:
    std::string_view rest;
    int damagedLines = 0;
    std::vector<std::string_view> header;
    std::vector<std::string_view> fields;
};

}  // namespace zarnms
