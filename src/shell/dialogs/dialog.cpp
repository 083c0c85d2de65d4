#include "shell/dialogs/dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>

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

std::vector<QWidget*> Dialog::TabChain() const {
    std::vector<QWidget*> chain;
    for (QWidget* widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() & Qt::TabFocus)
            chain.push_back(widget);
    }
    return chain;
}

void Dialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // The buttons are made before the fields, and the button box orders its own as it lays them out, which can put
        // them between two fields: Tab goes through the fields first, and then through the buttons.
        const std::vector<QWidget*> chain = TabChain();
        const auto inButtons = [this](const QWidget* widget) { return buttons->isAncestorOf(widget); };
        const auto lastField = std::ranges::find_if(chain.rbegin(), chain.rend(), std::not_fn(inButtons));
        if (lastField != chain.rend()) {
            // From left to right, as the box shows them, whatever order they were added in.
            std::vector<QWidget*> shown;
            std::ranges::copy_if(chain, std::back_inserter(shown), inButtons);
            // A button hidden for now, as Help while a page has no topic, has no place yet: it stands last.
            std::ranges::stable_sort(shown, {}, [this](const QWidget* button) {
                return std::tuple(!button->isVisibleTo(this), button->y(), button->x());
            });
            QWidget* previous = *lastField;
            for (QWidget* button : shown) {
                setTabOrder(previous, button);
                previous = button;
            }
        }
        // The first field that can be used has the focus, also where the one before it is off.
        if (const QWidget* focus = focusWidget(); !focus || inButtons(focus))
            FocusFirstField(std::not_fn(inButtons));
        // Before the dialog places itself over its parent, which keeps it on the screen only if it fits there.
        FitOnScreen(*this);
    }
    QDialog::showEvent(event);
}

void Dialog::FocusFirstField(const std::function<bool(const QWidget*)>& isField) {
    for (QWidget* widget : TabChain()) {
        if (isField(widget) && widget->isEnabled() && widget->isVisibleTo(this) && !widget->focusProxy()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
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

void FitOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    // A window manager tells the size of its frame only once the window is up, so a title bar is assumed until then.
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize frame = (window.frameGeometry().size() - window.size()).expandedTo(QSize(0, titleBar));
    const QSize room = screen->availableGeometry().size() - frame;
    if (const QSize size = window.size(); size != size.boundedTo(room))
        window.resize(size.boundedTo(room));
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
