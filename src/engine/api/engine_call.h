#pragma once

#include "engine/api/request_block.h"

namespace zarnms {

/// Runs one operation of the search engine and returns an `engineResult`. It never throws. A failure whose cause it
/// can tell, such as a library that cannot be read or a constraint text that it cannot parse, leaves that reason in the
/// request's text, as `SetReason` writes it; one that only its code tells leaves the text as it was.
[[nodiscard]] std::int32_t EngineCall(EngineRequest* request, EngineOp op);

/// The m/z that a bound of a mass window stands for.
double EngineMassToDouble(std::int32_t mass);

}  // namespace zarnms
