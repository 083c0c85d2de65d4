#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

#include "shell/commands/menu.h"

namespace zarnms {
class CommandTable;
}

// Works controls as a user would: by what is written on them or beside them. Mnemonics are left out of such texts.
namespace zarnms::test {

/// Answers modal dialogs in turn, nested ones included. A dialog that its script leaves open is cancelled. A dialog
/// that nobody expected, and a script whose dialog never came, fail the test.
class DialogDriver {
public:
    using Script = std::function<void(QDialog&)>;

    DialogDriver();
    ~DialogDriver();

    void Expect(Script script) { scripts.push_back(std::move(script)); }

    /// For a file dialog.
    void ExpectFile(const QString& path);

    /// When set, answers the dialogs that nobody expected.
    Script otherwise;

private:
    void Poll();

    std::deque<Script> scripts;
    std::vector<QDialog*> driven;
    QTimer timer;
};

/// The shown button, check box or radio button with that text. Throws when there is none.
QAbstractButton& ButtonNamed(QWidget& window, const QString& text);

/// The shown control with that accessible name, or to which the label with that text leads. Throws when there is none.
QWidget& ControlLabelled(QWidget& window, const QString& label);

void Click(QWidget& window, const QString& text);

/// Replaces the text of an edit, or picks the entry of a drop-down list.
void Enter(QWidget& window, const QString& label, const QString& text);

/// The texts of the items that the menu shows, ampersands and all; an item of a submenu as "Send To/Spec List".
QStringList MenuTexts(CommandTable& table, const Menu& items);

/// The same of every item that the menu's data holds, whether or not the program mode and the handlers offer it now.
QStringList ItemTexts(const Menu& items);

/// Saves a picture of the widget as NAME.png in the folder that ZARNMS_SCREENSHOTS names, if it names one.
void Screenshot(QWidget& widget, const QString& name);

}  // namespace zarnms::test
