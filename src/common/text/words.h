#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zarnms {

/// The fields between TABs; a TAB at the end starts no further field.
QStringList SplitTabFields(const QString& text);

/// The words between runs of blanks; a leading blank gives an empty first word.
QStringList SplitWords(const QString& text);

/// Takes `key=value`, `key="several words"` or `"key=several words"` out of the text, with the blanks after it, and
/// returns the value.
std::optional<QString> ExtractKeyValue(QString& text, const QString& key);

/// Orders texts by code unit, ignoring the case of A to Z only, so that lists sort alike in every locale.
int CompareIgnoringAsciiCase(QStringView a, QStringView b);

}  // namespace zarnms
