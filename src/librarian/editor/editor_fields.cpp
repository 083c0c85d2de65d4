#include "librarian/editor/editor_fields.h"

#include "common/text/names.h"
#include "platform/messages.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/list_controls.h"

namespace zarnms {

std::optional<QString> StoredText(const QString& typed) {
    QString stored = EncodeGreekLetters(typed.trimmed());
    if (FitsNameCharset(stored))
        return stored;
    ShowMessage("Unsupported charactrer(s).");
    return std::nullopt;
}

QLineEdit* RequiredText(Fields& fields, QString& value, const QString& message) {
    QLineEdit* edit = fields.Text(value);
    fields.Check(edit, [edit, &value, message] {
        value = value.simplified();
        const bool isMissing = value.isEmpty() && !edit->isHidden();
        if (isMissing)
            ShowMessage(message);
        return !isMissing;
    });
    return edit;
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
