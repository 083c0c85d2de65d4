#pragma once

#include <QString>

#include <chrono>
#include <memory>

#include "platform/scoped_service.h"

// How a long operation shows that it is alive. Without a `ProgressSink` nothing is shown and nothing is cancelled.
namespace zarnms {

/// The lines of text of a progress window, from the top. The three first hold one line each, the last as many as its
/// text has.
enum class ProgressLine { First, Second, Third, Details };

/// One progress window, open for the life of this object. All its calls are cheap enough for an inner loop.
class Progress {
public:
    static constexpr int lineCount = 4;

    virtual ~Progress() = default;

    virtual void SetString(ProgressLine line, const QString& text) = 0;
    virtual void SetPos(int position) = 0;
    virtual void StepIt() = 0;

    /// Whether the user has pressed Cancel.
    virtual bool IsCanceled() = 0;
};

class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    virtual std::unique_ptr<Progress> Open(const QString& title, int low, int high) = 0;
    virtual void ShowStatus(const QString& text) = 0;
    virtual void Repaint() = 0;
};

using ScopedProgressSink = ScopedService<ProgressSink>;

/// Never null.
std::unique_ptr<Progress> OpenProgress(const QString& title, int low = 0, int high = 100);

/// When a `Progress` was last called: a long operation of the program's own thread that processes no events, as an
/// unattended search, still shows so that the thread is at work and not hung. The epoch before any was.
std::chrono::steady_clock::time_point LastProgress();

/// Puts a text in the first pane of the status bar.
void ShowStatus(const QString& text);

/// Lets windows repaint in the middle of an operation. No input is handled, so no second operation can begin.
void RepaintWindows();

}  // namespace zarnms
