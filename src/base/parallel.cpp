/*
 * Spreads a loop over threads that draw their indexes from one shared atomic counter, so a slow
 * item holds up only the thread that has it. The calling thread draws too, and the others are
 * joined before any failure is rethrown.
 */
#include "base/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zarnms {
namespace {

thread_local bool insideParallelLoop = false;

}  // namespace

std::size_t CoreCount() {
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? static_cast<std::size_t>(CPU_COUNT(&cores)) : 1;
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (insideParallelLoop || count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }

    std::atomic<std::size_t> next = 0;
    std::exception_ptr failure;
    std::once_flag firstFailure;
    const auto takeItems = [&] {
        insideParallelLoop = true;
        try {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            // Other threads finish the item they are on, then draw an index past the end and stop.
            next = count;
            std::call_once(firstFailure, [&] { failure = std::current_exception(); });
        }
        insideParallelLoop = false;
    };
    {
        // One fewer, as this thread works too: 3 items on 8 cores start 2. Leaving the block joins
        // them, so `failure` is read only after all writes to it.
        std::vector<std::jthread> others(std::min(count, CoreCount()) - 1);
        for (std::jthread& thread : others) {
            try {
                thread = std::jthread(takeItems);
            } catch (const std::system_error&) {
                // The system has no more threads to give, for now: those that started, and this one, share the work.
                break;
            }
        }
        takeItems();
    }
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace zarnms
