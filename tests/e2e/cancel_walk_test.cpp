// Every dialog that a menu or a context menu opens, changed in every field and then cancelled, by its button, by Escape
// and by its close button, leaves the settings, the Spec List, the histories and the libraries as a dialog cancelled
// untouched leaves them; so does every question declined.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <set>

#include "base/files.h"
#include "e2e/sealed_app.h"
#include "search/hits/hit_list_document.h"
#include "shell/commands/command.h"
#include "shell/shared_state.h"
#include "shell/workbench.h"

namespace zarnms::test {
namespace {

// The order counts: a step number modulo 3 is cast to this type, and its value picks the name in
// the array `ways` in Walk.
enum class Closing { Button, Escape, CloseButton };

/// Each step, as ZARNMS_WALK_STEPS asks of the walks.
template <typename... Args>
void Tell(const char* format, const Args&... args) {
    if (qEnvironmentVariableIsSet("ZARNMS_WALK_STEPS"))
        std::printf(format, args...);
}

/// Whether the dialog is one of Qt's own, whose fields belong to no setting of the program.
bool IsQtDialog(const QDialog& dialog) {
    return qobject_cast<const QFileDialog*>(&dialog) || qobject_cast<const QPrintDialog*>(&dialog) ||
           qobject_cast<const QPrintPreviewDialog*>(&dialog) || qobject_cast<const QFontDialog*>(&dialog) ||
           qobject_cast<const QColorDialog*>(&dialog);
}

/// Changes every field that the dialog shows and that a user can change, as a user would, without pressing a button.
/// A number stays a number, so that a page of a sheet can be left for the next.
void ChangeShownFields(QDialog& dialog, std::set<const QWidget*>& changed) {
    // `rows` holds the parents of the radio buttons clicked in this call, `changed` the widgets
    // dealt with so far on all pages of the dialog.
    std::set<const QWidget*> rows;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        // The insertion must come last: a field that is still hidden or disabled is not recorded,
        // and is changed once a later call finds it shown. A recorded field is left alone, or a
        // check box would be clicked back to its old state.
        if (!widget->isEnabled() || !widget->isVisibleTo(&dialog) || widget->window() != &dialog ||
            !changed.insert(widget).second)
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            box->click();
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget); radio && !radio->isChecked()) {
            // One of each row of choices, so that the first of a group is not taken back by the next.
            if (rows.insert(radio->parentWidget()).second)
                radio->click();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->count() > 1) {
            // The index wraps: with three entries, 2 leads to 0, and so does -1, when nothing is
            // selected.
            const int next = (combo->currentIndex() + 1) % combo->count();
            combo->setCurrentIndex(next);
            // Setting the index in code does not emit activated, which Qt keeps for a choice by
            // the user, so it is sent by hand.
            emit combo->activated(next);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget);
                   edit && !edit->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) &&
                   !qobject_cast<QComboBox*>(widget->parentWidget())) {
            // The field inside a spin box or an editable combo box is passed over, since its owner
            // is handled itself. Here "12.5" becomes "13.5", "abc" becomes "abc7" and an empty
            // field becomes "7".
            bool isNumber = false;
            const double number = edit->text().toDouble(&isNumber);
            edit->setText(isNumber ? QString::number(number + 1) : edit->text() + "7");
            // setText emits textChanged but not textEdited, so handlers of typing would otherwise
            // miss the change.
            emit edit->textEdited(edit->text());
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            // At the maximum the value steps down, because a value beyond it would be cut back and
            // nothing would change.
            spin->setValue(spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1);
        } else if (auto* real = qobject_cast<QDoubleSpinBox*>(widget)) {
            real->setValue(real->value() < real->maximum() ? real->value() + 1 : real->value() - 1);
        } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
            slider->setValue(slider->value() < slider->maximum() ? slider->value() + 1 : slider->value() - 1);
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int row = 0; row < list->count(); ++row) {
                QListWidgetItem* item = list->item(row);
                // Items without a check box are passed over here; such a list may be the page
                // list, which ChangeEveryField works through.
                if (item->flags() & Qt::ItemIsUserCheckable)
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            }
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget); text && !text->isReadOnly()) {
            text->appendPlainText("changed");
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget); rich && !rich->isReadOnly()) {
            rich->append("changed");
        }
    }
}

/// Every page of a sheet, and of a dialog with tabs, in turn.
void ChangeEveryField(QDialog& dialog) {
    std::set<const QWidget*> changed;
    ChangeShownFields(dialog, changed);
    for (QListWidget* pages : dialog.findChildren<QListWidget*>()) {
        // A list whose first item has no check box is taken for a list of pages. The count is
        // tested first, because item(0) of an empty list is null.
        if (pages->count() == 0 || (pages->item(0)->flags() & Qt::ItemIsUserCheckable))
            continue;
        for (int row = 0; row < pages->count(); ++row) {
            pages->setCurrentRow(row);
            // The new page must be shown before its fields count as visible.
            QApplication::processEvents();
            ChangeShownFields(dialog, changed);
        }
    }
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            ChangeShownFields(dialog, changed);
        }
    }
}

void PressFieldButtons(QDialog& dialog) {
    // Labels to leave alone, matched at their start: "Delete All" is skipped because of "Delete",
    // and so is a longer word that begins alike. The mnemonic "&" is removed before the match, or
    // "&Print" would get through.
    static const QRegularExpression stores(
        "^(OK|Cancel|Help|Close|Delete|Remove|Open|Save|Search|Add|Replace|Import|Export|Run|Estimate|Yes|No|Apply|"
        "Print|Get|Send|From|To|Stucture|Link|Store|Create|Reset|Clear)",
        QRegularExpression::CaseInsensitiveOption);
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        const QString text = button->text().remove('&').trimmed();
        if (button->isVisibleTo(&dialog) && button->isEnabled() && !text.isEmpty() && !stores.match(text).hasMatch() &&
            !qobject_cast<QDialogButtonBox*>(button->parentWidget())) {
            Tell("  pressed \"%s\" in %s\n", text.toStdString().c_str(), dialog.windowTitle().toStdString().c_str());
            button->click();
            QApplication::processEvents();
        }
    }
}

// The button way prefers the Cancel of a button box, then a visible button labelled "Cancel", and
// rejects the dialog when there is neither. The dialog may still be open afterwards, so the caller
// looks at it again.
void CloseWithoutKeeping(QDialog& dialog, Closing closing) {
    switch (closing) {
        case Closing::Button: {
            QAbstractButton* cancel = nullptr;
            for (auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
                if (!cancel && buttons->button(QDialogButtonBox::Cancel))
                    cancel = buttons->button(QDialogButtonBox::Cancel);
            }
            for (auto* button : dialog.findChildren<QAbstractButton*>()) {
                if (!cancel && button->isVisible() && button->text().remove('&') == "Cancel")
                    cancel = button;
            }
            if (cancel)
                cancel->click();
            else
                dialog.reject();
            break;
        }
        case Closing::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        case Closing::CloseButton: dialog.close(); break;
    }
}

// Runs the walk in the program mode given as the parameter. SetUp installs one handler for the
// dialogs that come up; Walk steers it through `closing` and `changing` and reads the titles it
// leaves in `dialogs`.
class CancelWalk : public SealedApp, public testing::WithParamInterface<ProgramMode> {
protected:
    void SetUp() override {
        // The mode has to be in the file before the program starts; the assertion below confirms
        // that it was taken.
        folder.Write("zarnms.INI", "[MAIN]\nMode=" + std::to_string(static_cast<int>(GetParam())) + '\n');
        Start();
        ASSERT_EQ(app->Options().mode, GetParam());
        // A dialog opened by a field button enters this handler too. By then `dialogs` holds more
        // than one title, so its own buttons are not pressed and the nesting stays shallow.
        user.otherwise = [this](QDialog& dialog) {
            dialogs += dialog.windowTitle();
            if (changing && !IsQtDialog(dialog))
                ChangeEveryField(dialog);
            // The buttons that open a dialog of their own or set fields, whose dialogs are changed and cancelled in
            // turn; not those that store, delete or start work at once.
            if (changing && pressing && !IsQtDialog(dialog) && dialogs.size() == 1)
                PressFieldButtons(dialog);
            QApplication::processEvents();
            CloseWithoutKeeping(dialog, closing);
            if (dialog.isVisible()) {
                // A dialog that asks before it throws changes away is answered yes.
                messages.answers = {0};
                CloseWithoutKeeping(dialog, closing);
            }
        };
    }

    /// What a cancelled dialog must not change.
    std::string State() {
        // Settings still in memory are written to the profile first, or a change not yet stored
        // would escape the comparison.
        app->StoreSettings();
        std::string state = app->UserProfile().ToText();
        state += "\n[Spec List]\n" + SpecListNames().join('\n').toStdString() + '\n';
        for (const auto& document : app->Windows().Documents()) {
            if (const auto* hits = dynamic_cast<const HitListDocument*>(document.get()))
                state += "[history] " + std::to_string(hits->History().Entries().size()) + '\n';
        }
        for (const LibraryEntry& library : app->Engine().Libraries().Entries())
            state += "[library] " + library.name.toStdString() + '\n';
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
            const std::string name = entry.path().lexically_relative(folder.Path()).string();
            // Files with ".db" in their path are compared by name and size, not by content.
            if (entry.is_regular_file() && name.find(".db") != std::string::npos)
                state += name + ' ' + std::to_string(entry.file_size()) + '\n';
        }
        return state;
    }

    // Compares the texts as sets of lines, so moved or repeated lines do not count. Going from the
    // lines a and b to the lines b and c, it gives "+ c" and then "- a"; equal sets give an empty
    // string.
    static std::string Difference(const std::string& before, const std::string& after) {
        std::set<std::string> old;
        std::istringstream lines(before);
        for (std::string line; std::getline(lines, line);)
            old.insert(line);
        std::string changed;
        std::istringstream newLines(after);
        for (std::string line; std::getline(newLines, line);) {
            if (!old.contains(line))
                changed += "  + " + line + '\n';
        }
        std::set<std::string> now;
        std::istringstream again(after);
        for (std::string line; std::getline(again, line);)
            now.insert(line);
        for (const std::string& line : old) {
            if (!now.contains(line))
                changed += "  - " + line + '\n';
        }
        return changed;
    }

    void WalkWindows() {
        int step = 0;
        GiveEveryMenuItem([&](CZarnmsDocument& window, QAction& action, const QString& name) {
            // The ways to close take turns: steps 0, 1 and 2 use the button, Escape and the close
            // button, and step 3 the button again.
            Walk(window.Frame().SheetTitle() + ": " + name, action, static_cast<Closing>(step++ % 3));
        });
    }

    // Triggers the command twice: first its dialogs are cancelled untouched, then they are changed
    // and cancelled. The states after the two passes must agree. Measuring from the end of the
    // first pass keeps out what the command changes even when its dialog is left alone.
    void Walk(const QString& name, QAction& action, Closing how) {
        closing = how;
        changing = false;
        dialogs.clear();
        const std::string before = State();
        messages.texts.clear();
        messages.icons.clear();
        action.trigger();
        FinishStep();
        // A question declined, which the recorder does with each, changes nothing either.
        if (dialogs.isEmpty() && std::ranges::count(messages.icons, MessageIcon::Question) > 0) {
            ++declined;
            Tell("declined %s: %s\n", name.toStdString().c_str(), messages.texts.join(" | ").toStdString().c_str());
            if (const std::string difference = Difference(before, State()); !difference.empty())
                ADD_FAILURE() << name.toStdString() << " changed after its question was declined:\n" << difference;
        }
        if (dialogs.isEmpty())
            return;
        ++walked;
        const std::string untouched = State();
        const QStringList firstDialogs = dialogs;
        messages.texts.clear();
        // The handler presses buttons only while one title is listed, so the list must be emptied
        // before the second pass.
        dialogs.clear();
        changing = true;
        // The first pass may have left the action disabled; then nothing is triggered and no
        // second dialog is changed.
        if (action.isEnabled())
            action.trigger();
        FinishStep();
        const std::string changed = State();
        const char* ways[] = {"Cancel", "Escape", "close"};
        Tell("walked %s [%s] %s\n", name.toStdString().c_str(), ways[static_cast<int>(how)],
             firstDialogs.join(" > ").toStdString().c_str());
        if (const std::string difference = Difference(untouched, changed); !difference.empty())
            ADD_FAILURE() << name.toStdString() << " closed with " << ways[static_cast<int>(how)] << " ("
                          << dialogs.join(" > ").toStdString() << ") changed:\n"
                          << difference;
        // A change already made by the untouched pass is told as a note and does not fail the
        // test.
        if (const std::string difference = Difference(before, untouched); !difference.empty())
            Tell("  note: changed by the command with its dialog cancelled untouched:\n%s", difference.c_str());
        if (!messages.texts.isEmpty())
            Tell("  said: %s\n", messages.texts.join(" | ").toStdString().c_str());
    }

    Closing closing = Closing::Button;
    bool changing = false;
    bool pressing = true;
    QStringList dialogs;
    int walked = 0;
    int declined = 0;
};

TEST_P(CancelWalk, ChangedAndCancelledDialogsKeepEverything) {
    WalkWindows();
    std::printf("dialogs walked: %d, questions declined: %d\n", walked, declined);
    // Without this, a walk in which no dialog opened would pass.
    EXPECT_GT(walked, 10);
}

INSTANTIATE_TEST_SUITE_P(Modes, CancelWalk, testing::Values(ProgramMode::Ei, ProgramMode::Tandem));

}  // namespace
}  // namespace zarnms::test
