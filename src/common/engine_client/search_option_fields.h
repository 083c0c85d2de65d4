#pragma once

#include "common/options/library_search_options.h"

namespace zarnms {

struct EngineRequest;
struct EngineSpectrumBuffer;

/// Fills the request's search options, but for the retention-index fields.
void SetSearchOptions(EngineRequest& request, EngineSpectrumBuffer& query, const CSearchOptions& options);

/// Adds what only the two hybrid types need, to the request and to its query.
void PrepareHybridSearch(EngineRequest& request, const CSearchOptions& options);

}  // namespace zarnms
