/*
 * Decides which columns a hit list offers for a search and what their headings say. For a library
 * spectrum search, a full ordered list is picked by the search type, and then the columns that the
 * traits of the search rule out are struck from it; structure and other searches have lists of
 * their own, which depend only on whether there are MS/MS hits. Headings come from a switch over
 * the named columns, which falls back on a table of engine scores. Nothing here keeps state
 * between calls.
 */
#include "common/view/hit_columns.h"

#include <algorithm>
#include <array>

namespace zarnms {
namespace {

using enum HitColumn;

// Indexed by column code less `FirstEngineScore`, so the place of a title is its meaning: an
// insertion in the middle would shift every later heading by one column. The empty last title
// belongs to code 102.
constexpr std::array engineScoreTitles{"E-Omssa",   "T/F-qry",     "T/F-lib",   "Rev-Dot", "NumMP",     "o.NumMP",
                                       "o.Score",   "o.DotProd",   "DeltaMass", "RefPeak", "SRCPeak",   "Match no RI",
                                       "LibRI",     "o.Match",     "o.R.Match", "PSS-Dot", "PSS.Match", "o.PSS.Match",
                                       "PSS-Score", "RI(est.qry)", "uRI",       "DBs",     "MF_MP",     "R.Match_MP",
                                       "NumMP_MP",  "RI_np",       "newMF",     "dRI",     "DotProd",   ""};

// Keeps the lookup in GetHitColumnTitle within the table when the range of engine codes is changed
// without a title for each code.
static_assert(engineScoreTitles.size() == static_cast<int>(LastEngineScore) - static_cast<int>(FirstEngineScore) + 1);

// Gives the widest list for a type, before IsOffered has its say. Types that share a list may
// still end up with different columns: Simple and Normal start alike, but Simple loses
// Probability. The order here is the order shown, since the later filter only removes.
std::vector<HitColumn> ColumnsOfType(SearchType type) {
    switch (type) {
        case SearchType::Quick:
        case SearchType::Normal:
        case SearchType::Simple:
        case SearchType::TandemInEi:
            return {Number,          Library,   Match,        MatchWithoutRi, Probability,
                    ReverseMatch,    Databases, LibraryRi,    RiDifference,   PartialMatch,
                    MolecularWeight, Formula,   MatchedPeaks, Synonyms,       Name};
        case SearchType::Hybrid:
            return {Number,
                    Library,
                    Match,
                    ReverseMatch,
                    DeltaMass,
                    MatchWithoutRi,
                    Databases,
                    RelativeFormulaPercent,
                    FormulaDifference,
                    LibraryRi,
                    RiDifference,
                    HybridRiDifference,
                    MatchedPeaks,
                    MolecularWeight,
                    Formula,
                    OriginalMatch,
                    OriginalReverseMatch,
                    PartialMatch,
                    PredictedFormula,
                    OriginalMatchedPeaks,
                    Synonyms,
                    Name};
        case SearchType::NeutralLoss:
            return {Number,    Library,      Match,        MatchWithoutRi, Probability,
                    Databases, LibraryRi,    RiDifference, DeltaMass,      MolecularWeight,
                    Formula,   ReverseMatch, PartialMatch, Synonyms,       Name};
        // MS/MS Hybrid's probabilities are fitted to its scores, and its report and score line give them.
        case SearchType::TandemHybrid:
            return {Number,
                    Library,
                    Match,
                    Score4,
                    Score5,
                    DotProduct,
                    Probability,
                    Databases,
                    DeltaMass,
                    FormulaDifference,
                    RelativeFormulaPercent,
                    PrecursorType,
                    InstrumentType,
                    Energy,
                    MatchedPeaks,
                    MolecularWeight,
                    Formula,
                    OriginalScore,
                    OriginalDotProduct,
                    ReverseDot,
                    PartialDot,
                    PredictedFormula,
                    OriginalMatchedPeaks,
                    Synonyms,
                    Name,
                    EngineRiDifference};
        // Takes in every search type not named above, so a newly added type gets this list, with
        // precursor and instrument columns, until it has a case of its own.
        default:
            return {Number,     Library,         Match,     Score4,        Score5,
                    DotProduct, Probability,     Databases, PrecursorType, InstrumentType,
                    Energy,     MolecularWeight, MassError, Formula,       ReverseDot,
                    PartialDot, MatchedPeaks,    Synonyms,  Name};
    }
}

/// The searches whose scores are similarities that no probability was fitted to.
bool GivesNoProbability(SearchType type) {
    return type == SearchType::Simple || type == SearchType::Hybrid || type == SearchType::NeutralLoss;
}

// Judges a single column by the search and does not look whether the type's list holds it. A
// column without a case is always offered, so a new column that depends on a trait needs a case
// here.
bool IsOffered(HitColumn column, SearchType type, HitColumnTraits traits) {
    switch (column) {
        case MassError: return type != SearchType::HighResolution;
        // MS/MS in EI, though it shifts peaks by the precursor, gives probabilities fitted to its scores.
        case Probability: return !traits.reverse && !GivesNoProbability(type);
        // These three show the effect of the retention index on a hit, so they go when it is not
        // in use. LibraryRi, a value of the library record, has no case here and stays.
        case MatchWithoutRi:
        case RiDifference:
        case HybridRiDifference: return traits.riInUse;
        case Score4:
        case Score5: return traits.glycopeptide;
        default: return true;
    }
}

}  // namespace

std::optional<QString> GetHitColumnTitle(HitColumn column) {
    if (!IsEngineScore(column)) {
        return std::nullopt;
    }
    // The range test above guards this index. DeltaMass, code 81, takes place 81 - 73 = 8, the
    // ninth title.
    return engineScoreTitles[static_cast<int>(column) - static_cast<int>(FirstEngineScore)];
}

QString GetUsualColumnTitle(HitColumn column, bool shortLibraryNames) {
    switch (column) {
        case Number: return "  #  ";
        case Library: return shortLibraryNames ? "Lib." : "Library";
        case Name: return "Name";
        case Match: return "Match";
        case ReverseMatch: return "R.Match";
        case Score4:
        // The main score is not known here, so the titles are those for a sequence main score. A
        // list of a glycopeptide search whose main score may differ has to ask GetGlycoScoreTitle
        // itself.
        case Score5: return GetGlycoScoreTitle(column, GlycanScore::Sequence);
        case Distance: return "Distance";
        case DotProduct: return "DotProd";
        case Probability: return "Prob. (%)";
        case Synonyms: return "Syn";
        case PrecursorType: return "Prec. Type";
        case InstrumentType: return "Instr. Type";
        case Energy: return "Energy";
        case Modifications: return "Mods";
        case MolecularWeight: return "MW";
        case Formula: return "Formula";
        case RiDifference: return "dRI";
        case MwFromRi: return "MW(RI)";
        case PredictedFormula: return "predForm";
        case FormulaDifference: return "dForm";
        case RdbDifference: return "dRDB";
        case HybridRiDifference: return "ddRI";
        case RelativeFormulaPercent: return "pctRelForm";
        case EstimatedRi: return "RI(est)";
        case MassError: return "dPPM";
        case Databases: return "DBs";
        // Engine scores without a case, such as MatchedPeaks with "NumMP", get their title from
        // the table; a code outside it ends as an empty text.
        default: return GetHitColumnTitle(column).value_or(QString());
    }
}

QString GetGlycoScoreTitle(HitColumn column, GlycanScore mainScore) {
    std::array<QString, 3> titles{"Seq Score", "Glyco Score", "S/G Score"};
    // The main score comes first, and the other two keep their order.
    const auto main = titles.begin() + std::clamp(static_cast<int>(mainScore), 0, 2);
    // Moves the main title to the front and shifts those before it back by one. For a main score
    // of value 2 the titles become "S/G Score", "Seq Score", "Glyco Score", so Score4 is headed
    // "Seq Score" and Score5 "Glyco Score". A value of 0 changes nothing.
    std::rotate(titles.begin(), main, main + 1);
    return column == Score4 ? titles[1] : column == Score5 ? titles[2] : titles[0];
}

std::vector<HitColumn> GetDefaultHitColumns(SearchType type, HitColumnTraits traits) {
    std::vector<HitColumn> columns = ColumnsOfType(type);
    // A Normal search that is not reverse and uses no retention index starts with 15 columns and
    // loses MatchWithoutRi and RiDifference, which leaves 13 in their old order.
    std::erase_if(columns, [&](HitColumn column) { return !IsOffered(column, type, traits); });
    return columns;
}

std::vector<HitColumn> GetStructureSearchColumns(bool hasMsMsHits) {
    std::vector columns{Number,    Library,         Match,   Distance, LibraryRi, DeltaMass,
                        Databases, MolecularWeight, Formula, Synonyms, Name};
    if (hasMsMsHits) {
        // Looking up MolecularWeight rather than a fixed place keeps the three MS/MS columns
        // between Databases and MolecularWeight even when columns before them change. Were
        // MolecularWeight dropped from the list, they would land at its end.
        columns.insert(std::ranges::find(columns, MolecularWeight), {PrecursorType, InstrumentType, Energy});
    }
    return columns;
}

std::vector<HitColumn> GetOtherSearchColumns(bool hasMsMsHits) {
    if (hasMsMsHits) {
        return {Number,         Library, Synonyms,        LibraryRi, Databases, PrecursorType,
                InstrumentType, Energy,  MolecularWeight, Formula,   Name};
    }
    return {Number, Library, LibraryRi, Synonyms, Databases, MolecularWeight, Formula, Name};
}

}  // namespace zarnms
