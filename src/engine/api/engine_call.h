#pragma once

#include "engine/api/request_block.h"

namespace zarnms {

/// Runs one operation of the search engine and returns an `engineResult`. It never throws.
[[nodiscard]] std::int32_t EngineCall(EngineRequest* request, EngineOp op);

/// The m/z that a bound of a mass window stands for.
double EngineMassToDouble(std::int32_t mass);

}  // namespace zarnms
