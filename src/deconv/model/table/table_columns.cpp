// Which columns the results offer, and how their cells read.

#include <algorithm>

#include "common/text/names.h"
#include "common/text/number_text.h"
#include "deconv/model/table/cell_values.h"
#include "deconv/model/table/result_table.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

using enum ResultColumn;

// Ties a column to its header and number format. The null format doubles as the mark of a text
// column, so an entry for a numeric column needs a format even where its cells are written another
// way.
struct ColumnInfo {
    ResultColumn column;
    const char* title;
    /// Of its number; null for a text.
    const char* format = nullptr;
};

// Cell numbers arrive as `double`, even those that a row stores as `int`, hence not "%d".
constexpr const char* whole = "%.0f";

// Looked up by column, so the order here has no effect on the order on screen; that comes from
// `EiColumns` and `TandemColumns`.
constexpr ColumnInfo columnInfos[] = {
    {Number, "  #  ", whole},
    {Name, "Lib ID"},
    {Scan, "Scan", whole},
    {RetentionTime, "RT", "%.4f"},
    {Ri, "RI", whole},
    {RiDifference, "dRI", whole},
    {LibraryRi, "LibRI", whole},
    {Score, "Score", whole},
    {UnfilteredScore, "Score (Unfiltered)", whole},
    {ScoreNoRi, "Score(no RI)", whole},
    {ReverseMatch, "R.Match", whole},
    {DotProduct, "DotProd", whole},
    {Abundance, "Abund.Rel.", "%g"},
    {Probability, "Prob", whole},
    {Databases, "Dbs", whole},
    {Formula, "Formula"},
    {PrecursorType, "Prec. Type"},
    {EstimatedRi, "EstRI", whole},
    {PrecursorMz, "Prec. m/z", "%.4f"},
    {MassError, "dPPM", "%.1f"},
    {IsotopeProfile, "Iso. Profile", "%.4f"},
    {MatchedPeaks, "#mpeaks", whole},
    {Purity, "Purity", "%.1f"},
    {Background, "Bkgd", "%.1f"},
    {SignalToNoise, "S/N", "%.1f"},
    {SpectrumCount, "nSpec", whole},
    {WidthSeconds, "Width", "%.1f"},
    {WidthScans, "Width (scans)", whole},
    {PrecursorShift, "Prec.Shift", "%.4f"},
    {XicNumber, "XIC Num.", whole},
    {MaxToMedian, "Max2Med", "%.1f"},
    {Charge, "Charge", whole},
    {Instrument, "Instrument"},
    {Mobility, "Mobility (1/K0)", "%.2f"},
    {SummedAbundance, "SumAb", "%.2f"},
    {Library, "Lib"},
    {HybridScore, "HScore", whole},
    {HybridDeltaMass, "HdMass", "%.4f"},
    {HybridFormula, "HFormula"},
    {HybridPrecursorType, "HPrec. Type"},
    {HybridInstrument, "HInstrument"},
    {HybridName, "HName"},
    {HybridDeltaFormula, "HdForm"},
    {HybridRelativeFormula, "HpctRelForm", "%.4g"},
    {UncertainPeaks, "PkUncertPct", "%.1f"},
    {UncertainAbundance, "AbUncertPct", "%.1f"},
    {PeakCount, "#peaks", whole},
};

ColumnInfo InfoOf(ResultColumn column) {
    const auto* found = std::ranges::find(columnInfos, column, &ColumnInfo::column);
    // A column without an entry, such as `Natural`, gets an empty title and no format, and so
    // passes for a text column. The result is a copy because this fallback is a temporary.
    return found != std::end(columnInfos) ? *found : ColumnInfo{column, ""};
}

QString CellText(const CellValue& value, ResultColumn column) {
    // Only the two name columns hold text in stored form that needs decoding; other texts are
    // shown as they are.
    if (const auto* text = std::get_if<QString>(&value))
        return column == Name || column == HybridName ? DecodeGreekLetters(*text) : *text;
    const auto* number = std::get_if<double>(&value);
    // A value that is neither text nor number gives an empty cell. For these two columns 0 or less
    // means that there is nothing to show, so a mobility of 0 stays blank instead of reading
    // "0.00".
    if (!number || ((column == Mobility || column == HybridRelativeFormula) && *number <= 0))
        return {};
    // A retention index of 0 is one that nobody knows: the run's calibration does not reach the component, the fit
    // made no estimate, or the library holds none for the hit. The hit lists leave such an index empty too.
    if ((column == Ri || column == EstimatedRi || column == LibraryRi) && *number == 0)
        return {};
    // Abundance goes through `FormatShortNumber`, so its entry in `columnInfos` serves here only
    // to mark it as a number. The others use their format: a purity of 87.25 has one decimal, a
    // retention time of 5.5 reads "5.5000".
    return column == Abundance ? FormatShortNumber(*number) : Sprintf(InfoOf(column).format, *number);
}

using Columns = std::vector<ResultColumn>;

// Keeps the order of what remains. A column that is not there is skipped without harm, which lets
// callers name columns that were added only under some condition.
Columns Without(Columns columns, const Columns& unwanted) {
    for (const ResultColumn column : unwanted)
        std::erase(columns, column);
    return columns;
}

Columns EiColumns(EiAnalysis riMode) {
    // The order in which the columns are offered, with the long name at the end. The modes below
    // only take columns away from it.
    Columns all{Number,       Scan,      RetentionTime, Score,        Ri,         EstimatedRi,     RiDifference,
                Probability,  ScoreNoRi, DotProduct,    ReverseMatch, Abundance,  SpectrumCount,   PeakCount,
                MatchedPeaks, Purity,    Background,    MaxToMedian,  WidthScans, SummedAbundance, UncertainAbundance,
                Library,      Formula,   LibraryRi,     Databases,    Name};
    // With calibration 24 of the 26 columns remain, and without retention indices 22. `LibraryRi`
    // and `ScoreNoRi` stay in all modes, since they are not removed anywhere.
    switch (riMode) {
        case EiAnalysis::WithCalibration: return Without(all, {EstimatedRi, Background});
        case EiAnalysis::WithEstimation: return Without(all, {Ri, Background});
        case EiAnalysis::NoRi: return Without(all, {Ri, EstimatedRi, RiDifference, Background});
        default: return all;
    }
}

// Builds the list from left to right, because the parts that depend on the kind sit between common
// ones. `Name` is added after the hybrid columns so that it stays last.
Columns TandemColumns(bool peptides, bool hybrid) {
    Columns columns{Number, Scan, RetentionTime, Score};
    const auto add = [&columns](const Columns& more) { columns.insert(columns.end(), more.begin(), more.end()); };
    add(peptides ? Columns{DotProduct, Probability} : Columns{Probability, UnfilteredScore, DotProduct, ReverseMatch});
    add({Abundance,     Charge,         PrecursorMz,  MassError,       PrecursorShift, XicNumber,
         SpectrumCount, IsotopeProfile, PeakCount,    MatchedPeaks,    Purity,         Background,
         SignalToNoise, MaxToMedian,    WidthSeconds, SummedAbundance, Instrument,     Mobility,
         PrecursorType, Library,        Formula,      Databases});
    if (hybrid)
        add({HybridScore, HybridDeltaMass, HybridDeltaFormula, HybridRelativeFormula, HybridPrecursorType, HybridName});
    add({Name});
    if (!peptides)
        return columns;
    // Peptides lose the formula and precursor columns of the hybrid part but keep `HybridScore`,
    // `HybridDeltaMass` and `HybridName`. Without hybrid columns only `Formula` and `Databases`
    // are there to remove, which leaves 27.
    return Without(columns, {Formula, Databases, HybridDeltaFormula, HybridRelativeFormula, HybridPrecursorType});
}

}  // namespace

QString GetColumnTitle(ResultColumn column) {
    return InfoOf(column).title;
}

bool IsTextColumn(ResultColumn column) {
    // Goes by the format and not by how the row stores the value: `Databases` counts as a number
    // although `dbs` is a string.
    return InfoOf(column).format == nullptr;
}

std::vector<ResultColumn> DeconvResultTable::GetColumnIds() const {
    return IsEi() ? EiColumns(set.riMode) : TandemColumns(set.kind == DravoResultKind::Peptide, set.hasHybridColumns);
}

QString DeconvResultTable::GetCellText(int index, ResultColumn column, bool groupView) const {
    const int row = RowOfVisibleIndex(index);
    // The order of the tests matters: `eiRows` may be indexed only once the row is known to exist
    // and the results to be EI.
    if (row < 0 || (column == RiDifference && IsEi() && !RiDifferenceOf(set.eiRows[row])))
        return {};
    // Numbers the visible list and not the rows, so the first line reads 1 after any sort or
    // filter.
    if (column == Number)
        return QString::number(index + 1);
    return CellText(WithRows(*this, [&](const auto& rows) { return ValueOf(rows[row], column, groupView); }), column);
}

}  // namespace zarnms
