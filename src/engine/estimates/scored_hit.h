#pragma once

namespace zarnms::engine {

class Library;

/// A hit of a spectrum search, as the estimates from a hit list see it.
struct ScoredHit {
    const Library* library = nullptr;
    int number = 0;
    /// The match factor, 0 to 999.
    int match = 0;
};

}  // namespace zarnms::engine
