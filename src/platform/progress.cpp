/*
 * Passes progress windows, status texts and repaints to whichever sink is installed at the time of
 * the call, and wraps each progress object so that using it also stamps one shared time.
 */
#include "platform/progress.h"

#include <atomic>
#include <utility>

namespace zarnms {
namespace {

// A bare tick count, atomic because the listener's thread in `SingleInstance` reads it while the
// working thread writes.
std::atomic<std::chrono::steady_clock::rep> lastProgress{0};

void NoteProgress() {
    // Relaxed order is enough, as no other data is published through this time.
    lastProgress.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

/// Notes each call, for `LastProgress`.
class NotedProgress final : public Progress {
public:
    explicit NotedProgress(std::unique_ptr<Progress> shown) : shown(std::move(shown)) { NoteProgress(); }

    void SetString(ProgressLine line, const QString& text) override {
        NoteProgress();
        shown->SetString(line, text);
    }
    void SetPos(int position) override {
        NoteProgress();
        shown->SetPos(position);
    }
    void StepIt() override {
        NoteProgress();
        shown->StepIt();
    }
    bool IsCanceled() override {
        // Asking counts as progress too, so a loop that only polls for Cancel still shows as
        // alive.
        NoteProgress();
        return shown->IsCanceled();
    }

private:
    std::unique_ptr<Progress> shown;
};

class UnseenProgress final : public Progress {
public:
    void SetString(ProgressLine, const QString&) override {}
    void SetPos(int) override {}
    void StepIt() override {}
    bool IsCanceled() override { return false; }
};

}  // namespace

std::unique_ptr<Progress> OpenProgress(const QString& title, int low, int high) {
    ProgressSink* sink = ScopedProgressSink::Current();
    // Wrapped even without a sink, so that unattended work still moves the time.
    return std::make_unique<NotedProgress>(sink ? sink->Open(title, low, high) : std::make_unique<UnseenProgress>());
}

std::chrono::steady_clock::time_point LastProgress() {
    // `Server::Decide` compares this with a line's arrival: one that came at tick 500 is answered
    // `OK` once this reaches 500.
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(lastProgress.load(std::memory_order_relaxed)));
}

void ShowStatus(const QString& text) {
    if (ProgressSink* sink = ScopedProgressSink::Current())
        sink->ShowStatus(text);
}

void RepaintWindows() {
    if (ProgressSink* sink = ScopedProgressSink::Current())
        sink->Repaint();
}

}  // namespace zarnms
