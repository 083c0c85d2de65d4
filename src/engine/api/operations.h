#pragma once

#include <cstdint>
#include <map>

#include "base/error.h"
#include "engine/api/engine_op.h"

namespace zarnms {
struct EngineRequest;
}  // namespace zarnms

namespace zarnms::engine {

class EngineState;

/// How a handler ends. `Failed` is also what any `Error` comes to.
enum class Result : std::int32_t {
    Ok = engineResult::ok,
    TooManySimilarSpectra = engineResult::tooManySimilarSpectra,
    Failed = engineResult::failed,
    BadRequest = engineResult::badRequest,
    BadText = engineResult::badText,
    NotFound = engineResult::notFound,
    ReadOnly = engineResult::readOnly,
    NoIndex = engineResult::noIndex,
    Cancelled = engineResult::cancelled,
    TooLarge = engineResult::tooLarge,
    StoreTargetUnreadable = engineResult::storeTargetUnreadable,
    StoreTargetReadOnly = engineResult::storeTargetReadOnly,
    StoreRolledBack = engineResult::storeRolledBack,
};

/// Ends an operation with a particular result code.
class ResultError : public Error {
public:
    explicit ResultError(Result result) : Error("engine result {}", static_cast<int>(result)), result(result) {}

    Result result;
};

/// Carries out one operation. It may throw: `EngineCall` turns exceptions into result codes.
using Handler = Result (*)(EngineState& state, EngineRequest& request);
using OperationTable = std::map<EngineOp, Handler>;

/// Every operation's handler.
const OperationTable& Operations();

// Each subject keeps its handlers in a file of its own under api/handlers/, and operations.cpp collects them.
OperationTable LibraryOperations();
OperationTable SpectrumOperations();
OperationTable NameOperations();
OperationTable StructureOperations();
OperationTable FileOperations();
OperationTable LookupOperations();
OperationTable SearchOperations();
OperationTable EstimateOperations();

}  // namespace zarnms::engine
