#pragma once

#include <cstddef>
#include <functional>

namespace zarnms {

/// How many threads this process can run at once.
std::size_t CoreCount();

/// Calls `work(i)` for every i below `count`, on all cores, the calling thread among them, and returns when all are
/// done. After an exception no further item is begun, and the first is thrown again here. A call from within `work`
/// stays on its own thread, so nested loops do not multiply the threads.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace zarnms
