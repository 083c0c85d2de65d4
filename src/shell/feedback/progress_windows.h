#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <functional>

#include "platform/progress.h"

namespace zarnms {

class SharedState;

/// Shows the progress of long operations while it lives. A progress window appears only when its operation has lasted
/// for `delay`, and never in an unattended run; the run counts as busy (`SharedState::Busy`) while one is open, seen or
/// not.
class ProgressWindows final : public ProgressSink {
public:
    using StatusPane = std::function<void(const QString&)>;

    ProgressWindows(SharedState& workbench, StatusPane statusPane,
                    std::chrono::milliseconds delay = std::chrono::milliseconds(400));

    std::unique_ptr<Progress> Open(const QString& title, int low, int high) override;
    void ShowStatus(const QString& text) override;
    void Repaint() override;

private:
    SharedState& workbench;
    StatusPane statusPane;
    std::chrono::milliseconds delay;
    QElapsedTimer sinceRepaint;
    ScopedProgressSink installed{*this};
};

}  // namespace zarnms
