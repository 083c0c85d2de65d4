#pragma once

namespace zarnms {

/// What every kind of search says when it comes back empty-handed.
inline constexpr const char* noHitsText = "No hits found.";

}  // namespace zarnms
