#pragma once

#include <QString>

#include <optional>

#include "platform/messages.h"

class QLayout;
class QLineEdit;

namespace zarnms {

/// The controls for what a search looks for.
struct SearchInput {
    QLayout* layout = nullptr;
    QLineEdit* value = nullptr;

    /// Makes the next thing typed replace the value.
    void Focus() const;
};

/// Lets the user type nothing but digits, or anything again.
void SetDigitsOnly(QLineEdit* edit, bool digitsOnly = true);

/// Lets the user type at most `longest` characters, on top of what the edit's validator lets through. A longer text
/// pasted is refused whole: cut at the limit, as the edit's own one cuts it, "15005" would become another number,
/// 1500, without a word.
void LimitLength(QLineEdit* edit, int longest);

/// The integer that the text begins with, or 0.
int LeadingInteger(const QLineEdit* edit);

/// For a `Fields::Check`: passes `valid` on, after showing the complaint when it is false.
[[nodiscard]] bool Require(bool valid, const QString& complaint);
[[nodiscard]] bool Require(bool valid, Message complaint);

/// The symbol in its proper case; nothing, after a message, when there is no such element.
[[nodiscard]] std::optional<QString> CheckElement(const QString& symbol);

}  // namespace zarnms
