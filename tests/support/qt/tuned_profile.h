#pragma once

#include <QRegularExpression>
#include <QString>

#include <string>

#include "platform/profile.h"

namespace zarnms::test {

/// The stored text with each whole number moved up by one, which takes every number off its default. What reading
/// such a text keeps is a record that a user could have tuned.
inline std::string Tuned(const std::string& text) {
    static const QRegularExpression number("=(\\d+)\r\n");
    const QString stored = QString::fromStdString(text);
    QString moved;
    qsizetype end = 0;
    for (auto match = number.globalMatch(stored); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        moved += stored.mid(end, found.capturedStart(1) - end) + QString::number(found.captured(1).toLongLong() + 1);
        end = found.capturedEnd(1);
    }
    return (moved + stored.mid(end)).toStdString();
}

/// The record as a profile stores it.
template <typename Record, typename Save>
std::string Stored(const Record& record, Save save) {
    Profile profile;
    (record.*save)(profile);
    return profile.ToText();
}

}  // namespace zarnms::test
