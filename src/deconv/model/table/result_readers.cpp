/*
 * Turns the text of a run's result table into a `ResultSet` with EI or tandem rows. The column
 * structs look their columns up by header name once, before the first `NextLine`, and from then on
 * read whatever line the shared `TableText` stands at. Each reader walks the lines in file order
 * and compares a line only with the last row kept, so lines that belong together must be adjacent.
 * Abundances are scaled once all rows are in, as that takes the largest of them. The rows get
 * their spectra and library hits afterwards, through `spectrumIndex`, `library` and `hitId`.
 */
#include "deconv/model/table/result_readers.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "base/error.h"
#include "base/numbers.h"
#include "deconv/model/table/table_text.h"
#include "formats/result_table_text.h"
#include "formats/text/outside_text.h"
#include "platform/progress.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

using Column = TableText::Column;

constexpr double million = 1e6;
/// Keeps every component on a logarithmic axis.
constexpr double leastEiAbundance = 1e-7;

// Compared character by character, case included, so "[M+CL]-" and "[M+Cl]-" both need an entry.
// Isotope marks are taken off before the comparison and need none.
constexpr std::string_view knownPrecursorTypes[] = {
    "[M+H]+",       "[M-H]-",     "[M+Na]+",    "[M+Na-H2O]+", "[M+K]+",      "[M+CL]-",      "[M+Cl]-",
    "[M+CHO2]-",    "[M+HCO2]+",  "[M+H-CO2]+", "[M-H-CO2]-",  "[M+H-H2O]+",  "[M+H-2H2O]+",  "[M+H-3H2O]+",
    "[M+H-NH3]+",   "[M+NH4]+",   "[Cat]+",     "[Anion]-",    "[Cat-H2O]+",  "[Anion-H2O]-", "[Cat-NH3]+",
    "[Anion-NH3]-", "[M-H-NH3]-", "[M-H-H2O]-", "[M-H-2H2O]-", "[M-H-3H2O]-", "[M+2H]2+",     "[M-2H]2-"};

/// The columns that both tables have.
struct HitColumns {
    // Must stay the first member: members are initialized in the order of their declaration, and
    // the columns below are looked up through it.
    const TableText& table;
    Column number = table.Required("Num");
    Column rank = table.Required("Rank");
    Column id = table.Required("Id");
    Column library = table.Required("Library");
    Column databases = table.Optional("DBs");
    Column matchedPeaks = table.Optional("NumMP");

    /// The spectrum's position in its file, from 1. Throws `Error` for any other text: read from "1.5", the number
    /// would give the line's hit to another spectrum.
    int SpectrumNumber() const {
        const std::optional<int> value = formats::SpectrumNumber(number.Bytes());
        if (!value)
            throw Error("The result table has a line whose Num \"{}\" is not a whole number of 1 or more",
                        number.Bytes());
        return *value;
    }
    // From 0, as `spectrumIndex` is and as the spectra are asked for: Num 1 gives 0.
    int SpectrumIndex() const { return SpectrumNumber() - 1; }

    // Fills only what identifies the hit. The library's name is lower-cased here, so later
    // comparisons see one spelling. A blank DBs leaves `dbs` as it was, which keeps it apart from
    // a written 0.
    void ReadHit(ResultRow& row) const {
        row.hitId = id.Int();
        row.library = FromOutsideText(library.Bytes()).toLower();
        row.numMP = matchedPeaks.Int();
        if (!databases.Bytes().empty())
            row.dbs = QString::number(databases.Int());
    }
};

// Cuts the fraction off after clamping: 99.9 gives 99, 120 gives 100 and -3 gives 0.
int WholePercent(const Column& column) {
    return static_cast<int>(std::clamp(column.Real(), 0.0, hundredPercent));
}

void ShowRowCount(std::size_t count) {
    if (count % rowsPerStatus == 0)
        ShowStatus(Sprintf("Reading Results %d", count));
}

/// False, and no change, when no row has any abundance.
template <typename Row>
bool ScaleToPercent(std::vector<Row>& rows, double Row::*abundance) {
    // Starting from 0 means that negative values never become the divisor.
    double largest = 0;
    for (const Row& row : rows)
        largest = std::max(largest, row.*abundance);
    if (largest == 0)
        return false;
    // Every value is divided by the same largest one, so the largest row gets exactly
    // `fullAbundance` and one with a quarter of its abundance a quarter of that.
    for (Row& row : rows)
        row.*abundance = row.*abundance / largest * fullAbundance;
    return true;
}

/// What follows "|RT" or another such tag in the description of a component.
std::string_view TagValue(std::string_view description, std::string_view tag) {
    // Takes the first occurrence of the tag. The result runs on to the end of the description,
    // later tags included, so callers must read only the number at its start.
    const std::size_t found = description.find(tag);
    return found == description.npos ? std::string_view() : description.substr(found + tag.size());
}

/// Of "first-last".
int WidthOfScanRange(std::string_view range) {
    // `TakeNumber` moves `range` past the number it reads, which leaves the hyphen in front. Both
    // ends count: "120-125" gives 6. A lone number, a negative first scan or a last scan before
    // the first gives 1.
    const auto first = TakeNumber<int>(range);
    if (!first || *first < 0 || !range.starts_with('-'))
        return 1;
    return std::max(LeadingNumber<int>(range.substr(1)), *first) - *first + 1;
}

void ReadDescription(std::string_view description, EiResultRow& row) {
    const auto integer = [=](std::string_view tag) { return LeadingNumber<int>(TagValue(description, tag)); };
    const auto real = [=](std::string_view tag) { return LeadingNumber<double>(TagValue(description, tag)); };
    row.retentionTime = real("|RT");
    row.ri = integer("|RI");
    row.scan = integer("|SC");
    // A tag that is missing or 0 is raised to the least abundance. Hence the largest EI abundance
    // is above 0 whenever there is a row, and the scaling cannot divide by 0.
    row.relAbundance = std::max(real("|RA"), leastEiAbundance);
    row.cnValue = integer("|CN");
    row.purity = real("|PC");
    // The share of the background in percent: a signal-to-noise of 4 gives 100 / 5 = 20, and one
    // of 0 gives 100. Raising negative ratios to 0 keeps the divisor at 1 or more.
    row.background = hundredPercent / (std::max(real("|SN"), 0.0) + 1);
    row.widthScans = WidthOfScanRange(TagValue(description, "|FR"));
}

// The base is initialized first, so its `table` is ready when these columns are looked up.
struct EiResultColumns : HitColumns {
    Column description = table.Required("Unknown");
    Column score = table.Required("MF");
    Column scoreNoRi = table.Required("Match no RI");
    Column reverseMatch = table.Required("R.Match");
    Column inchiKey = table.Required("InChIKey");
    Column probability = table.Required("Prob(%)");
    Column dotProduct = table.Required("DotProd");
    Column formula = table.Required("Formula");
    Column name = table.Required("Name");
    Column libraryRi = table.Optional("RI");

    EiResultRow ReadRow() const {
        EiResultRow row;
        row.spectrumIndex = SpectrumIndex();
        ReadDescription(description.Bytes(), row);
        ReadHit(row);
        row.score = score.Int();
        // A 0 counts as not given. The retention index fit selects components by this score, so
        // without the fallback such rows could not take part in it.
        row.scoreNoRi = scoreNoRi.Int() != 0 ? scoreNoRi.Int() : row.score;
        row.reverseMatch = reverseMatch.Int();
        row.dotProduct = dotProduct.Int();
        row.probability = WholePercent(probability);
        row.libraryRi = libraryRi.Int();
        row.inchiKey = inchiKey.Text();
        row.formula = formula.Text();
        row.name = name.Text();
        return row;
    }
};

/// What the runner has measured of a spectrum and of its precursor's ion chromatogram.
struct SignalColumns {
    const TableText& table;
    Column scan = table.Required("scannum");
    Column charge = table.Required("charge_reassigned");
    Column retentionTime = table.Required("retention_time");
    Column abundance = table.Required("ms2_abundance");
    Column relativeAbundance = table.Required("relative_abundance");
    Column maxToMedian = table.Optional("ms2_max2med");
    Column summedAbundance = table.Optional("ms2_sumAb");
    Column mobility = table.Optional("mobility_1/k0");
    Column purity = table.Optional("purity");
    Column mzFromFile = table.Optional("precursor_mz_from_file");
    Column mzReassigned = table.Optional("precursor_mz_reassigned");
    Column xic = table.Optional("xic");
    Column xicTime = table.Optional("xic_rt");
    Column xicGroup = table.Optional("xic_primary");
    Column xicCorrelation = table.Optional("xic_correlation");
    Column xicSignalToNoise = table.Optional("xic_s2n");
    Column xicBackground = table.Optional("xic_background");
    Column xicWidth = table.Optional("xic_fwhm");

    void Read(MsmsResultRow& row) const {
        row.scan = scan.Int();
        row.charge = charge.Int();
        row.retentionTime = retentionTime.Real();
        row.ms2Abundance = abundance.Real();
        row.max2Med = maxToMedian.Real();
        row.sumAb = summedAbundance.Real();
        row.mobility = mobility.Real();
        // A shift takes both columns; with either one absent the row keeps its default.
        if (mzFromFile.IsPresent() && mzReassigned.IsPresent())
            row.precursorShift = mzReassigned.Real() - mzFromFile.Real();
        row.xicAbundance = xic.Real();
        row.xicRt = xicTime.Real();
        // The -1 stands for no group; `CountXicGroups` counts only numbers above 0 as groups.
        row.xicPrimary = xicGroup.IsPresent() ? xicGroup.Int() : -1;
        row.isoProfile = xicCorrelation.Real();
        row.signalToNoise = xicSignalToNoise.Real();
        row.widthSeconds = xicWidth.Real() * formats::secondsPerMinute;
        // An absent background column counts as full background, which also makes the purity 0
        // even if the table has a purity column. Otherwise the purity is a fraction in the table
        // and a percentage in the row: 0.85 becomes 85.
        const double background = xicBackground.IsPresent() ? xicBackground.Real() : hundredPercent;
        row.background = std::min(background, hundredPercent);
        row.purity = background == hundredPercent ? 0 : purity.Real() * hundredPercent;
    }
};

/// What hybrun adds.
struct HybridColumns {
    const TableText& table;
    Column score = table.Optional("HScore");
    Column deltaMass = table.Optional("HDealtaMass");
    Column formula = table.Optional("HFormula");
    Column precursorType = table.Optional("HPrec.Type");
    Column instrumentType = table.Optional("HInstr.Type");
    Column name = table.Optional("HName");
    Column deltaFormula = table.Optional("HDForm");
    Column relativeFormula = table.Optional("HpctRelForm");

    void Read(MsmsResultRow& row) const {
        row.hybridScore = score.Int();
        row.hybridDeltaMass = deltaMass.Real();
        row.hybridFormula = formula.Text();
        row.hybridPrecursorType = precursorType.Text();
        // "Unspecified" is left out, so the cell stays empty as for a table without the column.
        if (instrumentType.Bytes() != "Unspecified")
            row.hybridInstrumentType = instrumentType.Text();
        row.hybridName = name.Text();
        row.hybridDeltaFormula = deltaFormula.Text();
        row.hybridPctRelForm = std::min(relativeFormula.Real(), hundredPercent);
    }
};

struct TandemResultColumns : HitColumns {
    // Must be declared before `name` and `formula`, whose initializers depend on it.
    bool peptides;
    Column score = table.Required("Score");
    Column precursorType = table.Required("Prec.Type");
    Column precursorMz = table.Required("Precursor m/z");
    Column deltaMz = table.Required("Delta(m/z)");
    Column dotProduct = table.Required("Dot Product");
    Column name = table.Required(peptides ? "Name_for_Tolvane" : "Name");
    // Peptide tables are not asked for a Formula; the column is then one that is bound to nothing.
    Column formula = peptides ? Column(table, std::nullopt) : table.Required("Formula");
    Column instrumentType = table.Optional("Instr.Type");
    Column probability = table.Optional("Prob(%)");
    Column reverseDot = table.Optional("Rev-Dot");
    Column spectrumType = table.Optional("Spec.Type");
    SignalColumns signal{table};
    HybridColumns hybrid{table};

    // A spectrum type other than MS2 rules out any hit, a peptide's too. Beyond that, only hits
    // that give both a precursor type and an instrument type are held to the list of known types.
    bool HasAcceptedHit() const {
        if (!spectrumType.Bytes().empty() && !EqualsIgnoringCase(spectrumType.Bytes(), "MS2"))
            return false;
        return peptides || precursorType.Bytes().empty() || instrumentType.Bytes().empty() ||
               IsKnownPrecursorType(precursorType.Bytes());
    }

    MsmsResultRow ReadRow() const {
        MsmsResultRow row;
        row.spectrumIndex = SpectrumIndex();
        row.precursorMz = precursorMz.Real();
        // At m/z 500 a delta of 0.001 gives 1e6 / 500 * 0.001 = 2 ppm. A precursor m/z of 0 gets a
        // million ppm in place of a division by 0.
        row.deltaPpm = row.precursorMz != 0 ? million / row.precursorMz * deltaMz.Real() : million;
        signal.Read(row);
        hybrid.Read(row);
        // The row keeps what was measured of the spectrum, but its name and library stay empty.
        // `ReadTandemResults` takes the empty name as leave to try the spectrum's next line, and
        // the import keeps a tandem row without a library instead of looking up its hit.
        if (!HasAcceptedHit())
            return row;
        ReadHit(row);
        row.name = name.Text();
        row.formula = formula.Text();
        row.precursorType = precursorType.Text();
        row.instrumentType = instrumentType.Text();
        row.score = score.Int();
        row.dotProduct = dotProduct.Int();
        row.reverseMatch = reverseDot.Int();
        row.probability = row.score != 0 ? WholePercent(probability) : 0;
        return row;
    }
};

// Gives each row the number of rows in its XIC group. It needs the finished list, with one row for
// a spectrum, or several hits of one spectrum would be counted as several spectra. Rows outside a
// group, at 0 or below, get 1.
void CountXicGroups(std::vector<MsmsResultRow>& rows) {
    std::unordered_map<int, int> sizes;
    for (const MsmsResultRow& row : rows)
        ++sizes[row.xicPrimary];
    for (MsmsResultRow& row : rows)
        row.nSpec = row.xicPrimary > 0 ? sizes[row.xicPrimary] : 1;
}

}  // namespace

// One isotope mark of a single digit is removed before the lookup: in "[M+H+1i]+" the "i]" is
// found at 6, and erasing three characters from 4 leaves "[M+H]+". The test on `i` keeps the look
// back at two characters within the string. A mark such as "+12i" stays, and the type is then
// unknown.
bool IsKnownPrecursorType(std::string_view type) {
    constexpr std::size_t isotopeLength = std::string_view("+1i").size();
    std::string plain(type);
    const std::size_t i = plain.find("i]");
    if (i != plain.npos && i > isotopeLength && plain[i - 2] == '+' && IsDigit(plain[i - 1]))
        plain.erase(i - 2, isotopeLength);
    return std::ranges::find(knownPrecursorTypes, plain) != std::end(knownPrecursorTypes);
}

ResultSet ReadEiResults(std::string_view text) {
    TableText table(text);
    const EiResultColumns columns{{table}};
    // Grown as rows are kept, not reserved for each line: a table of blank lines would take hundreds of times its size.
    std::vector<EiResultRow> rows;
    int listedSpectra = 0;
    while (table.NextLine()) {
        // Counted before any line is skipped, since the loader takes this as the last spectrum
        // listed and asks whether the spectra file holds one beyond it. A malformed Num therefore
        // ends the reading even on a line of lower rank.
        listedSpectra = std::max(listedSpectra, columns.SpectrumNumber());
        if (columns.rank.Int() != 1)
            continue;
        ShowRowCount(rows.size());
        EiResultRow row = columns.ReadRow();
        // Successive components at the same scan become one row, that of the best score, and the
        // later one at a tie: scores of 700 and 750 at scan 120 leave the 750.
        if (rows.empty() || rows.back().scan != row.scan)
            rows.push_back(std::move(row));
        else if (row.score >= rows.back().score)
            rows.back() = std::move(row);
    }
    ScaleToPercent(rows, &EiResultRow::relAbundance);
    ShowStatus({});
    return {.kind = DravoResultKind::Ei,
            .listedSpectra = listedSpectra,
            .damagedLines = table.DamagedLines(),
            .eiRows = std::move(rows)};
}

ResultSet ReadTandemResults(std::string_view text, DravoResultKind kind) {
    TableText table(text);
    const TandemResultColumns columns{{table}, kind == DravoResultKind::Peptide};
    std::vector<MsmsResultRow> rows;
    int listedSpectra = 0;
    while (table.NextLine()) {
        listedSpectra = std::max(listedSpectra, columns.SpectrumNumber());
        // The first line of a spectrum always makes a row, so a spectrum without an accepted hit
        // is still listed.
        if (rows.empty() || rows.back().spectrumIndex != columns.SpectrumIndex()) {
            ShowRowCount(rows.size());
            rows.push_back(columns.ReadRow());
        } else if (rows.back().name.isEmpty()) {
            // Saved first because the assignment replaces the whole row. If the hit of rank 1
            // scored 900 but was not accepted, and that of rank 2 is, the row shows the second hit
            // and still has 900 as its `unfilteredScore`.
            const int unfilteredScore = rows.back().unfilteredScore;
            rows.back() = columns.ReadRow();
            rows.back().unfilteredScore = unfilteredScore;
        } else {
            // The row already has a named hit, so the spectrum's further lines are passed over,
            // their ranks included.
            continue;
        }
        if (columns.rank.Int() == 1)
            rows.back().unfilteredScore = columns.score.Int();
    }
    CountXicGroups(rows);
    // The XIC abundances are scaled by their own largest value, not by that of the spectra, and
    // stay as read when no spectrum has any abundance.
    if (ScaleToPercent(rows, &MsmsResultRow::ms2Abundance))
        ScaleToPercent(rows, &MsmsResultRow::xicAbundance);
    ShowStatus({});
    return {.kind = kind,
            .hasHybridColumns = columns.hybrid.score.IsPresent(),
            .listedSpectra = listedSpectra,
            .damagedLines = table.DamagedLines(),
            .msmsRows = std::move(rows)};
}

}  // namespace zarnms
