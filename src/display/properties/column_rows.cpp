#include "display/properties/column_rows.h"

#include "common/view/hit_columns.h"

namespace zarnms {

std::vector<ColumnRow> HitColumnRows() {
    return {{1, "Order Number"},
            {2, "Library"},
            {84, "Match no RI"},
            {8, "Distance"},
            {9, "DotProd"},
            {10, "Prob.(%)"},
            {85, "LibRI"},
            {18, "dRI"},
            {23, "ddRI"},
            {26, "dPPM", "hiRes"},
            {81, "DeltaMass"},
            {21, "dForm"},
            {24, "pctRelForm"},
            {12, "Prec. Type", "hiRes"},
            {13, "Instr. Type", "hiRes"},
            {14, "Energy", "hiRes"},
            {72, "Other DBs"},
            {16, "MW"},
            {17, "Formula"},
            {77, "NumMP"},
            {5, "R.Match"},
            {89, "PSS.Match"},
            {11, "No. Synonyms"},
            {15, "Mods"},
            {76, "Rev-Dot"},
            {88, "PSS-Dot"},
            {78, "o.NumMP"},
            {20, "predForm"},
            {86, "o.Match"},
            {87, "o.R.Match"},
            {79, "o.Score"},
            {80, "o.DotProd"}};
}

std::vector<ColumnRow> ResultColumnRows(DravoResultKind kind) {
    if (kind == DravoResultKind::Ei) {
        return {{1, "Order Number"},  {27, "Scan"},        {28, "RT"},      {32, "Score"},
                {29, "RI"},           {42, "EstRI"},       {30, "dRI"},     {38, "Prob"},
                {34, "Score(No RI)"}, {36, "DotProd"},     {35, "R.Match"}, {37, "Abund.Rel."},
                {70, "AbUncertPct"},  {50, "nSpec"},       {71, "#peaks"},  {46, "#mpeaks"},
                {47, "Purity"},       {48, "Bkgd"},        {55, "Max2Med"}, {52, "Width (scans)"},
                {59, "SumAb"},        {69, "PkUncertPct"}, {60, "Library"}, {40, "Formula"},
                {31, "LibRI"},        {39, "Other DBs"}};
    }
    std::vector<ColumnRow> rows{{1, "Order Number"},
                                {27, "Scan"},
                                {28, "RT"},
                                {32, "Score"},
                                {38, "Prob"},
                                {33, "Score (Unfiltered)"},
                                {36, "DotProd"},
                                {35, "R.Match"},
                                {37, "Abund.Rel."},
                                {56, "Charge"},
                                {43, "Prec. m/z"},
                                {44, "dPPM"},
                                {53, "Prec.Shift"},
                                {54, "XIC Num.", "XIC Primary"},
                                {50, "nSpec"},
                                {45, "Iso. Profile", "XIC_correlation"},
                                {71, "#peaks"},
                                {46, "#mpeaks"},
                                {47, "Purity"},
                                {48, "Bkgd"},
                                {49, "S/N"},
                                {55, "Max2Med"},
                                {51, "Width", "XIC Peak Width, sec"},
                                {59, "SumAb"},
                                {57, "Instrument"},
                                {58, "Mobility (1/K0)"},
                                {41, "Prec. Type"},
                                {60, "Library"},
                                {40, "Formula"},
                                {39, "Other DBs"},
                                {15, "Mods"},
                                {62, "HdMass", "HDelta Mass"},
                                {61, "HScore"},
                                {65, "HInstrument"},
                                {63, "HFormula"},
                                {67, "HdForm"},
                                {68, "HpctRelForm"},
                                {64, "HPrec. Type"},
                                {66, "HName"}};
    if (kind != DravoResultKind::Peptide)
        std::erase_if(rows,
                      [](const ColumnRow& row) { return row.code == static_cast<int>(HitColumn::Modifications); });
    return rows;
}

}  // namespace zarnms
