#pragma once

#include <span>
#include <vector>

namespace zarnms::engine {

class Library;

/// A hit of a spectrum search, as the estimates from a hit list see it.
struct ScoredHit {
    const Library* library = nullptr;
    int number = 0;
    /// The match factor, 0 to 999.
    int match = 0;
};

/// A hit this many points below another has 1/e of its say.
inline constexpr double voteFalloff = 45;

/// Each hit's share in a vote. It falls off exponentially below the best match, so that a clear first hit decides and
/// a crowd of equally poor ones is heard alike.
std::vector<double> VoteShares(std::span<const ScoredHit> hits);

}  // namespace zarnms::engine
