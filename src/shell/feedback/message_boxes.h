#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

#include "platform/messages.h"

namespace zarnms {

/// Shows the program's messages and questions while it lives.
class MessageBoxes final : public QObject, public MessageSink {
public:
    /// With nobody to see them, texts go to standard error, and questions and modal dialogs are declined. Each modal
    /// dialog that comes up is logged in the category "zarnms.dialogs", whose debug messages are off unless Qt's
    /// logging rules turn them on: a program that drives this one can then tell when it waits for an answer.
    explicit MessageBoxes(bool hasDisplay);

    void Show(const QString& text, MessageIcon icon) override;
    int Ask(const Question& question) override;
    void RequestQuit(int code) override;

    /// Of the fatal error that was shown, if one was.
    std::optional<int> ExitCode() const { return exitCode; }

    /// How the program ends after a fatal error, once its message has been read: as by the user's close once the user
    /// has finished what is open, so that a message told after the fatal one is read too and an editor's changes are
    /// stored or discarded by the user. Without it, the event loop is asked to quit.
    void EndBy(std::function<void()> end) { ending = std::move(end); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    int Run(const Question& question, MessageIcon icon) const;

    bool hasDisplay;
    std::optional<int> exitCode;
    std::function<void()> ending;
    ScopedMessageSink installed{*this};
};

}  // namespace zarnms
