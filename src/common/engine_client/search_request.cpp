/*
 * Builds a search request with its libraries and constraints, and filters its hits after the
 * search. `result.constraints` links the two steps: `Prepare` sets it only when constraints apply,
 * and without it `FilterHits` succeeds at once.
 */
#include "common/engine_client/search_request.h"

#include "common/engine_client/search_engine.h"
#include "platform/messages.h"

namespace zarnms {

std::unique_ptr<SearchRequest> SearchRequest::Prepare(const CSearchEngine& engine, SearchKind kind) {
    auto request = std::make_unique<SearchRequest>();
    request->result.kind = kind;
    if (engine.Libraries().MakeSelection(request->selection, kind) == 0) {
        ShowMessageById(Message::NoLibrariesToSearch);
        return nullptr;
    }
    if (const CSearchConstraints& conditions = engine.Settings().constraints;
        conditions.AppliesTo(kind, engine.Mode())) {
        if (!conditions.ToEngineBlock(request->constraintBlock, kind, engine.Mode()))
            return nullptr;
        // Points into the request itself, so the request must stay where it was allocated.
        request->constraints = &request->constraintBlock;
        request->result.constraints = conditions.ActingOn(kind, engine.Mode());
    }
    return request;
}

bool SearchRequest::FilterHits() {
    return !IsConstrained() || SearchSucceeded(*this, Run(EngineOp::FilterHits));
}

}  // namespace zarnms
