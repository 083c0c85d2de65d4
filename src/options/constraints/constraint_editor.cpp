/*
 * Fits an editor's layout without margins and reports after each edit whether the editor has
 * content.
 */
#include "options/constraints/constraint_editor.h"

#include <QLayout>

namespace zarnms {

void ConstraintEditor::SetContent(QLayout* content) {
    content->setContentsMargins(0, 0, 0, 0);
    setLayout(content);
}

void ConstraintEditor::Watch(const QLineEdit* edit, const std::function<bool()>& hasContent) {
    // `textEdited` is not emitted for `setText`, so filling the field from code reports nothing.
    connect(edit, &QLineEdit::textEdited, this, [this, hasContent] { emit ContentChanged(hasContent()); });
}

}  // namespace zarnms
