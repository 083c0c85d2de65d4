/*
 * Keeps measurements as lines of text, a key and its fields, in the order of the keys, so that a
 * lookup can bisect the mapped file without loading or parsing it whole. The import sorts the
 * lines and repeats a measurement under each key of its compound. The lookup depends on that
 * order: it finds the first line of a key and reads on until another key comes. Both sides cut the
 * key from a line with the same function and must agree on the order of the fields.
 */
#include "engine/databases/retention_database.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/code_page.h"
#include "base/files.h"
#include "base/numbers.h"
#include "chem/cas_number.h"
#include "engine/library/key_indexes.h"
#include "engine/library/library.h"
#include "formats/text/outside_text.h"

namespace zarnms::engine {

namespace {

/// Lines of a key and the fields, separated by TABs and sorted by key.
constexpr std::string_view databaseFile = "retention.rdb";

// In the order of `RiField`: the import writes the cells in this order, and a reader picks them by
// the enumerator's value. An entry moved here alone would mislabel the fields.
constexpr std::array<std::string_view, riFieldCount> fieldTitles{
    "Value",     "Column Type",     "Column Class",    "Active Phase", "Column Length", "Carrier Gas",
    "Substrate", "Column Diameter", "Phase Thickness", "Data Type",    "Program Type",  "Start T",
    "End T",     "Heat Rate",       "Start Time",      "End Time",     "Description",   "Source"};

// The two series keep apart by their letter: 1999999 becomes "U1999999" and 2000000 becomes "R0".
// The digits are not padded, so "U10" sorts before "U9", which does no harm as long as sorting and
// lookup both compare the keys as text.
std::string RegistryKey(std::uint32_t number) {
    constexpr std::uint32_t secondSeries = 2'000'000;
    return number < secondSeries ? fmt::format("U{}", number) : fmt::format("R{}", number - secondSeries);
}

std::string_view KeyOf(std::string_view line) {
    return line.substr(0, line.find('\t'));
}

/// The text from its first line whose key is not below `key`.
std::string_view LowerBound(std::string_view text, std::string_view key) {
    // Both bounds stay at the start of a line or the end of the text. For the key "B" in
    // "A\t1\nB\t2\n", the first probe, byte 4, sets `high` to 4. The next, byte 2, goes back to
    // line "A" and sets `low` to 4, where the search ends.
    std::size_t low = 0, high = text.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        // Searching from `middle - 1` makes a line break under the probe count as the end of its
        // own line. Where no break comes before, `npos` + 1 wraps to 0, the start of the text.
        const std::size_t start = middle == 0 ? 0 : text.rfind('\n', middle - 1) + 1;
        if (KeyOf(text.substr(start)) < key)
            low = std::min(text.find('\n', middle), text.size() - 1) + 1;
        else
            high = start;
    }
    return text.substr(low);
}

/// A row of the user's table, whose cells go by the titles of the first line.
struct TableRow {
    const std::vector<std::string_view>& titles;
    std::vector<std::string_view> cells;

    // A missing column and a row that is too short both give an empty text, so callers need not
    // tell them from a blank cell. The columns may stand in any order.
    std::string_view operator[](std::string_view title) const {
        const auto column =
            std::ranges::find_if(titles, [&](auto other) { return EqualsIgnoringCase(Trim(other), title); });
        const std::size_t index = column - titles.begin();
        return column != titles.end() && index < cells.size() ? Trim(cells[index]) : std::string_view();
    }
};

/// The keys under which the program will ask for the row's compound. Throws `Error` when there is none.
std::vector<std::string> KeysOf(const TableRow& row, const Library& library) {
    std::vector<std::string> keys;
    for (const int number : FindByInchiKey(library, row["InChIKey"])) {
        const Summary& summary = *library.FindSummary(number);
        // The registry number serves only where the library has no CAS number for the compound.
        keys.push_back(summary.casNumber ? fmt::format("C{}", summary.casNumber) : RegistryKey(summary.registryNumber));
    }
    // A wrong CAS number rejects the row even if another column has already given a key, whereas a
    // registry number that is no number merely adds none.
    if (const std::string_view text = row["CAS"]; !text.empty()) {
        const std::uint32_t cas = chem::Str2Cas(text);
        if (cas == 0 || !chem::bIsCasCorrect(cas))
            throw Error("\"{}\" is not a CAS number", text);
        keys.push_back(fmt::format("C{}", cas));
    }
    if (const auto number = ParseNumber<std::uint32_t>(row["Registry Number"]))
        keys.push_back(RegistryKey(*number));
    if (keys.empty())
        throw Error("no CAS number, no registry number and no InChIKey that the library has");
    // Several columns or library entries can lead to the same key, which would store the
    // measurement twice under it.
    std::ranges::sort(keys);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// The result begins with a TAB and ends with a line break, so that a key put before it makes a
// complete line.
std::string FieldsOf(const TableRow& row) {
    if (ParseNumber<double>(row[fieldTitles[0]]).value_or(0) <= 0)
        throw Error("the value is not a positive number");
    std::string fields;
    for (const std::string_view title : fieldTitles)
        fields += '\t' + OutsideTextToCp1252(row[title]);
    return fields + '\n';
}

}  // namespace

std::optional<RetentionDatabase> RetentionDatabase::RI_OpenDB(const fs::path& libraryFolder) {
    const std::optional<fs::path> path = FindIgnoringCase(libraryFolder, databaseFile);
    if (!path)
        return std::nullopt;
    try {
        RetentionDatabase database;
        database.file = MappedFile(*path);
        return database;
    } catch (const Error&) {
        return std::nullopt;
    }
}

RiRecords RetentionDatabase::RI_GetRIRecords(std::string_view key, int limit) const {
    RiRecords found;
    std::string_view rest = LowerBound(file.Bytes(), key);
    for (auto line = TakeLine(rest); line && KeyOf(*line) == key; line = TakeLine(rest)) {
        const std::vector<std::string_view> cells = Split(*line, '\t');
        // A line with another number of cells is passed over and not counted in the total.
        if (cells.size() != riFieldCount + 1)
            continue;
        // Counting goes on past the limit: three records and a limit of 1 give a total of 3 and
        // one record.
        if (++found.total <= limit || limit < 0)
            std::copy(cells.begin() + 1, cells.end(), found.records.emplace_back().fields.begin());
    }
    return found;
}

int ImportRetentionTable(const Library& library, const fs::path& table,
                         const std::function<void(const std::string& warning)>& warn) {
    const std::string text = ReadFile(table);
    const auto lines = Lines(formats::WithoutByteOrderMark(text));
    const auto titles = Split(lines.empty() ? "" : lines[0], '\t');
    // The titles are read here as a row of their own, so the cell is empty only if the column is
    // missing.
    if (TableRow{titles, titles}[fieldTitles[0]].empty())
        throw Error("the first line of {} names no column \"{}\"", table.string(), fieldTitles[0]);

    std::vector<std::string> records;
    int taken = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty())
            continue;
        try {
            const TableRow row{titles, Split(lines[i], '\t')};
            // The fields and all keys are worked out before the first record is added, so a row
            // that throws leaves nothing behind.
            const std::string fields = FieldsOf(row);
            for (const std::string& key : KeysOf(row, library))
                records.push_back(key + fields);
            ++taken;
        } catch (const Error& error) {
            warn(fmt::format("{}:{}: skipped: {}", table.string(), i + 1, error.what()));
        }
    }
    if (taken == 0)
        throw Error("{} holds no usable row", table.string());
    // Being stable, the sort leaves the measurements of one key in the order of the table.
    std::ranges::stable_sort(records, {}, KeyOf);
    WriteFileAtomically(library.Folder() / databaseFile, fmt::format("{}", fmt::join(records, "")));
    return taken;
}

}  // namespace zarnms::engine
