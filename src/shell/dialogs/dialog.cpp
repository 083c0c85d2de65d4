#include "shell/dialogs/dialog.h"

#include <QApplication>
#include <QShortcut>

#include "shell/dialogs/layout.h"
#include "shell/help.h"

namespace zarnms {

Dialog::Dialog(QWidget* parent, const QString& title, const QString& helpTopic)
    : QDialog(parent ? parent : QApplication::activeWindow()),
      helpTopic(helpTopic),
      buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setWindowTitle(title);
    connect(buttons, &QDialogButtonBox::accepted, this, &Dialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Dialog::reject);
    if (!helpTopic.isEmpty()) {
        const auto showHelp = [this] { ShowHelp(this, HelpTopic()); };
        buttons->addButton("&Help", QDialogButtonBox::HelpRole);
        connect(buttons, &QDialogButtonBox::helpRequested, this, showHelp);
        connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, showHelp);
    }
}

void Dialog::SetContent(QLayout* content) {
    setLayout(Column({content, buttons}));
}

bool Dialog::Run() {
    return exec() != Rejected;
}

void Dialog::accept() {
    if (fields.Store())
        QDialog::accept();
}

}  // namespace zarnms
