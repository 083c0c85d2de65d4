/*
 * Supplies pieces that the editor's dialogs build on: a text field whose check normalises and
 * stores what was typed, a CAS number parser, and a table of evaluation lines split at their TABs.
 */
#include "librarian/editor/editor_fields.h"

#include "chem/cas_number.h"
#include "platform/messages.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/list_controls.h"

namespace zarnms {

// The check keeps a reference to `value`, which therefore has to live as long as the dialog's
// fields.
QLineEdit* RequiredText(Fields& fields, QString& value, const QString& message) {
    QLineEdit* edit = fields.Text(value);
    fields.Check(edit, [edit, &value, message] {
        if (edit->isHidden())
            return true;
        // simplified() turns TABs and runs of blanks into single blanks, so typed text cannot
        // split the line into more fields. Without a storable form the value is cleared and the
        // field refused.
        const auto stored = StoredNote(value.simplified());
        if (stored && stored->isEmpty())
            ShowMessage(message);
        value = stored.value_or(QString());
        return !value.isEmpty();
    });
    return edit;
}

std::uint32_t TypedCasNumber(const QString& text) {
    const std::uint32_t number = chem::Str2Cas(text.toStdString());
    return chem::IsCasNumber(number) ? number : 0;
}

QWidget* EvaluationList(const QStringList& lines) {
    constexpr int width = 480;
    constexpr int height = 100;
    QTreeWidget* list = ColumnList({"Status", "Time", "Evaluator", "Reason"}, ColumnWidths::ByTitle);
    for (const QString& line : lines)
        new QTreeWidgetItem(list, line.split('\t'));
    list->setMinimumWidth(width);
    list->setFixedHeight(height);
    list->scrollToBottom();
    return list;
}

}  // namespace zarnms
