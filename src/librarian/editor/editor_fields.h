#pragma once

#include <QStringList>
#include <optional>

class QLineEdit;
class QWidget;

// Controls and checks that the editor's dialogs share.
namespace zarnms {

class Fields;

/// The stored form of a typed text, trimmed. Nothing, after a message, when a library cannot keep its characters.
std::optional<QString> StoredText(const QString& typed);

/// One field of a line of TAB-separated fields. While it is shown, an empty one is refused with the message.
QLineEdit* RequiredText(Fields& fields, QString& value, const QString& message);

/// The evaluation lines of a spectrum as a table.
QWidget* EvaluationList(const QStringList& lines);

}  // namespace zarnms
