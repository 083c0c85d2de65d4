#pragma once

#include <cmath>
#include <cstdint>

#ifdef __SSE__
#include <xmmintrin.h>
#endif

// Four numbers that the processor works on at once. A comparison gives -1 in the lanes where it holds, and else 0.
namespace zarnms::engine {

inline constexpr int laneCount = 4;
using Lanes = float __attribute__((vector_size(laneCount * sizeof(float))));
using IntegerLanes = std::int32_t __attribute__((vector_size(laneCount * sizeof(std::int32_t))));

/// Lane i is `valueOf(i)`.
template <typename Vector>
Vector MakeLanes(auto valueOf) {
    return Vector{valueOf(0), valueOf(1), valueOf(2), valueOf(3)};
}

inline float SumOf(Lanes lanes) {
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

inline Lanes SquareRoots(Lanes lanes) {
#ifdef __SSE__
    return _mm_sqrt_ps(lanes);
#else
    return MakeLanes<Lanes>([&](int i) { return std::sqrt(lanes[i]); });
#endif
}

}  // namespace zarnms::engine
