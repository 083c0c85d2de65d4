#pragma once

#include <cstdint>
#include <map>

#include "base/error.h"

namespace zarnms {
struct EngineRequest;
enum class EngineOp : std::int32_t;
}  // namespace zarnms

namespace zarnms::engine {

class EngineState;

/// The result codes of `EngineCall`.
enum class Result : std::int32_t {
    Ok = 0,
    Failed = -1,  ///< Any `Error`.
    NotFound = -2,
    BadRequest = -3,
    Cancelled = -4,
    NotInitialized = -5,
    UnknownOperation = -6,
    OutOfMemory = -7,
    NotStored = -17,  ///< Operation 113 changed nothing.
    TooManySimilarSpectra = -305,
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
