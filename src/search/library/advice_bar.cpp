/*
 * Keeps a sentence and a button in one row over an amber tint. The label's text is the state that
 * decides visibility, so changes go through SetText.
 */
#include "search/library/advice_bar.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "shell/dialogs/layout.h"

namespace zarnms {

AdviceBar::AdviceBar(std::function<void()> editOptions) : label(Note({})) {
    constexpr QMargins margins{8, 2, 4, 2};
    QHBoxLayout* row = Row({label, Button("Search Options...", std::move(editOptions))});
    // The label takes the spare width, and the button stays at the row's end.
    row->setStretchFactor(label, 1);
    row->setContentsMargins(margins);
    setLayout(row);
    hide();
}

void AdviceBar::SetText(const QString& text) {
    label->setText(text);
    setVisible(!text.isEmpty());
}

QString AdviceBar::Text() const {
    return label->text();
}

void AdviceBar::paintEvent(QPaintEvent*) {
    // Translucent, so that the palette's text stays legible on it, light or dark.
    constexpr QColor amber(255, 190, 0, 70);
    QPainter(this).fillRect(rect(), amber);
}

}  // namespace zarnms
