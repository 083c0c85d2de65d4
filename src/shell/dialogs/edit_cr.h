#pragma once

#include <QKeyEvent>
#include <QLineEdit>

namespace zarnms {

/// A line edit in which Enter only emits `returnPressed`, and does not press the dialog's default button.
class CEditCR : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

}  // namespace zarnms
