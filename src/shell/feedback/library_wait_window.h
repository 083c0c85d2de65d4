#pragma once

#include <QPointer>

#include <chrono>
#include <filesystem>
#include <optional>

#include "engine/library/library_wait.h"
#include "shell/wait_cursor.h"

namespace zarnms {

class SharedState;

/// While it lives, a change that waits on the program's thread for a library that another program is changing shows
/// the busy pointer and, once it has waited for `delay`, a window that names the library, shows how long the change
/// waits at most, and offers Cancel, which gives the change up; so does a signal that asks the program to end. Only
/// that window is painted and takes input meanwhile: the library's connection is in the middle of a statement and can
/// serve no other, which a view that is painted may ask of it. A statement that the events let through run meanwhile,
/// and that waits in turn, shares the window and its Cancel, and its bar goes on with the time of the wait around it.
/// Unattended, and on other threads, nothing is shown.
class LibraryWaitWindows final : public engine::LibraryWaitObserver {
public:
    explicit LibraryWaitWindows(SharedState& workbench,
                                std::chrono::milliseconds delay = std::chrono::milliseconds(400));
    ~LibraryWaitWindows() override;
    LibraryWaitWindows(const LibraryWaitWindows&) = delete;
    LibraryWaitWindows& operator=(const LibraryWaitWindows&) = delete;

    bool Waiting(const std::filesystem::path& file, std::chrono::milliseconds waited) override;
    void Ended() override;

private:
    class Window;

    SharedState& workbench;
    std::chrono::milliseconds delay;
    std::optional<WaitCursor> cursor;
    QPointer<Window> window;
    /// Whether other windows were kept from painting during the wait.
    bool heldBack = false;
    /// How deep the waits are in letting events through.
    int passingEvents = 0;
    /// How long the innermost wait that lets them through had been shown to wait then.
    std::chrono::milliseconds shownWhilePassing{0};
};

}  // namespace zarnms
