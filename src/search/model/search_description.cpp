/*
 * Derives from the settings of a search the values that a hit list shows or computes with: the
 * mass searched for, its error, the retention index and the weight it suggests. Most of these
 * depend on the kind of search first and on its options second. Extra columns are found by code,
 * and their place in the list of columns is also the place of their value in each hit's scores.
 */
#include "search/model/search_description.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/api/spectrum_buffer.h"
#include "search/model/hit_group.h"

namespace zarnms {

bool SearchDescription::IsHybrid() const {
    return IsSpectrumSearch(SearchType::Hybrid) || IsSpectrumSearch(SearchType::TandemHybrid);
}

bool SearchDescription::IsGlycopeptide() const {
    return kind == SearchKind::Spectrum && IsAccurate(options.type) && options.peptideSearch &&
           options.glycopeptideSearch;
}

bool SearchDescription::HasInLibraryFactor() const {
    // Relies on the order of the search types: every type up to Normal qualifies.
    return kind == SearchKind::Spectrum && options.type <= SearchType::Normal && !IsReverse();
}

bool SearchDescription::HasNonPolarRi() const {
    return riSettings.columnType == RetentionColumn::SemiStandardNonPolar ||
           (riSettings.columnType == RetentionColumn::StandardNonPolar && riSettings.useOtherNonPolar);
}

double SearchDescription::TargetMass() const {
    if (kind != SearchKind::Spectrum) {
        return 0;
    }
    return options.precursorInSpectrum ? query.PrecursorOrMolecularWeight() : options.precursorMz;
}

int SearchDescription::NominalPrecursor() const {
    return options.precursorMassInSpectrum ? query.NominalMass() : options.precursorMass;
}

double SearchDescription::MassErrorPpm(const CHitGroup& group) const {
    constexpr double million = 1e6;
    // Relative to the hit's mass and positive when the query is heavier: 500.005 against 500 gives
    // 10 ppm. A hit without a mass gives 0 instead of a division by zero.
    return group.mass == 0 ? 0 : (TargetMass() - group.mass) * million / group.mass;
}

std::optional<float> SearchDescription::ExtraValue(const CHitGroup& group, HitColumn column) const {
    const auto found = std::ranges::find(extraColumns, static_cast<int>(column), &ExtraHitColumn::code);
    const auto position = found - extraColumns.begin();
    // A list may name more columns than a score record has room for; those beyond it count as
    // absent.
    if (found == extraColumns.end() || position >= HitScoreRecord::extraColumnCount) {
        return std::nullopt;
    }
    return group.Scores().extraValues[position];
}

int SearchDescription::LibraryRi(const CHitGroup& group) const {
    const auto value = ExtraValue(group, HitColumn::LibraryRi);
    if (!value) {
        return 0;
    }
    const int measured = RetentionIndexOf(*value);
    return measured == 0 && kind != SearchKind::Spectrum && HasNonPolarRi() ? group.predictedRi : measured;
}

double SearchDescription::WeightFromRi(int molecularWeight, int libraryRi) const {
    // Each CH2 group adds 14 to the weight and 100 to the index.
    constexpr double weightPerIndexUnit = 14.0 / 100;
    // A hit of weight 142 and index 1100 under a query of index 1200 gives 142 + 100 * 0.14 = 156,
    // one CH2 more.
    return molecularWeight + (queryRi - libraryRi) * weightPerIndexUnit;
}

int IntegerPart(double value) {
    constexpr double largest = std::numeric_limits<int>::max();
    // Converting NaN or a number beyond the range of int is undefined, and clamping does not catch
    // NaN, hence the separate test.
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -largest, largest));
}

int RetentionIndexOf(float value) {
    return RetentionIndexWord::Unpack(IntegerPart(value)).value;
}

}  // namespace zarnms
