#pragma once

#include <QStringList>

#include <cstdint>
#include <optional>

#include "shell/dialogs/stored_texts.h"

class QLineEdit;
class QWidget;

// Controls and checks that the editor's dialogs share.
namespace zarnms {

class Fields;

/// One field of a line of TAB-separated fields. While it is shown, an empty one is refused with the message.
/// The value is stored as a note.
QLineEdit* RequiredText(Fields& fields, QString& value, const QString& message);

/// The CAS number typed into a field, with or without hyphens. 0 for none, and for a text that is no CAS number, such
/// as a number so high that it stands for a compound's registry number.
std::uint32_t TypedCasNumber(const QString& text);

/// The evaluation lines of a spectrum as a table.
QWidget* EvaluationList(const QStringList& lines);

}  // namespace zarnms
