#pragma once

#include "engine/api/unaligned.h"

namespace zarnms {

/// What the engine hands to the progress callback, on the caller's thread.
struct EngineProgress {
    enum class Kind : std::int32_t { Text = 0, CancelQuestion = 1, Position = 4 };

    Unaligned<Kind> kind;
    char text[119];
    std::int8_t percent;
    /// The request's `shared.plain.progressUser`.
    PackedPointer<void> user;
    /// The callback's answer: nonzero asks the engine to give up.
    PackedInt32 cancel;
};

ZARNMS_FIELD_AT(EngineProgress, text, 4);
ZARNMS_FIELD_AT(EngineProgress, percent, 123);
ZARNMS_FIELD_AT(EngineProgress, user, 124);
ZARNMS_FIELD_AT(EngineProgress, cancel, 132);
static_assert(sizeof(EngineProgress) == 136);

using EngineProgressCallback = void (*)(EngineProgress*);

}  // namespace zarnms
