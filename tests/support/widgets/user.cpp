/*
 * Finds controls by their visible text and works them, and answers modal dialogs from a queue of
 * scripts. The driver's timer polls for the active modal dialog; a new dialog takes the script at
 * the front, and a script may itself open dialogs that later polls answer. Lookups throw when
 * nothing matches, while a disabled control is recorded as a failure and the test goes on. The
 * menu helpers flatten a built menu, or the data behind it, into texts joined by slashes.
 */
#include "support/widgets/user.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>

#include "shell/commands/command.h"
#include "shell/commands/command_table.h"

namespace zarnms::test {
namespace {

template <typename Widget>
Widget& ShownWithText(QWidget& window, const QString& text) {
    // isVisibleTo also counts a widget as shown while the window itself is still hidden. text()
    // returns a copy, so taking out the ampersands leaves the widget as it is: "&Open " is found
    // as "Open".
    for (Widget* widget : window.findChildren<Widget*>()) {
        if (widget->isVisibleTo(&window) && widget->text().remove('&').trimmed() == text)
            return *widget;
    }
    throw std::runtime_error("nothing is called \"" + text.toStdString() + '"');
}

void AddTexts(const QMenu& menu, const QString& prefix, QStringList& texts) {
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        if (action->menu())
            AddTexts(*action->menu(), prefix + action->text() + '/', texts);
        else
            texts += prefix + action->text();
    }
}

QString TextOf(Command command) {
    const auto commands = AllCommands();
    return std::ranges::find(commands, command, &CommandInfo::command)->text;
}

void AddTexts(const Menu& items, const QString& prefix, QStringList& texts) {
    for (const MenuItem& item : items) {
        // An item with a text and no command is taken for a submenu. With a command, the item's
        // own text goes before the command's. An item with neither adds nothing.
        if (!item.text.isEmpty() && !item.command)
            AddTexts(item.items, prefix + item.text + '/', texts);
        else if (item.command)
            texts += prefix + (item.text.isEmpty() ? TextOf(*item.command) : item.text);
    }
}

}  // namespace

DialogDriver::DialogDriver() {
    // A script runs outside the timer's own event, which would not come again while a nested dialog is open.
    QObject::connect(
        &timer, &QTimer::timeout, &timer, [this] { Poll(); }, Qt::QueuedConnection);
    timer.start(2);
}

DialogDriver::~DialogDriver() {
    EXPECT_TRUE(scripts.empty()) << scripts.size() << " expected dialogs did not open";
}

void DialogDriver::Poll() {
    const QPointer dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A dialog in `driven` has its script still running, perhaps inside a nested event loop that
    // lets this timer fire again; without the check it would use up a second script. The QPointer
    // turns null if the script deletes its dialog.
    if (!dialog || dialog->objectName() == "progress" || std::ranges::count(driven, dialog.data()))
        return;
    driven.push_back(dialog);
    if (scripts.empty() && otherwise) {
        EXPECT_NO_THROW(otherwise(*dialog));
    } else if (scripts.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog->windowTitle().toStdString();
    } else {
        // The script leaves the queue before it runs, since it may open a nested dialog, whose
        // poll then takes the next script from the front.
        const Script script = std::move(scripts.front());
        scripts.pop_front();
        EXPECT_NO_THROW(script(*dialog));
    }
    driven.pop_back();
    if (dialog && dialog->isVisible())
        dialog->reject();
}

void DialogDriver::ExpectFile(const QString& path) {
    Expect([path](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_TRUE(files);
        // As a user chooses, in the folder of the file: the dialog reads a typed path with quotes as a list of files,
        // and the folder of the tests may have quotes in its name.
        const QFileInfo file(path);
        // A path that ends in a slash, or whose folder does not exist, is typed whole. For
        // /tmp/a/b.txt with /tmp/a present, the dialog moves to /tmp/a and b.txt is typed.
        const bool inFolder = !path.endsWith('/') && QFileInfo(file.absolutePath()).isDir();
        if (inFolder)
            files->setDirectory(file.absolutePath());
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(inFolder ? file.fileName() : path);
        dialog.accept();
    });
}

QAbstractButton& ButtonNamed(QWidget& window, const QString& text) {
    return ShownWithText<QAbstractButton>(window, text);
}

QWidget& ControlLabelled(QWidget& window, const QString& label) {
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isVisibleTo(&window) && widget->accessibleName() == label)
            return *widget;
    }
    // A label counts only when no accessible name matched, and leads to the control that is set as
    // its buddy.
    QWidget* control = ShownWithText<QLabel>(window, label).buddy();
    if (!control)
        throw std::runtime_error('"' + label.toStdString() + "\" leads to no control");
    return *control;
}

void Click(QWidget& window, const QString& text) {
    QAbstractButton& button = ButtonNamed(window, text);
    EXPECT_TRUE(button.isEnabled()) << text.toStdString();
    button.click();
}

void Enter(QWidget& window, const QString& label, const QString& text) {
    QWidget& control = ControlLabelled(window, label);
    EXPECT_TRUE(control.isEnabled()) << label.toStdString();
    if (auto* box = qobject_cast<QComboBox*>(&control)) {
        box->setCurrentText(text);
        EXPECT_TRUE(box->currentText() == text) << "no entry " << text.toStdString();
        // Qt sends `activated` for a choice by the user and not for setCurrentText, so it is sent
        // here for handlers that wait for it.
        emit box->activated(box->currentIndex());
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(&control)) {
        lines->setPlainText(text);
    } else {
        // A control that hands its focus on is typed into where the focus goes; a target that is
        // no QLineEdit throws std::bad_cast. insert() replaces the selection and validates the
        // result, which setText() would not do.
        auto& edit = dynamic_cast<QLineEdit&>(control.focusProxy() ? *control.focusProxy() : control);
        edit.selectAll();
        edit.insert(text);
    }
}

void Screenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("ZARNMS_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    widget.grab().save(folder + '/' + name + ".png");
}

QStringList ItemTexts(const Menu& items) {
    QStringList texts;
    AddTexts(items, {}, texts);
    return texts;
}

QStringList MenuTexts(CommandTable& table, const Menu& items) {
    QMenu menu;
    table.Update();
    table.Populate(menu, items);
    QStringList texts;
    AddTexts(menu, {}, texts);
    return texts;
}

}  // namespace zarnms::test
