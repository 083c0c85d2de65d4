#pragma once

#include <QStringList>

#include <array>
#include <climits>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/messages.h"
#include "platform/progress.h"
#include "support/qt/printers.h"

namespace zarnms::test {

/// Stands in for the message boxes while it lives.
class MessageRecorder final : public MessageSink {
public:
    void Show(const QString& text, MessageIcon icon) override;
    int Ask(const Question& question) override;
    void RequestQuit(int code) override { exitCode = code; }

    /// Messages and questions, in the order shown.
    QStringList texts;
    std::vector<MessageIcon> icons;
    std::optional<int> exitCode;

    /// Answers for the coming questions. When they run out, questions are declined.
    std::deque<int> answers;
    /// An answer that takes the button that Enter presses.
    static constexpr int enter = -1;

private:
    ScopedMessageSink installed{*this};
};

/// Stands in for the progress windows and the status bar while it lives.
class ProgressRecorder final : public ProgressSink {
public:
    std::unique_ptr<Progress> Open(const QString& title, int low, int high) override;
    void ShowStatus(const QString& text) override { statuses += text; }
    void Repaint() override {
        if (onRepaint)
            onRepaint();
    }

    QStringList titles;
    QStringList lines;
    /// What each line of the window opened last shows, from the top.
    std::array<QString, Progress::lineCount> shown;
    QStringList statuses;
    std::vector<int> positions;

    /// How many times the cancel question is answered with no before the user presses Cancel.
    int checksBeforeCancel = INT_MAX;
    /// Called where windows would repaint, as they do while an operation runs without a window of its own.
    std::function<void()> onRepaint;

private:
    ScopedProgressSink installed{*this};
};

}  // namespace zarnms::test
