#include "shell/feedback/message_boxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

#include "shell/dialogs/dialog.h"
#include "shell/feedback/about.h"

namespace zarnms {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Plain: return QMessageBox::NoIcon;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::Warning: return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

Q_LOGGING_CATEGORY(shownDialogs, "zarnms.dialogs", QtInfoMsg)

}  // namespace

MessageBoxes::MessageBoxes(bool hasDisplay) : hasDisplay(hasDisplay) {
    qApp->installEventFilter(this);
}

bool MessageBoxes::eventFilter(QObject* watched, QEvent* event) {
    auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;
    if (!dialog || !dialog->isModal())
        return false;
    qCDebug(shownDialogs, "shown: \"%s\"", qUtf8Printable(dialog->windowTitle()));
    if (!hasDisplay) {
        PrintToStandardError(Sprintf("\"%s\" was cancelled: there is no display.", dialog->windowTitle()));
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
    return false;
}

void MessageBoxes::Show(const QString& text, MessageIcon icon) {
    Run({text, {"OK"}}, icon);
}

int MessageBoxes::Ask(const Question& question) {
    return Run(question, question.icon);
}

void MessageBoxes::RequestQuit(int code) {
    exitCode = code;
    // Qt's quit closes every window at its next event, in no order: a box shown after the fatal one would go unread,
    // and the close of the main window would end every loop before an editor could ask whether to keep its changes.
    if (ending)
        ending();
    else
        QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
}

int MessageBoxes::Run(const Question& question, MessageIcon icon) const {
    if (!hasDisplay) {
        PrintToStandardError(question.text);
        return UnattendedAnswer(question);
    }
    const int declined = DeclinedAnswer(question);

    CloseSplash();
    QWidget* dialog = QApplication::activeModalWidget();
    QMessageBox box(BoxIcon(icon), question.caption.isEmpty() ? programTitle : question.caption, {},
                    QMessageBox::NoButton, dialog ? dialog : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(question.text);

    // Buttons of one role stand in the order given on every desktop.
    QList<QPushButton*> buttons;
    for (const QString& answer : question.answers)
        buttons += box.addButton(answer, QMessageBox::ActionRole);
    box.setDefaultButton(buttons.value(question.defaultAnswer));
    box.setEscapeButton(buttons.value(declined));
    // A short text would make the box narrower than its title; the box sets its own size, but keeps to its layout's.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(box), 0), grid->rowCount(), 0, 1, grid->columnCount());

    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto restorePointer = qScopeGuard(QApplication::restoreOverrideCursor);
    box.exec();
    const auto chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? declined : static_cast<int>(chosen);
}

}  // namespace zarnms
