#pragma once

#include <QStringList>

#include <optional>

class QLineEdit;
class QWidget;

// Controls and checks that the editor's dialogs share.
namespace zarnms {

class Fields;

// These give the stored form of a typed text, trimmed; nothing, after a message, when it would not read back the same.

/// Names keep their Greek letters, and so cannot have the accented letters that stand for those.
[[nodiscard]] std::optional<QString> StoredName(const QString& typed);

/// All other texts are shown as they are stored. They keep their accented letters, and Greek ones are spelt out.
[[nodiscard]] std::optional<QString> StoredNote(const QString& typed);

/// One field of a line of TAB-separated fields. While it is shown, an empty one is refused with the message.
/// The value is stored as a note.
QLineEdit* RequiredText(Fields& fields, QString& value, const QString& message);

/// The evaluation lines of a spectrum as a table.
QWidget* EvaluationList(const QStringList& lines);

}  // namespace zarnms
