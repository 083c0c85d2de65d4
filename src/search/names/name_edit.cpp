/*
 * Turns what enters the name box into a search key before the line edit stores it. Typing,
 * pasting, dropping and the middle button convert their text first and hand on only the key, while
 * a validator converts what arrives in other ways. Key and wheel events go to the router before
 * that, so the box handles only those it declines.
 */
#include "search/names/name_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include "search/names/name_index.h"

namespace zarnms {
namespace {

// Rejects nothing: it rewrites the text in place and accepts the result. The mode is asked of the
// box at each call, so a change through SetAlpha holds from the next validation on.
class KeyValidator final : public QValidator {
public:
    explicit KeyValidator(CIncrEdit& edit) : QValidator(&edit), edit(edit) {}

    State validate(QString& text, int& caret) const override {
        // Must come before the text is replaced, since it measures the key of what stood left of
        // the caret. With digits counted, "2-bu" with the caret after the b has "2B" on its left,
        // so the caret goes from 3 to 2.
        caret = static_cast<int>(SearchKeyOf(text.left(caret), !edit.IsAlpha()).size());
        text = SearchKeyOf(text, !edit.IsAlpha());
        return Acceptable;
    }

private:
    CIncrEdit& edit;
};

}  // namespace

CIncrEdit::CIncrEdit(Router router) : router(std::move(router)) {
    // What the engine's text field holds, so that every key can be looked up.
    constexpr int longestKey = 511;
    setMaxLength(longestKey);
    setValidator(new KeyValidator(*this));
    setPlaceholderText("Type a name");
    setAccessibleName("Name");
    setToolTip("Type the beginning of a name; blanks and punctuation are left out");
}

void CIncrEdit::SetAlpha(bool lettersOnly) {
    // Set first, because the conversion reads it. Digits dropped here do not come back when the
    // flag is cleared again.
    alpha = lettersOnly;
    SetSearchText(text());
}

void CIncrEdit::SetSearchText(const QString& name) {
    setText(SearchKeyOf(name, !alpha));
}

void CIncrEdit::InsertKey(const QString& text) {
    // Inserting even an empty string deletes the selection, so an empty clipboard has to stop
    // here.
    if (!text.isEmpty())
        insert(SearchKeyOf(text, !alpha));
}

void CIncrEdit::PasteKey() {
    InsertKey(QApplication::clipboard()->text());
}

std::unique_ptr<QMenu> CIncrEdit::MakeContextMenu() {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* item : menu->actions()) {
        // Named so from Qt 6.5 on, and known by its text before.
        if (item->objectName() == "edit-paste" || item->text().section('\t', 0, 0) == QLineEdit::tr("&Paste")) {
            // Without this the standard paste would run as well, and the text would go in twice.
            item->disconnect(this);
            connect(item, &QAction::triggered, this, &CIncrEdit::PasteKey);
        }
    }
    return menu;
}

void CIncrEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The popup returns at once, so the menu must outlive this call; it deletes itself on closing.
    QMenu* menu = MakeContextMenu().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CIncrEdit::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData key;
    key.setText(SearchKeyOf(event->mimeData()->text(), !alpha));
    QDropEvent asKey(event->position(), event->possibleActions(), &key, event->buttons(), event->modifiers());
    asKey.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&asKey);
    // The source of the drag learns the outcome from the original event, not from the copy.
    event->setDropAction(asKey.dropAction());
    event->setAccepted(asKey.isAccepted());
}

void CIncrEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes what is selected anywhere on the screen, where the system has such a selection.
    const QClipboard& clipboard = *QApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard.supportsSelection() && !isReadOnly()) {
        deselect();
        InsertKey(clipboard.text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CIncrEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        PasteKey();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.front().isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Blanks, punctuation and, with letters alone, digits are not typed at all.
    if (const QString key = SearchKeyOf(typed, !alpha); !key.isEmpty()) {
        // One typed character can become several letters, as a Greek one does, so the event is
        // rebuilt with the key as its text.
        QKeyEvent keyed(event->type(), event->key(), event->modifiers(), key, event->isAutoRepeat(), event->count());
        QLineEdit::keyPressEvent(&keyed);
    }
    event->accept();
}

bool CIncrEdit::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            if (router(*event))
                return true;
            break;
        case QEvent::ShortcutOverride:
            // The box keeps the focus, so Copy has to get past it to the active view.
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) && !hasSelectedText())
                return false;
            break;
        default: break;
    }
    return QLineEdit::event(event);
}

}  // namespace zarnms
