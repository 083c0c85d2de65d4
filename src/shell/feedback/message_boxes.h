#pragma once

#include <QObject>

#include <optional>

#include "platform/messages.h"

namespace zarnms {

/// Shows the program's messages and questions while it lives.
class MessageBoxes final : public QObject, public MessageSink {
public:
    /// With nobody to see them, texts go to standard error, and questions and modal dialogs are declined.
    explicit MessageBoxes(bool hasDisplay);

    void Show(const QString& text, MessageIcon icon) override;
    int Ask(const Question& question) override;
    void RequestQuit(int code) override;

    /// Of the fatal error that was shown, if one was.
    std::optional<int> ExitCode() const { return exitCode; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    int Run(const Question& question, MessageIcon icon) const;

    bool hasDisplay;
    std::optional<int> exitCode;
    ScopedMessageSink installed{*this};
};

}  // namespace zarnms
