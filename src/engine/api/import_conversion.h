#pragma once

#include "formats/import_options.h"

namespace zarnms {
struct EngineRequest;
}

namespace zarnms::engine {

/// How a request to read a file's spectrum wants it read.
formats::ImportOptions ImportOptionsOf(const EngineRequest& request);

}  // namespace zarnms::engine
