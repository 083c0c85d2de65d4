#pragma once

#include <chrono>
#include <filesystem>

// The waits of a change for a library that another program is changing, which the program may show and give up.
namespace zarnms::engine {

/// The longest that a change waits for another program to finish changing the library.
inline constexpr std::chrono::milliseconds longestLibraryWait(15'000);

class LibraryWaitObserver {
public:
    virtual ~LibraryWaitObserver() = default;

    /// Every few milliseconds of a wait, on the waiting thread. False gives the wait up, and the change fails as
    /// cancelled, having changed nothing.
    virtual bool Waiting(const std::filesystem::path& file, std::chrono::milliseconds waited) = 0;
    /// After a wait, whether the change could go on or not, before the change goes on.
    virtual void Ended() = 0;
};

/// One for every thread of the process; none, as at start, with null. Install it before any thread waits.
void ObserveLibraryWaits(LibraryWaitObserver* observer);

}  // namespace zarnms::engine
