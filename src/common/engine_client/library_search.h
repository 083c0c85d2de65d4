#pragma once

#include <optional>
#include <vector>

#include "common/engine_client/progress_range.h"
#include "common/engine_client/search_result.h"
#include "common/options/library_search_options.h"

namespace zarnms {

class CSearchEngine;
struct SearchSettings;

/// Searches the chosen libraries for a spectrum, with the context's options and constraints. The result may have no
/// hits. Nothing when the user cancelled, or, after a message, when the search could not be made.
[[nodiscard]] std::optional<CSearchResult> SearchLibrary(const CSearchEngine& engine, const CSpectrum& query,
                                                         ProgressRange progress = {});

/// What a hybrid comparison did with one peak of the reference.
struct HybridMatchRow {
    int value = 0;
    int code = 0;
    QString text;
};

struct SpectrumComparison {
    int match = 0;
    /// The reverse match factor, or for the tandem search types the dot product.
    int secondFactor = 0;
    std::vector<HybridMatchRow> rows;
    SearchType type = SearchType::Normal;
    /// How the search orders its hits, and the score that it orders them by.
    Ranking ranking = Ranking::Full;
    int rankingScore = 0;
};

/// Scores one spectrum against another as the library search would. Both factors are 0 when that is not possible.
SpectrumComparison CompareSpectra(const SearchSettings& settings, const CSpectrum& unknown, const CSpectrum& reference);

}  // namespace zarnms
