/*
 * Reads the hits that the search processes wrote as tab-separated tables and appends them as
 * columns to an existing result table. Parsing gathers the outputs into one map from spectrum
 * number to hit, and merging looks up each table line's number in that map. The column lists drive
 * both halves: they say which source column fills which field of a hit, and under which heading
 * and in which order the fields are written. The same headings let a later run recognise and cut
 * the columns of an earlier one. CheckResultTable makes the merge's checks of the header ahead of
 * a search.
 */
#include "hybrun/hybrid_hits.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "base/mapped_file.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/result_table_text.h"
#include "formats/text/outside_text.h"

namespace zarnms::hybrun {
namespace {

// One column on its way from the search output to the merged table. The member pointer lets the
// same entry fill a hit when parsing and read it back when merging.
struct HybridColumn {
    /// In the search program's table, and in the merged one.
    std::string_view source;
    std::string_view merged;
    std::string HybridHit::*field;
};

constexpr HybridColumn score{"Score", "HScore", &HybridHit::score};
constexpr HybridColumn deltaMass{"DeltaMass", "HDealtaMass", &HybridHit::deltaMass};
constexpr HybridColumn library{"Library", "HLibrary", &HybridHit::library};
constexpr HybridColumn id{"Id", "HId", &HybridHit::id};

// The order here is the order of the merged columns. EarlierHybridFields compares names and order
// with a table's header, so after a change to either, tables merged before it are no longer
// recognised and would keep their old columns beside the new.
constexpr HybridColumn smallMoleculeColumns[] = {
    score,
    deltaMass,
    {"Formula", "HFormula", &HybridHit::formula},
    {"Prec.Type", "HPrec.Type", &HybridHit::precursorType},
    {"Instr.Type", "HInstr.Type", &HybridHit::instrumentType},
    library,
    id,
    {"Name", "HName", &HybridHit::name},
    {"dForm", "HDForm", &HybridHit::formulaChange},
    {"pctRelForm", "HpctRelForm", &HybridHit::formulaChangePercent},
};
// The peptide goes into the same field and under the same heading as a small molecule's name.
constexpr HybridColumn peptideColumns[] = {score, deltaMass, library, id, {"Peptide", "HName", &HybridHit::name}};

/// A spectrum's number, which a line must give whole: one read from "1.5" would give the line another's hit.
int SpectrumNumberIn(std::string_view field, std::string_view line) {
    const std::optional<int> number = formats::SpectrumNumber(field);
    if (!number)
        throw Error("a line numbers no spectrum: {}", line);
    return *number;
}

std::span<const HybridColumn> ColumnsOf(ResultType type) {
    if (type == ResultType::Ei)
        throw Error("EI results have no hybrid columns");
    if (type == ResultType::Peptides)
        return peptideColumns;
    return smallMoleculeColumns;
}

/// Where the columns lie in one output of the search program.
class HybridColumns {
public:
    /// Throws `Error` when one that the type requires is missing.
    HybridColumns(const formats::ResultTable& table, ResultType type) : type(type) {
        // The precursor and instrument types are required for peptides too, though no peptide
        // column reads them. For small molecules they come up twice in the list, which merely
        // stores the same position again.
        std::vector<std::string_view> required{"Num", "Prec.Type", "Instr.Type"};
        for (const HybridColumn& column : ColumnsOf(type))
            required.push_back(column.source);
        if (type == ResultType::Peptides)
            required.insert(required.end(), {"Mods", "Charge"});
        for (const std::string_view name : required) {
            const auto position = table.FindColumn(name);
            if (!position)
                throw Error("the hits have no column \"{}\"", name);
            // The keys are views of string literals, so they stay valid after the table is gone.
            positions[name] = *position;
        }
    }

    std::pair<int, HybridHit> ParseHybridHitLine(std::string_view line,
                                                 std::span<const std::string_view> fields) const {
        // The fields must be as many as the table's columns, which ParseSearchOutput checks before
        // it calls; the positions found in the header are used here without a check of their own.
        const auto field = [&](std::string_view name) { return fields[positions.at(name)]; };
        HybridHit hit;
        // The plain columns are copied first, because a peptide's name is then extended in place:
        // "AAK" with charge 2 and no modifications becomes "AAK/2", and with Mods "M1" it becomes
        // "AAK/2_M1".
        for (const HybridColumn& column : ColumnsOf(type))
            hit.*column.field = field(column.source);
        // The line of a spectrum without a hit names no peptide.
        if (type == ResultType::Peptides && !hit.name.empty())
            hit.name += fmt::format("/{}{}{}", LeadingNumber<int>(field("Charge")), field("Mods").empty() ? "" : "_",
                                    field("Mods"));
        return {SpectrumNumberIn(field("Num"), line), std::move(hit)};
    }

private:
    ResultType type;
    std::map<std::string_view, std::size_t> positions;
};

void ParseSearchOutput(const fs::path& output, ResultType type, HybridHits& hits) {
    // The text stays here until the rows are parsed. The hits copy their fields into strings and
    // so can outlive it.
    const std::string text = ReadFile(output);
    const formats::ResultTable table(text);
    const HybridColumns columns(table, type);
    for (const std::string_view row : table.rows) {
        const auto fields = Split(row, '\t');
        // A row whose field count differs from the header's is passed over without an error. Its
        // spectrum then has no entry, and the merge writes it as one without a hit.
        if (fields.size() != table.columns.size())
            continue;
        // The map is shared by all outputs, so a spectrum that turns up in two of them is refused
        // just like one that turns up twice in the same output.
        if (const auto [entry, isNew] = hits.insert(columns.ParseHybridHitLine(row, fields)); !isNew)
            throw Error("spectrum {} has more than one hit", entry->first);
    }
}

/// How many fields at the end of each line an earlier hybrid search added. The new hits take their place: the table
/// would otherwise have each column twice, and its readers, which find a column by its name, would take the earlier.
std::size_t EarlierHybridFields(std::span<const std::string_view> header) {
    // Both types are tried whatever the present search is, so that peptide hits can replace small
    // molecule ones and the reverse. The header must be longer than the list, which leaves at
    // least one column of the table's own.
    for (const ResultType type : {ResultType::SmallMolecules, ResultType::Peptides}) {
        const std::span<const HybridColumn> columns = ColumnsOf(type);
        if (header.size() > columns.size() &&
            std::ranges::equal(header.last(columns.size()), columns, {}, {}, &HybridColumn::merged))
            return columns.size();
    }
    return 0;
}

/// Takes the earlier hybrid fields off the line whose fields these are.
void CutEarlierHybridFields(std::string& line, std::span<const std::string_view> fields, std::size_t earlier) {
    if (earlier == 0)
        return;
    // At least one field must remain, or the index below would wrap around.
    if (fields.size() <= earlier)
        throw Error("a line lacks the hybrid columns of its header: {}", line);
    // The fields must be views into this very line, as the new length is the distance from its
    // start to the end of the last field kept. With "7", "abc" and ten hybrid fields, that field
    // is "abc" at offset 2, and the line is cut to 5 characters, which drops the tab after it as
    // well.
    const std::string_view last = fields[fields.size() - earlier - 1];
    line.resize(static_cast<std::size_t>(last.data() + last.size() - line.data()));
}

/// Written whole with the hits, the table would hide that it had been cut short.
void RefuseACutTable(std::string_view text, const fs::path& table) {
    // An empty table passes here; the callers refuse it for having no header.
    if (!text.empty() && !text.ends_with('\n'))
        throw Error("{} ends in the middle of a line", table.string());
}

}  // namespace

HybridHits ParseSearchOutputs(std::span<const fs::path> outputs, ResultType type) {
    HybridHits hits;
    for (const fs::path& output : outputs)
        ParseSearchOutput(output, type, hits);
    return hits;
}

void CheckResultTable(const fs::path& table) {
    const MappedFile source(table);
    std::string_view text = source.Bytes();
    RefuseACutTable(text, table);
    // Stops at the first line that is no remark, which is the header, so the lines of spectra are
    // not looked at.
    while (const auto line = TakeLine(text)) {
        if (line->starts_with(formats::tableRemarkMark))
            continue;
        if (const auto fields = Split(*line, '\t'); std::ranges::find(fields, "Num") == fields.end())
            throw Error("{} does not number the spectra", table.string());
        return;
    }
    throw Error("{} has no header", table.string());
}

void MergeHybridHits(const fs::path& table, const HybridHits& hits, ResultType type) {
    // The old table is read through this mapping while its replacement is written. Until the
    // commit at the end the table stays as it was, whatever throws in between.
    const MappedFile source(table);
    std::string_view text = source.Bytes();
    RefuseACutTable(text, table);
    // Stands for each spectrum that the hits lack: a score of 0 and the other columns empty.
    const HybridHit noHit{.score = "0"};
    AtomicFile merged(table);
    // Known once the header has been read.
    std::optional<std::size_t> numberColumn;
    std::size_t earlierFields = 0;
    while (const auto original = TakeLine(text)) {
        // A copy of its own, since the line is cut and extended. The fields are views into it and
        // must not be used once text is appended, which may move it.
        std::string line(*original);
        if (!line.starts_with(formats::tableRemarkMark)) {
            const auto fields = Split(line, '\t');
            const HybridHit* hit = nullptr;
            // The first line that is no remark is the header. It leaves the hit null, which below
            // selects the column headings in place of values.
            if (!numberColumn) {
                const auto found = std::ranges::find(fields, "Num");
                if (found == fields.end())
                    throw Error("{} does not number the spectra", table.string());
                numberColumn = static_cast<std::size_t>(found - fields.begin());
                earlierFields = EarlierHybridFields(fields);
            } else {
                // The number is read before the earlier columns are cut off. A line too short to
                // have the column gives an empty text instead of a read past its fields.
                const auto found =
                    hits.find(SpectrumNumberIn(*numberColumn < fields.size() ? fields[*numberColumn] : "", line));
                hit = found == hits.end() ? &noHit : &found->second;
            }
            CutEarlierHybridFields(line, fields, earlierFields);
            for (const HybridColumn& column : ColumnsOf(type))
                line.append("\t").append(hit ? std::string_view(hit->*column.field) : column.merged);
        }
        merged.Write(line.append(formats::lineEnd));
    }
    if (!numberColumn)
        throw Error("{} has no header", table.string());
    merged.Commit();
}

}  // namespace zarnms::hybrun
