#include "shell/dialogs/dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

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
        const auto showHelp = [this] {
            if (const QString topic = HelpTopic(); !topic.isEmpty())
                ShowHelp(this, topic);
        };
        helpButton = buttons->addButton("&Help", QDialogButtonBox::HelpRole);
        connect(buttons, &QDialogButtonBox::helpRequested, this, showHelp);
        connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, showHelp);
    }
}

void Dialog::UpdateHelpButton() {
    if (helpButton)
        helpButton->setVisible(!HelpTopic().isEmpty());
}

void Dialog::SetContent(QLayout* content) {
    setLayout(Column({content, buttons}));
}

bool Dialog::Run() {
    return exec() != Rejected;
}

int TitleBarWidth(const QWidget& window) {
    // The title bar also holds the icon and the three buttons, each about as wide as the bar is high.
    constexpr int titleBarControls = 5;
    QFont titleFont = window.font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) +
           titleBarControls * window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

QSize Dialog::sizeHint() const {
    const QSize hint = QDialog::sizeHint();
    return {std::max(hint.width(), TitleBarWidth(*this)), hint.height()};
}

void Dialog::accept() {
    if (fields.Store())
        QDialog::accept();
}

}  // namespace zarnms
