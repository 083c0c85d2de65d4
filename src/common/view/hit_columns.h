#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "common/options/library_search_options.h"

namespace zarnms {

/// The columns of hit lists, by the codes that window layouts and hit-list files store.
enum class HitColumn {
    None = 0,
    Number = 1,
    Library = 2,
    Name = 3,
    Match = 4,
    ReverseMatch = 5,
    /// The two scores of a glycopeptide search that are not its main score.
    Score4 = 6,
    Score5 = 7,
    /// The reverse match under the names that structure similarity and the MS/MS searches give it.
    Distance = 8,
    DotProduct = 9,
    Probability = 10,
    Synonyms = 11,
    PrecursorType = 12,
    InstrumentType = 13,
    Energy = 14,
    Modifications = 15,
    MolecularWeight = 16,
    Formula = 17,
    RiDifference = 18,
    MwFromRi = 19,

    // The texts of a hybrid search, in the order in which the engine gives them.
    PredictedFormula = 20,
    FormulaDifference = 21,
    RdbDifference = 22,
    HybridRiDifference = 23,
    RelativeFormulaPercent = 24,
    EstimatedRi = 25,

    MassError = 26,
    Databases = 72,

    // The further scores that the engine may report. Those that need no special treatment have no name here.
    FirstEngineScore = 73,
    ReverseDot = 76,
    MatchedPeaks = 77,
    OriginalMatchedPeaks = 78,
    OriginalScore = 79,
    OriginalDotProduct = 80,
    DeltaMass = 81,
    MatchWithoutRi = 84,
    LibraryRi = 85,
    OriginalMatch = 86,
    OriginalReverseMatch = 87,
    PartialDot = 88,
    PartialMatch = 89,
    EstimatedQueryRi = 92,
    EngineRiDifference = 100,
    LastEngineScore = 102,
};

constexpr bool IsEngineScore(HitColumn column) {
    return column >= HitColumn::FirstEngineScore && column <= HitColumn::LastEngineScore;
}

/// The title of an engine score; nothing for any other column.
std::optional<QString> GetHitColumnTitle(HitColumn column);

/// The title of a column wherever it does not depend on the search; empty for a code that names no column.
QString GetUsualColumnTitle(HitColumn column, bool shortLibraryNames = false);

/// "Seq Score", "Glyco Score" or "S/G Score": the title of the match, `Score4` or `Score5` column of a glycopeptide
/// search whose main score is the given one of these three.
QString GetGlycoScoreTitle(HitColumn column, GlycanScore mainScore);

/// What, beside its type, decides the columns of a library spectrum search.
struct HitColumnTraits {
    bool reverse = false;
    bool glycopeptide = false;
    bool riInUse = false;
};

/// The columns that a search offers, in the order in which they are shown.
std::vector<HitColumn> GetDefaultHitColumns(SearchType type, HitColumnTraits traits);
std::vector<HitColumn> GetStructureSearchColumns(bool hasMsMsHits);
std::vector<HitColumn> GetOtherSearchColumns(bool hasMsMsHits);

}  // namespace zarnms
