#pragma once

#include <functional>
#include <optional>

#include "common/engine_client/search_result.h"

// The searches by number. Each shows its dialog again until a search has hits; nothing when the user cancels.

namespace zarnms {

class SharedState;

[[nodiscard]] std::optional<CSearchResult> RunIdSearchDialog(SharedState& workbench);
[[nodiscard]] std::optional<CSearchResult> RunCasSearchDialog(SharedState& workbench);
[[nodiscard]] std::optional<CSearchResult> RunRegistrySearchDialog(SharedState& workbench);
[[nodiscard]] std::optional<CSearchResult> RunRegistryCompoundSearchDialog(SharedState& workbench);

/// How the user sees that a search is running.
enum class SearchWaiting {
    BusyPointer,
    /// The search's own progress window, whose Cancel button must not look busy.
    ProgressWindow,
};

/// Runs a search for library spectra and gives its result only when that has hits. The user is told when it has none.
[[nodiscard]] std::optional<CSearchResult> SearchForHits(SharedState& workbench,
                                                         const std::function<std::optional<CSearchResult>()>& search,
                                                         SearchWaiting waiting = SearchWaiting::BusyPointer);

}  // namespace zarnms
