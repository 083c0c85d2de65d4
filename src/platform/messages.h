#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/scoped_service.h"
#include "platform/string_table.h"
#include "platform/strings.h"

// How any code speaks to the user. Without a `MessageSink` texts go to standard error and questions are declined.
namespace zarnms {

enum class MessageIcon { Plain, Information, Question, Warning };

struct Question {
    QString text;
    /// Button labels. One of them changes nothing, and is the answer when the box is closed or cannot be shown.
    QStringList answers;
    int defaultAnswer = 0;
    /// The one that changes nothing; the last when negative.
    int declinedAnswer = -1;
    /// The answer when the box cannot be shown, for nobody is there to act on the others; the declined one when
    /// negative.
    int unattendedAnswer = -1;
    /// The program's name when empty.
    QString caption;
    MessageIcon icon = MessageIcon::Question;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;

    /// Returns when the user has seen the text.
    virtual void Show(const QString& text, MessageIcon icon) = 0;

    /// The index of the chosen answer.
    virtual int Ask(const Question& question) = 0;

    /// Ends the program once the caller has returned to the event loop.
    virtual void RequestQuit(int exitCode) = 0;
};

using ScopedMessageSink = ScopedService<MessageSink>;

/// For its life, a text already shown is not shown again, so that a batch of searches tells each failure once rather
/// than for every spectrum. Questions and the end of the program pass through to the sink outside it.
class ScopedTellingOnce final : public MessageSink {
public:
    ScopedTellingOnce() : outer(ScopedMessageSink::Current()), guard(*this) {}

    void Show(const QString& text, MessageIcon icon) override;
    int Ask(const Question& question) override;
    void RequestQuit(int exitCode) override;

private:
    MessageSink* outer;
    QStringList shown;
    ScopedMessageSink guard;
};

/// For what nobody is there to see.
void PrintToStandardError(const QString& text);

/// Through `sink`, or without one to standard error.
void ShowThrough(MessageSink* sink, const QString& text, MessageIcon icon);
/// Through `sink`, or without one to standard error, declined.
int AskThrough(MessageSink* sink, const Question& question);

void ShowMessage(const QString& text, MessageIcon icon = MessageIcon::Plain);

/// A message under a caption of its own, with the exclamation mark.
void ShowWarning(const QString& caption, const QString& text);

/// Shows a failure that has no number, such as an `Error`, in the form of the numbered ones.
void ShowError(const QString& cause);

/// Shows a text in the form of the numbered warnings, for a numbered error that has lost nothing, as told after it.
void ShowAsWarning(const QString& text);

/// The text of a failure with why it happened on a line of its own, where something says why.
QString WithReason(const QString& text, const QString& reason);

/// Shows a finished text with the prefix, icon and consequence of the message's range.
void ShowMessageText(Message message, const QString& text);

/// The message with its arguments filled in, without the prefix of its range.
template <typename... Args>
QString MessageText(Message message, const Args&... args) {
    const auto format = MessageFormat(message);
    return format ? Sprintf(*format, args...) : Sprintf("Unknown error detected: %d", message);
}

template <typename... Args>
void ShowMessageById(Message message, const Args&... args) {
    ShowMessageText(message, MessageText(message, args...));
}

/// The index of the chosen answer.
int Ask(const Question& question);

int DeclinedAnswer(const Question& question);
int UnattendedAnswer(const Question& question);

bool AskYesNo(const QString& text);
bool AskOkCancel(const QString& text);

enum class Choice { First = 1, Second, Cancel };

Choice Ask3(const QString& caption, const QString& text, const QString& first, const QString& second,
            const QString& cancel);

}  // namespace zarnms
