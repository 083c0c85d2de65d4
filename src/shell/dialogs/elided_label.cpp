/*
 * Keeps the whole text apart from the shortened one on show, so each resize cuts it anew from the
 * whole.
 */
#include "shell/dialogs/elided_label.h"

#include <QTextDocument>

namespace zarnms {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // With its width hint ignored, the label can shrink below its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::SetFullText(const QString& text) {
    fullText = text;
    const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == text ? QString() : Qt::convertFromPlainText(text));
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    SetFullText(fullText);
}

}  // namespace zarnms
