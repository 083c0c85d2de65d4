/*
 * Turns each result line into a row of the output table, with the columns chosen once for the
 * whole job. One static table pairs a heading with a test on the job, a function that makes the
 * text and, for some, a switch. TableLayout picks from it the columns that pass both the test and
 * the switch, and keeps pointers to them. Header and Format then walk that same list, so headings
 * and fields stay aligned.
 */
#include "pelvorn/columns.h"

#include <fmt/format.h>

#include <algorithm>

#include "formats/result_table_text.h"
#include "pelvorn/job.h"
#include "pelvorn/peptide.h"

namespace zarnms::pelvorn {

// Holds plain function pointers, so a lambda given here must capture nothing: whatever a column
// shows has to come from the TableLine alone.
struct Column {
    std::string_view name;
    bool (*belongsTo)(const Job&);
    std::string (*text)(const TableLine&);
    /// Empty for a column that is always written.
    std::string_view option{};
};

namespace {

using formats::Tag;
using Line = const TableLine&;

constexpr ColumnSwitch probability{probabilitySwitch, "column Prob(%), among the 25 best hits or more"};
constexpr ColumnSwitch matchedPeaks{"/OutNumMP", "column NumMP, the number of matched peaks"};
constexpr ColumnSwitch formula{"/OutChemForm", "column Formula"};
constexpr ColumnSwitch inchiKey{"/OutIK", "column InChIKey"};
constexpr ColumnSwitch registryNumber{"/OutZARNrn", "column ZARN#, the registry number"};
// The name is shared with the batch search, which opens the databases file by the same switch that
// adds this column.
constexpr ColumnSwitch otherDatabases{otherDatabasesSwitch, "column DBs, from the dbs.txt of /ROOT"};
constexpr ColumnSwitch precursorType{"/OutPrecursorType", "column Prec.Type"};
constexpr ColumnSwitch instrumentType{"/OutInstrType", "column Instr.Type"};
constexpr ColumnSwitch spectrumType{"/OutSpectrumType", "column Spec.Type"};
constexpr ColumnSwitch collisionEnergy{"/OutCE", "column CE, the collision energy"};
constexpr ColumnSwitch switches[] = {probability,    matchedPeaks,  formula,        inchiKey,     registryNumber,
                                     otherDatabases, precursorType, instrumentType, spectrumType, collisionEnergy};

bool All(const Job&) {
    return true;
}
bool Ei(const Job& job) {
    return job.subject == Subject::Ei;
}
bool Tandem(const Job& job) {
    return job.subject != Subject::Ei;
}
bool Peptides(const Job& job) {
    return job.subject == Subject::Peptides;
}
bool Hybrid(const Job& job) {
    return engine::IsHybrid(job.search.type);
}
// Peptide jobs are left out even when their search is hybrid; they still get DeltaMass, which asks
// for Hybrid alone.
bool HybridFormulas(const Job& job) {
    return Hybrid(job) && !Peptides(job);
}

// The member is a template argument, not a parameter, so that each score yields a function of the
// signature Column::text needs.
template <int engine::Scores::*member>
std::string Score(Line line) {
    return fmt::to_string(line.hit.scores.*member);
}

template <Tag tag>
std::string Field(Line line) {
    return std::string(line.reference.tags.Get(tag));
}

// Leaves the field blank for 0, which here means that there is no value to show.
std::string UnlessZero(long long value) {
    return value == 0 ? "" : fmt::to_string(value);
}

// Takes a fraction, not a percentage: 0.1234 becomes "12.34".
std::string Percent(double share) {
    return fmt::format("{:.2f}", 100 * share);
}

// Hits are ranked from 1, so rank 0 marks a line without a hit. Its field stays blank, while a hit
// with no mass difference shows 0.00000.
std::string DeltaMass(Line line) {
    return line.rank == 0 ? "" : fmt::format("{:.5f}", line.hit.deltaMass);
}

// Shows the first modification only; FormulaChangeShare reads the same entry, so the two columns
// are filled or blank together.
std::string FormulaChange(Line line) {
    return line.hit.modifications.empty() ? "" : line.hit.modifications.front().difference;
}

std::string FormulaChangeShare(Line line) {
    return line.hit.modifications.empty() ? "" : Percent(line.hit.modifications.front().share);
}

// The order here is the order in the table. The tests decide between alternatives: match appears
// as MF for Ei jobs and as Score for the others. A hybrid tandem job gets both Delta(m/z) and
// DeltaMass, with the same text.
const Column allColumns[] = {
    {"Num", All, [](Line line) { return fmt::to_string(line.number); }},
    {"Unknown", All, [](Line line) { return line.unknown.name; }},
    {"Precursor m/z", Tandem, [](Line line) { return fmt::format("{:.5f}", line.unknown.precursorMz); }},
    {"Rank", All, [](Line line) { return fmt::to_string(line.rank); }},
    {"Library", All, [](Line line) { return line.library; }},
    {"Id", All, [](Line line) { return UnlessZero(line.hit.location.number); }},
    {"Name", All, [](Line line) { return line.reference.name; }},
    {"Name_for_Tolvane", Peptides, [](Line line) { return line.reference.name; }},
    {"Peptide", Peptides, [](Line line) { return Peptide(line.reference).sequence; }},
    {"Charge", Peptides, [](Line line) { return UnlessZero(Peptide(line.reference).charge); }},
    {"Mods", Peptides, [](Line line) { return Peptide(line.reference).modifications; }},
    {"MF", Ei, Score<&engine::Scores::match>},
    {"Match no RI", Ei, [](Line line) { return fmt::to_string(line.hit.matchWithoutRetention); }},
    {"R.Match", Ei, Score<&engine::Scores::reverse>},
    {"DotProd", Ei, Score<&engine::Scores::dot>},
    {"RI", Ei, [](Line line) { return UnlessZero(line.hit.retentionIndex); }},
    {"Score", Tandem, Score<&engine::Scores::match>},
    {"Dot Product", Tandem, Score<&engine::Scores::dot>},
    {"Rev-Dot", Tandem, Score<&engine::Scores::reverse>},
    {"Delta(m/z)", Tandem, DeltaMass},
    {"DeltaMass", Hybrid, DeltaMass},
    {"dForm", HybridFormulas, FormulaChange},
    {"pctRelForm", HybridFormulas, FormulaChangeShare},
    {"Prob(%)", All, [](Line line) { return Percent(line.hit.probability); }, probability.name},
    {"NumMP", All, Score<&engine::Scores::matchedPeaks>, matchedPeaks.name},
    {"Formula", All, [](Line line) { return line.reference.formula; }, formula.name},
    {"InChIKey", All, Field<Tag::InchiKey>, inchiKey.name},
    {"ZARN#", All, [](Line line) { return UnlessZero(line.reference.registryNumber); }, registryNumber.name},
    {"DBs", All, [](Line line) { return line.otherDatabases; }, otherDatabases.name},
    {"Prec.Type", Tandem, Field<Tag::PrecursorType>, precursorType.name},
    {"Instr.Type", Tandem, Field<Tag::InstrumentType>, instrumentType.name},
    {"Spec.Type", Tandem, Field<Tag::SpectrumType>, spectrumType.name},
    {"CE", Tandem, Field<Tag::CollisionEnergy>, collisionEnergy.name},
};

}  // namespace

std::span<const ColumnSwitch> ColumnSwitches() {
    return switches;
}

// A switch cannot add a column that the job's subject rules out: /OutCE in an Ei job adds nothing,
// since Tandem fails first. The pointers stay valid because allColumns lives as long as the
// program.
TableLayout::TableLayout(const Job& job) {
    for (const Column& column : allColumns) {
        if (column.belongsTo(job) && (column.option.empty() || job.columnSwitches.contains(column.option)))
            columns.push_back(&column);
    }
}

std::string TableLayout::Header() const {
    std::vector<std::string> names;
    names.reserve(columns.size());
    for (const Column* column : columns)
        names.emplace_back(column->name);
    return formats::ToTableLine(names);
}

std::string TableLayout::Format(const TableLine& line) const {
    std::vector<std::string> fields;
    fields.reserve(columns.size());
    for (const Column* column : columns)
        fields.push_back(column->text(line));
    return formats::ToTableLine(fields);
}

}  // namespace zarnms::pelvorn
