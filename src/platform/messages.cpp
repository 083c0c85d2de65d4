/*
 * Passes texts and questions to the current `MessageSink`, or prints them to standard error when
 * there is none. `ScopedTellingOnce` is itself a sink, which drops repeated texts and forwards the
 * rest to the sink that was current before it. The number of a message decides its prefix and
 * whether the program is asked to quit.
 */
#include "platform/messages.h"

#include <cstdio>

namespace zarnms {
namespace {

// Numbers below 4201 are errors, 4201 to 4300 warnings, and those from 4301 on fatal.
constexpr int firstWarning = 4201;
constexpr int firstFatalError = 4301;

}  // namespace

void PrintToStandardError(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void ShowThrough(MessageSink* sink, const QString& text, MessageIcon icon) {
    if (sink)
        sink->Show(text, icon);
    else
        PrintToStandardError(text);
}

int AskThrough(MessageSink* sink, const Question& question) {
    if (sink)
        return sink->Ask(question);
    PrintToStandardError(question.text);
    return UnattendedAnswer(question);
}

void ScopedTellingOnce::Show(const QString& text, MessageIcon icon) {
    // Only the whole text is compared, so the same message with another argument is still shown,
    // while a different icon makes no difference.
    if (shown.contains(text))
        return;
    shown.append(text);
    ShowThrough(outer, text, icon);
}

int ScopedTellingOnce::Ask(const Question& question) {
    return AskThrough(outer, question);
}

void ScopedTellingOnce::RequestQuit(int exitCode) {
    if (outer)
        outer->RequestQuit(exitCode);
}

void ShowMessage(const QString& text, MessageIcon icon) {
    ShowThrough(ScopedMessageSink::Current(), text, icon);
}

void ShowWarning(const QString& caption, const QString& text) {
    // Asked as a question with a single answer, because `Show` takes no caption.
    Ask({.text = text, .answers = {"OK"}, .caption = caption, .icon = MessageIcon::Warning});
}

QString WithReason(const QString& text, const QString& reason) {
    return reason.isEmpty() ? text : text + '\n' + reason;
}

void ShowError(const QString& cause) {
    ShowMessage("Error: " + cause);
}

void ShowAsWarning(const QString& text) {
    ShowMessage("Warning:" + text, MessageIcon::Information);
}

void ShowMessageText(Message message, const QString& text) {
    const int id = static_cast<int>(message);
    // A number without a format has no meaningful range, so its text goes out without a prefix and
    // never ends the program.
    if (!MessageFormat(message)) {
        ShowMessage(text);
    } else if (id < firstWarning) {
        ShowError(text);
    } else if (id < firstFatalError) {
        ShowAsWarning(text);
    } else {
        ShowError(text + "\nThis is the fatal error, now terminating.");
        // The request returns, so the caller carries on until the event loop is reached. Without a
        // sink nothing asks for the end.
        if (MessageSink* sink = ScopedMessageSink::Current())
            sink->RequestQuit(id);
    }
}

int Ask(const Question& question) {
    return AskThrough(ScopedMessageSink::Current(), question);
}

int DeclinedAnswer(const Question& question) {
    // With "&Yes" and "&No" and no index set, this gives 1, so `AskYesNo` returns false when
    // nobody can answer.
    return question.declinedAnswer >= 0 ? question.declinedAnswer : static_cast<int>(question.answers.size()) - 1;
}

int UnattendedAnswer(const Question& question) {
    return question.unattendedAnswer >= 0 ? question.unattendedAnswer : DeclinedAnswer(question);
}

bool AskYesNo(const QString& text) {
    return Ask({text, {"&Yes", "&No"}}) == 0;
}

bool AskOkCancel(const QString& text) {
    return Ask({text, {"OK", "Cancel"}}) == 0;
}

Choice Ask3(const QString& caption, const QString& text, const QString& first, const QString& second,
            const QString& cancel) {
    // Answers count from 0 and `Choice` from 1: the last answer, index 2, becomes 3, `Cancel`,
    // which is also the result when nobody can answer.
    return static_cast<Choice>(Ask({.text = text, .answers = {first, second, cancel}, .caption = caption}) + 1);
}

}  // namespace zarnms
