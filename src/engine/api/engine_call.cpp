#include "engine/api/engine_call.h"

#include <memory>
#include <new>

#include "base/fixed_text.h"
#include "engine/api/engine_state.h"
#include "engine/api/operations.h"
#include "engine/api/packed_mz.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"

namespace zarnms {
namespace {

using namespace engine;

/// Shared, so that a call outlives a shut-down from within its own progress callback.
std::shared_ptr<EngineState> currentState;

std::int32_t Dispatch(EngineRequest& request, EngineOp op) {
    if (op == EngineOp::Initialize) {
        currentState = std::make_shared<EngineState>();
        return engineResult::ok;
    }
    if (op == EngineOp::Shutdown) {
        currentState.reset();
        return engineResult::ok;
    }
    const auto handler = Operations().find(op);
    if (handler == Operations().end())
        return engineResult::unknownOperation;
    const auto state = currentState;
    return state ? static_cast<std::int32_t>(handler->second(*state, request)) : engineResult::notInitialized;
}

}  // namespace

std::int32_t EngineCall(EngineRequest* request, EngineOp op) {
    if (request == nullptr)
        return engineResult::badRequest;
    try {
        return Dispatch(*request, op);
    } catch (const ResultError& error) {
        return static_cast<std::int32_t>(error.result);
    } catch (const Cancelled&) {
        return engineResult::cancelled;
    } catch (const Error& error) {
        // The code alone would leave the user to guess whether a library, a constraint or a text was at fault.
        SetReason(*request, error);
        return engineResult::failed;
    } catch (const std::bad_alloc&) {
        static_cast<void>(SetFieldText(request->text, "There is not enough memory."));  // it fits
        return engineResult::failed;
    } catch (const std::exception&) {
        return engineResult::failed;
    }
}

double EngineMassToDouble(std::int32_t mass) {
    return DecodePackedMz(static_cast<std::uint32_t>(mass));
}

}  // namespace zarnms
