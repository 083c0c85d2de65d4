#pragma once

#include <QStringList>

#include <map>
#include <optional>

#include "common/engine_client/search_engine.h"
#include "common/options/program_mode.h"

namespace zarnms {

/// What the pages of one sheet work on.
struct SheetData {
    /// Only its library orders are changed, by the library pickers.
    CSearchEngine& engine;
    SearchKind kind;
    /// The working copy.
    SearchSettings settings = engine.Settings();

    bool& UseConstraints() { return *settings.constraints.UseFlagFor(kind); }
};

/// What a sheet remembers of the earlier ones, until the program ends.
struct SheetMemory {
    /// These three searches start on the Constraints page, where the formula or the mass can be typed too.
    std::map<SearchKind, int> activePageByKind{
        {SearchKind::Formula, 1}, {SearchKind::NominalMass, 1}, {SearchKind::Sequential, 1}};
    std::optional<SearchType> lastIdentityType;
    std::optional<SearchType> lastSimilarityType;
    QString lastFormula;
    /// The newest first, at most `formulaHistoryLength`, as the histories of other entry boxes keep.
    QStringList formulaHistory;
    static constexpr int formulaHistoryLength = 10;

    /// Gives an empty formula the last one, and puts the formula at the head of the history, letting the oldest go.
    void RecallFormula(QString& formula);
};

SheetMemory& RememberedChoices();

/// A mode that a hand-edited profile names offers the search types and pages of Any mode, as its menus do: in such a
/// mode a type list of its own would be empty, and the sheet would store a type that it never offered.
constexpr ProgramMode OfferedMode(ProgramMode mode) {
    return OffersEi(mode) || OffersTandem(mode) ? mode : ProgramMode::Any;
}

/// The other types are similarity searches.
constexpr bool IsIdentitySearch(SearchType type) {
    using enum SearchType;
    return type == Quick || type == Normal || type == Tandem || type == HighResolution;
}

}  // namespace zarnms
