#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/libraries/search_kind.h"
#include "common/options/ri_search_settings.h"
#include "common/options/search_constraints.h"
#include "common/spectrum/spectrum.h"

namespace zarnms {

/// The scores of one hit of a search by spectrum or by structure.
struct HitScoreRecord {
    static constexpr int extraColumnCount = 15;
    static constexpr int noProbability = -1;

    /// The indexes of `texts`.
    enum Text { PredictedFormula, FormulaDifference, UnsaturationDifference, RiDifference, Percentage, EstimatedRi };
    static constexpr int textCount = EstimatedRi + 1;

    /// For a structure the dot product.
    std::int32_t match = 0;
    /// For a structure the distance.
    std::int32_t reverseMatch = 0;
    /// In hundredths of a percent; negative for none.
    std::int32_t probability = 0;
    /// Shared by the hits of one compound; 0 for none.
    std::int32_t compoundSet = 0;
    /// The two glycopeptide scores that are not the main one.
    std::int32_t score4 = 0;
    std::int32_t score5 = 0;
    /// In the order of the result's extra columns.
    std::array<float, extraColumnCount> extraValues{};
    std::array<std::int16_t, 4> peakStatisticsA{};
    std::array<std::int16_t, 4> peakStatisticsB{};
    /// Of a hybrid search.
    std::array<QString, textCount> texts;

    bool operator==(const HitScoreRecord&) const = default;
};

/// A further score column that the engine reported. One without a title carries no values.
struct ExtraHitColumn {
    std::int32_t code = 0;
    QString title;

    bool operator==(const ExtraHitColumn&) const = default;
};

/// What a search hands to a hit list: the hits, and copies of the options that it ran with.
struct CSearchResult {
    SearchKind kind = SearchKind::None;
    /// For the history.
    QString title;
    /// Empty unless the search was by spectrum or by structure.
    CSpectrum query;
    /// Only when the search applied them.
    std::optional<CSearchConstraints> constraints;
    std::optional<CSearchOptions> options;
    std::optional<CAnyPeaksOptions> anyPeaksOptions;
    std::optional<CExactMassOptions> exactMassOptions;
    std::optional<RiSearchSettings> riSettings;
    std::optional<CPrecursorSearchOptions> precursorOptions;
    /// The in-library factor of a spectrum search; all that a sequential search found, kept or not.
    std::int32_t inLibraryCount = 0;
    /// A search by spectrum: how many spectra of the libraries the presearch and the constraints let through to be
    /// scored against the unknown, whether they became hits or not.
    std::int32_t comparedCount = 0;
    /// In the engine's order.
    std::vector<SpectrumLocator> hits;
    /// One for each hit of a search by spectrum or by structure, else none.
    std::vector<HitScoreRecord> scores;
    std::vector<ExtraHitColumn> extraColumns;
    /// By hit; may be shorter than `hits`.
    QStringList notes;
};

}  // namespace zarnms
