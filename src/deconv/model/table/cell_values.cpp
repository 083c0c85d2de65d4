/*
 * Finds the value that a result row has in a given column. Each `ValueOf` first handles the
 * columns particular to its type of row and passes the rest to `CommonValue`, which knows only the
 * fields of `ResultRow`. A column that neither of them handles gives an empty value.
 */
#include "deconv/model/table/cell_values.h"

namespace zarnms {
namespace {

using enum ResultColumn;

// Makes whole numbers double, the type in which they can stand beside the fractional values of
// other columns.
CellValue Count(auto number) {
    return static_cast<double>(number);
}

CellValue CommonValue(const ResultRow& row, ResultColumn column) {
    switch (column) {
        case Name: return row.name;
        case Scan: return Count(row.scan);
        case Score: return Count(row.score);
        case ReverseMatch: return Count(row.reverseMatch);
        case DotProduct: return Count(row.dotProduct);
        case Probability: return Count(row.probability);
        case Databases: return row.dbs;
        case Formula: return row.formula;
        case MatchedPeaks: return Count(row.numMP);
        case Purity: return row.purity;
        case Background: return row.background;
        case SpectrumCount: return Count(row.nSpec);
        case MaxToMedian: return row.max2Med;
        case SummedAbundance: return row.sumAb;
        case Library: return row.library;
        case PeakCount: return Count(row.peakCount);
        // Reached also by columns of the other type of row, such as `Charge` asked of an EI row.
        // Because of this default, a new column left out of the switches comes out empty, usually
        // without a compiler warning.
        default: return {};
    }
}

}  // namespace

// The estimated index stands in only when the row's own is exactly 0: with 0, an estimate of 1210
// and a library value of 1200 the result is 10. Without a positive value on both sides there is no
// difference.
std::optional<int> RiDifferenceOf(const EiResultRow& row) {
    const int own = row.ri != 0 ? row.ri : row.estimatedRi;
    return own > 0 && row.libraryRi > 0 ? std::optional(own - row.libraryRi) : std::nullopt;
}

CellValue ValueOf(const EiResultRow& row, ResultColumn column, bool groupView) {
    switch (column) {
        // `groupView` matters for time and abundance alone. `CommonValue` does not receive it, so
        // both have to be handled before the default.
        case RetentionTime: return ShownTime(row, groupView);
        case Abundance: return ShownAbundance(row, groupView);
        case Ri: return Count(row.ri);
        // A missing difference becomes 0 here and looks like an exact match. Code that must tell
        // the two apart has to ask `RiDifferenceOf`.
        case RiDifference: return Count(RiDifferenceOf(row).value_or(0));
        case LibraryRi: return Count(row.libraryRi);
        case EstimatedRi: return Count(row.estimatedRi);
        case ScoreNoRi: return Count(row.scoreNoRi);
        case WidthScans: return Count(row.widthScans);
        case UncertainPeaks: return row.pkUncertPct;
        case UncertainAbundance: return row.abUncertPct;
        default: return CommonValue(row, column);
    }
}

// Hybrid columns are read straight from the row, whether or not a hybrid stage has filled them.
CellValue ValueOf(const MsmsResultRow& row, ResultColumn column, bool groupView) {
    switch (column) {
        case RetentionTime: return ShownTime(row, groupView);
        case Abundance: return ShownAbundance(row, groupView);
        case UnfilteredScore: return Count(row.unfilteredScore);
        case PrecursorType: return row.precursorType;
        case PrecursorMz: return row.precursorMz;
        case MassError: return row.deltaPpm;
        case IsotopeProfile: return row.isoProfile;
        case SignalToNoise: return row.signalToNoise;
        case WidthSeconds: return row.widthSeconds;
        case PrecursorShift: return row.precursorShift;
        case XicNumber: return Count(row.xicPrimary);
        case Charge: return Count(row.charge);
        case Instrument: return row.instrumentType;
        case Mobility: return row.mobility;
        case HybridScore: return Count(row.hybridScore);
        case HybridDeltaMass: return row.hybridDeltaMass;
        case HybridFormula: return row.hybridFormula;
        case HybridPrecursorType: return row.hybridPrecursorType;
        case HybridInstrument: return row.hybridInstrumentType;
        case HybridName: return row.hybridName;
        case HybridDeltaFormula: return row.hybridDeltaFormula;
        case HybridRelativeFormula: return row.hybridPctRelForm;
        default: return CommonValue(row, column);
    }
}

}  // namespace zarnms
