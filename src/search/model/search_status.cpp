/*
 * Builds the five texts of a search status display, in a fixed order: the next search's type, then
 * the shown search's type, scoring variant, mass and penalty. The first comes from the current
 * settings, the others from the description kept with the shown hits, so the two may differ. A
 * part that does not apply stays as an empty string, which keeps the others at their positions.
 */
#include "search/model/search_status.h"

#include <algorithm>

#include "common/engine_client/search_settings.h"
#include "common/view/hit_columns.h"
#include "search/model/search_description.h"

namespace zarnms {
namespace {

QString TypeText(SearchType type, bool withRi) {
    return SearchTypeName(type) + (withRi ? "(RI)" : "");
}

QString ScoringText(Ranking scoring) {
    switch (scoring) {
        case Ranking::Reverse: return "Rev ";
        case Ranking::Partial: return "PSS ";
        default: return {};
    }
}

// A type that uses the nominal precursor takes precedence over a presearch by mass. A mass of 0
// gives an empty text, not "0".
QString MassText(const SearchDescription& search) {
    const CSearchOptions& options = search.options;
    int mass = 0;
    if (UsesNominalPrecursor(options.type))
        mass = search.NominalPrecursor();
    else if (options.presearch == PresearchMode::ByMass)
        mass = options.presearchMass;
    return mass == 0 ? QString() : QString::number(mass);
}

}  // namespace

QStringList DescribeSearchStatus(const SearchSettings& next, const SearchDescription& shown) {
    const SearchType nextType = next.search.type;
    const QString nextText = "Type of Search: " + TypeText(nextType, next.ri.useInSearch && !IsAccurate(nextType));
    if (shown.kind != SearchKind::Spectrum)
        return {nextText, shown.kind == SearchKind::Structure ? "Structure" : "", {}, {}, {}};

    const CSearchOptions& options = shown.options;
    // The setting alone is not enough for "(RI)": the shown hits must also carry the extra column
    // for the match without RI.
    const bool usedRi =
        shown.riSettings.useInSearch && std::ranges::any_of(shown.extraColumns, [](const ExtraHitColumn& column) {
            return column.code == static_cast<int>(HitColumn::MatchWithoutRi);
        });
    // Relies on the order of the `SearchType` enumerators: a type after `Normal` never shows the
    // penalty.
    const bool penalized = options.ubiquityCorrection && options.type <= SearchType::Normal;
    return {nextText, "Displayed: " + TypeText(options.type, usedRi), ScoringText(options.scoring), MassText(shown),
            penalized ? "Penalize" : ""};
}

}  // namespace zarnms
