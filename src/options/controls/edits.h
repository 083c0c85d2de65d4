#pragma once

#include <QString>

class QLineEdit;

namespace zarnms {

/// Lets the user type nothing but digits, or anything again.
void SetDigitsOnly(QLineEdit* edit, bool digitsOnly = true);

/// The integer that the text begins with, or 0.
int LeadingInteger(const QLineEdit* edit);

/// For a `Fields::Check`: passes `valid` on, after showing the complaint when it is false.
bool Require(bool valid, const QString& complaint);

}  // namespace zarnms
