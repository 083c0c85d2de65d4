/*
 * Supplies the tables that pair a column's code with the title, and in places a remark, under
 * which the property pages list it. There is one table for hit lists, and one for results that
 * depends on the kind of result. A call builds a new vector, so the caller is free to filter and
 * reorder it, as the pages do. The codes come from two enums, `HitColumn` and `ResultColumn`, and
 * one hit column also stands among the results.
 */
#include "display/properties/column_rows.h"

#include "common/view/hit_columns.h"
#include "common/view/result_columns.h"

namespace zarnms {

// `CHitsViewPropPage` removes the rows that its list does not allow and moves the ticked ones to
// the front; otherwise the order here is the order on the page. A column without a row here cannot
// be ticked or unticked there, though its code stays in the selection if it is already in it.
std::vector<ColumnRow> HitColumnRows() {
    using enum HitColumn;
    // The optional third value is the remark, which `ColumnChooser` puts in the second column of
    // its list, such as hiRes beside dPPM.
    return {{Number, "Order Number"},
            {Library, "Library"},
            {MatchWithoutRi, "Match no RI"},
            {Distance, "Distance"},
            {DotProduct, "DotProd"},
            {Probability, "Prob.(%)"},
            {LibraryRi, "LibRI"},
            {RiDifference, "dRI"},
            {HybridRiDifference, "ddRI"},
            {MassError, "dPPM", "hiRes"},
            {DeltaMass, "DeltaMass"},
            {FormulaDifference, "dForm"},
            {RelativeFormulaPercent, "pctRelForm"},
            {PrecursorType, "Prec. Type", "hiRes"},
            {InstrumentType, "Instr. Type", "hiRes"},
            {Energy, "Energy", "hiRes"},
            {Databases, "Other DBs"},
            {MolecularWeight, "MW"},
            {Formula, "Formula"},
            {MatchedPeaks, "NumMP"},
            {ReverseMatch, "R.Match"},
            {PartialMatch, "PSS.Match"},
            {Synonyms, "No. Synonyms"},
            {Modifications, "Mods"},
            {ReverseDot, "Rev-Dot"},
            {PartialDot, "PSS-Dot"},
            {OriginalMatchedPeaks, "o.NumMP"},
            {PredictedFormula, "predForm"},
            {OriginalMatch, "o.Match"},
            {OriginalReverseMatch, "o.R.Match"},
            {OriginalScore, "o.Score"},
            {OriginalDotProduct, "o.DotProd"}};
}

// Only `ResultColumn` is opened in this function. Names such as `Number`, `Library` and `Formula`
// occur in both enums, and opening both in one scope would make them clash, so the hit column
// below is written with its enum.
std::vector<ColumnRow> ResultColumnRows(DravoResultKind kind) {
    using enum ResultColumn;
    // This kind has a table of its own, not a selection from the one below: the retention-index
    // columns, the score without RI and the uncertainty percentages stand only here. A column
    // meant for every kind must therefore be added to both tables.
    if (kind == DravoResultKind::Ei) {
        return {{Number, "Order Number"},
                {Scan, "Scan"},
                {RetentionTime, "RT"},
                {Score, "Score"},
                {Ri, "RI"},
                {EstimatedRi, "EstRI"},
                {RiDifference, "dRI"},
                {Probability, "Prob"},
                {ScoreNoRi, "Score(No RI)"},
                {DotProduct, "DotProd"},
                {ReverseMatch, "R.Match"},
                {Abundance, "Abund.Rel."},
                {UncertainAbundance, "AbUncertPct"},
                {SpectrumCount, "nSpec"},
                {PeakCount, "#peaks"},
                {MatchedPeaks, "#mpeaks"},
                {Purity, "Purity"},
                {Background, "Bkgd"},
                {MaxToMedian, "Max2Med"},
                {WidthScans, "Width (scans)"},
                {SummedAbundance, "SumAb"},
                {UncertainPeaks, "PkUncertPct"},
                {Library, "Library"},
                {Formula, "Formula"},
                {LibraryRi, "LibRI"},
                {Databases, "Other DBs"}};
    }
    // Serves every kind but `Ei`. The peak width is `WidthSeconds` here and `WidthScans` in the
    // table above; they are separate codes, so ticking one does not tick the other. The vector is
    // not const because a row may still be taken out of it.
    std::vector<ColumnRow> rows{{Number, "Order Number"},
                                {Scan, "Scan"},
                                {RetentionTime, "RT"},
                                {Score, "Score"},
                                {Probability, "Prob"},
                                {UnfilteredScore, "Score (Unfiltered)"},
                                {DotProduct, "DotProd"},
                                {ReverseMatch, "R.Match"},
                                {Abundance, "Abund.Rel."},
                                {Charge, "Charge"},
                                {PrecursorMz, "Prec. m/z"},
                                {MassError, "dPPM"},
                                {PrecursorShift, "Prec.Shift"},
                                {XicNumber, "XIC Num.", "XIC Primary"},
                                {SpectrumCount, "nSpec"},
                                {IsotopeProfile, "Iso. Profile", "XIC_correlation"},
                                {PeakCount, "#peaks"},
                                {MatchedPeaks, "#mpeaks"},
                                {Purity, "Purity"},
                                {Background, "Bkgd"},
                                {SignalToNoise, "S/N"},
                                {MaxToMedian, "Max2Med"},
                                {WidthSeconds, "Width", "XIC Peak Width, sec"},
                                {SummedAbundance, "SumAb"},
                                {Instrument, "Instrument"},
                                {Mobility, "Mobility (1/K0)"},
                                {PrecursorType, "Prec. Type"},
                                {Library, "Library"},
                                {Formula, "Formula"},
                                {Databases, "Other DBs"},
                                {HitColumn::Modifications, "Mods"},
                                {HybridDeltaMass, "HdMass", "HDelta Mass"},
                                {HybridScore, "HScore"},
                                {HybridInstrument, "HInstrument"},
                                {HybridFormula, "HFormula"},
                                {HybridDeltaFormula, "HdForm"},
                                {HybridRelativeFormula, "HpctRelForm"},
                                {HybridPrecursorType, "HPrec. Type"},
                                {HybridName, "HName"}};
    // The modifications row stands in the table in its proper place and is taken out for kinds
    // other than `Peptide`, which keeps the order of the rest: 39 rows for peptides, 38 otherwise.
    // The comparison is between plain integers, so the code of this `HitColumn` must differ from
    // every `ResultColumn` code in the table, or that row would go as well.
    if (kind != DravoResultKind::Peptide)
        std::erase_if(rows,
                      [](const ColumnRow& row) { return row.code == static_cast<int>(HitColumn::Modifications); });
    return rows;
}

}  // namespace zarnms
