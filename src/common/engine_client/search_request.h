#pragma once

#include <memory>
#include <optional>

#include "common/engine_client/engine_request.h"
#include "common/engine_client/search_result.h"
#include "engine/api/constraint_block.h"

namespace zarnms {

class CSearchEngine;

/// A request with the libraries and the constraints of one kind of search, and the result that it fills.
struct SearchRequest : Request {
    /// Null, after a message, when no library is chosen or the constraints cannot be sent.
    static std::unique_ptr<SearchRequest> Prepare(const CSearchEngine& engine, SearchKind kind);

    bool IsConstrained() const { return result.constraints.has_value(); }

    /// Drops the hits that fail the constraints, if any. False, after a message, when that could not be done.
    [[nodiscard]] bool FilterHits();

    EngineConstraintBlock constraintBlock{};
    CSearchResult result;
};

}  // namespace zarnms
