// Every menu, context menu and dialog, as a user who works by the keyboard alone meets them: one Alt+letter for each
// item of a menu and each control of a dialog page, a dialog that opens with its first field in focus, Tab from top to
// bottom and left to right, Enter for OK, Escape to cancel, and F1 for a help page that exists.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <algorithm>
#include <map>
#include <set>

#include "e2e/sealed_app.h"
#include "shell/commands/command.h"
#include "shell/dialogs/property_sheet.h"
#include "shell/shared_state.h"
#include "shell/workbench.h"

namespace zarnms::test {
namespace {

/// The letter that Alt presses with, or none.
QChar MnemonicOf(const QString& text) {
    for (qsizetype at = text.indexOf('&'); at >= 0 && at + 1 < text.size(); at = text.indexOf('&', at + 2)) {
        if (text[at + 1] != '&')
            return text[at + 1].toLower();
    }
    return {};
}

/// Items whose texts were given one letter, each beside the other in one menu or on one page. Alt+letter then moves
/// between them, and Enter chooses.
const std::set<std::set<QString>> givenTogether{
    {"MW &Estimation of Unknown", "Cl and/or Br &Estimation"},
    {"&Paste", "&Properties"},
    {"&Copy", "&Compare Pane"},
    {"&Library Search", "C&lear All"},
    {"Copy &Spectrum", "Change &Splitter Orientation"},
    {"&HCD", "&Help"},
};

/// The items that share a letter, as "a: Open, Save As".
QStringList Clashes(const std::vector<QString>& texts) {
    std::map<QChar, QStringList> byLetter;
    for (const QString& text : texts) {
        if (const QChar letter = MnemonicOf(text); !letter.isNull())
            byLetter[letter] += text;
    }
    QStringList clashes;
    for (const auto& [letter, items] : byLetter) {
        if (items.size() > 1 && !givenTogether.contains(std::set(items.begin(), items.end())))
            clashes += QString(letter) + ": " + items.join(", ");
    }
    return clashes;
}

bool IsShownIn(const QWidget& widget, const QWidget& dialog) {
    return widget.window() == &dialog && widget.isVisibleTo(&dialog);
}

/// The controls that Tab visits, in its order.
std::vector<QWidget*> TabChain(QDialog& dialog) {
    std::vector<QWidget*> chain;
    for (QWidget* widget = dialog.nextInFocusChain(); widget && widget != &dialog;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && IsShownIn(*widget, dialog) &&
            !widget->focusProxy() && !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) &&
            !qobject_cast<QComboBox*>(widget->parentWidget()))
            chain.push_back(widget);
    }
    // The chain is a ring; a dialog's buttons, made before its fields, come last to a user who begins at the top.
    const auto inButtons = [](const QWidget* widget) {
        return qobject_cast<QDialogButtonBox*>(widget->parentWidget()) != nullptr;
    };
    const auto last = std::ranges::find_if(chain.rbegin(), chain.rend(), inButtons).base();
    if (last != chain.end() && last != chain.begin())
        std::ranges::rotate(chain, last);
    return chain;
}

/// A sheet's list of its pages, which Tab reaches first and the focus passes over.
bool IsPageList(const QWidget& widget, const QDialog& dialog) {
    return dynamic_cast<const PropertySheet*>(&dialog) && qobject_cast<const QListWidget*>(&widget) &&
           widget.parentWidget() == &dialog;
}

QString Describe(const QWidget& widget) {
    QString text = widget.metaObject()->className();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text += " \"" + button->text() + '"';
    return text + (widget.accessibleName().isEmpty() ? QString() : " " + widget.accessibleName());
}

/// What the walk found, each once.
struct Lines : std::set<QString> {
    void operator+=(const QString& line) { insert(line); }
};

class KeyboardWalk : public SealedApp, public testing::WithParamInterface<ProgramMode> {
protected:
    void SetUp() override {
        folder.Write("zarnms.INI", "[MAIN]\nMode=" + std::to_string(static_cast<int>(GetParam())) + '\n');
        Start();
        ASSERT_EQ(app->Options().mode, GetParam());
        user.otherwise = [this](QDialog& dialog) { Inspect(dialog); };
    }

    void CheckMenu(QMenu& menu, const QString& path) {
        emit menu.aboutToShow();
        if (!menus.insert(path).second)
            return;
        std::vector<QString> texts;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            texts.push_back(action->text());
            if (action->menu())
                CheckMenu(*action->menu(), path + '/' + action->text());
        }
        for (const QString& clash : Clashes(texts))
            findings += "menu " + path + " shares " + clash;
    }

    void CheckMenuBar() {
        std::vector<QString> titles;
        for (QAction* title : app->Frame().menuBar()->actions()) {
            if (!title->isVisible())
                continue;
            titles.push_back(title->text());
            CheckMenu(*title->menu(), title->text());
        }
        for (const QString& clash : Clashes(titles))
            findings += "menu bar shares " + clash;
    }

    /// The shortcuts of the items of the menu bar and of the window, each bound to one action.
    void CheckShortcuts() {
        std::map<QKeySequence, std::set<QString>> commandsOfKey;
        for (QAction* action : app->Frame().findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty() && action->isVisible())
                commandsOfKey[action->shortcut()].insert(action->statusTip());
        }
        for (QAction* action : app->Frame().actions())
            commandsOfKey[action->shortcut()].insert(action->statusTip());
        for (const auto& [key, commands] : commandsOfKey) {
            if (!key.isEmpty() && commands.size() > 1)
                findings += "key " + key.toString() + " is bound to " +
                            QStringList(commands.begin(), commands.end()).join(", ");
        }
    }

    /// The letters, default button, focus and Tab order of what the dialog now shows.
    void CheckPage(QDialog& dialog, const QString& page) {
        std::vector<QString> texts;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (!IsShownIn(*widget, dialog))
                continue;
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                texts.push_back(button->text());
            else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
                texts.push_back(group->title());
            else if (const auto* label = qobject_cast<const QLabel*>(widget);
                     label && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()) &&
                     !MnemonicOf(label->text()).isNull()) {
                if (label->buddy())
                    texts.push_back(label->text());
                else
                    findings += page + ": the label \"" + label->text() + "\" shows its & (it leads to no control)";
            }
        }
        for (const QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
            if (IsShownIn(*tabs, dialog)) {
                for (int tab = 0; tab < tabs->count(); ++tab)
                    texts.push_back(tabs->tabText(tab));
            }
        }
        for (const QString& clash : Clashes(texts))
            findings += page + " shares " + clash;

        const std::vector<QWidget*> chain = TabChain(dialog);
        constexpr int slack = 8;
        for (std::size_t at = 1; at < chain.size(); ++at) {
            const QPoint from = chain[at - 1]->mapTo(&dialog, QPoint());
            const QPoint to = chain[at]->mapTo(&dialog, QPoint());
            const bool up = to.y() < from.y() - slack && to.x() <= from.x() + slack;
            const bool left = std::abs(to.y() - from.y()) <= slack && to.x() < from.x() - slack;
            if (up || left)
                findings += page + ": Tab goes back from " + Describe(*chain[at - 1]) + " to " + Describe(*chain[at]);
        }
    }

    void Inspect(QDialog& dialog) {
        const QString title = dialog.windowTitle();
        ++dialogs;
        QApplication::processEvents();
        const bool qtOwn = qobject_cast<QFileDialog*>(&dialog) || qobject_cast<QColorDialog*>(&dialog) ||
                           qobject_cast<QFontDialog*>(&dialog) || qobject_cast<QPrintDialog*>(&dialog) ||
                           qobject_cast<QPrintPreviewDialog*>(&dialog);
        if (!qtOwn && inspected.insert(title).second) {
            QWidget* focus = dialog.focusWidget();
            const std::vector<QWidget*> chain = TabChain(dialog);
            // A sheet's list of pages is passed over: its first page's first field has the focus.
            const auto first =
                std::ranges::find_if(chain, [&](const QWidget* widget) { return !IsPageList(*widget, dialog); });
            // A dialog may put the focus on the field that it asks for; else it is on the first.
            const bool onField =
                focus && !IsPageList(*focus, dialog) && !qobject_cast<QDialogButtonBox*>(focus->parentWidget());
            if (first != chain.end() && !onField && focus != *first)
                findings += title + ": the focus is on " + (focus ? Describe(*focus) : "nothing") + ", not on " +
                            Describe(**first);
            QPushButton* byEnter = nullptr;
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->isDefault() && IsShownIn(*button, dialog))
                    byEnter = button;
            }
            // The spectrum editor's three buttons each store the spectrum somewhere, and its edits take Enter for
            // themselves, so that Enter stores nothing by chance.
            if (!byEnter) {
                if (title != "Spectrum Information")
                    findings += title + ": Enter presses no button";
            } else if (const auto* box = qobject_cast<QDialogButtonBox*>(byEnter->parentWidget());
                       !box || box->buttonRole(byEnter) != QDialogButtonBox::AcceptRole)
                defaults += title + ": Enter presses \"" + byEnter->text() + '"';
            ForEachPage(dialog, [&](const QString& page) {
                Screenshot(dialog, "keys " + QString(page).replace('/', '-'));
                CheckPage(dialog, page);
                CheckHelp(dialog, page);
            });
            OpenOwnDialogs(dialog);
        }
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        QApplication::processEvents();
        if (dialog.isVisible()) {
            findings += title + ": Escape leaves it open";
            messages.answers = {0};
            dialog.reject();
        }
    }

    /// Calls `check` with each page of a sheet and each tab in turn.
    static void ForEachPage(QDialog& dialog, const std::function<void(const QString&)>& check) {
        check(dialog.windowTitle());
        for (QListWidget* pages : dialog.findChildren<QListWidget*>()) {
            if (!IsPageList(*pages, dialog))
                continue;
            // The sheet opens at the page last used, which may be any.
            const int opened = pages->currentRow();
            for (int row = 0; row < pages->count(); ++row) {
                if (row == opened)
                    continue;
                pages->setCurrentRow(row);
                QApplication::processEvents();
                check(dialog.windowTitle() + " > " + pages->item(row)->text());
            }
            pages->setCurrentRow(opened);
            QApplication::processEvents();
        }
        for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
            if (!IsShownIn(*tabs, dialog))
                continue;
            for (int tab = 1; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                QApplication::processEvents();
                check(dialog.windowTitle() + " > " + tabs->tabText(tab));
            }
            tabs->setCurrentIndex(0);
        }
    }

    /// F1, where the dialog offers Help, opens the page of its topic.
    void CheckHelp(QDialog& dialog, const QString& page) {
        const auto shown = [&] {
            QPushButton* help = nullptr;
            for (auto* box : dialog.findChildren<QDialogButtonBox*>()) {
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttonRole(button) == QDialogButtonBox::HelpRole && IsShownIn(*button, dialog))
                        help = qobject_cast<QPushButton*>(button);
                }
            }
            return help;
        };
        if (!shown()) {
            withoutHelp += page;
            return;
        }
        // The help window of the page before may have taken the activation with it.
        dialog.activateWindow();
        QApplication::processEvents();
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
        QApplication::processEvents();
        auto* window = dialog.findChild<QDialog*>("help", Qt::FindDirectChildrenOnly);
        const QUrl source = window ? window->findChild<QTextBrowser*>()->source() : QUrl();
        if (!window || !window->isVisible())
            findings += page + ": F1 opens no help";
        else if (source.fileName() == "contents.html")
            findings += page + ": F1 opens the contents, for want of its page";
        else
            helpPages[page] = source.fileName();
        if (window) {
            window->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    /// The dialogs that the dialog's own buttons open, named as such by "...".
    void OpenOwnDialogs(QDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (IsShownIn(*button, dialog) && button->isEnabled() && button->text().endsWith("..."))
                button->click();
        }
    }

    /// Each window's own help, by F1.
    void CheckWindowHelp(CZarnmsDocument& window) {
        const QString topic = window.Frame().HelpTopic();
        const QString title = window.Frame().SheetTitle();
        if (topic.isEmpty() || !QFile::exists(":/help/" + topic + ".html"))
            findings += "the window " + title + " has no help page (\"" + topic + "\")";
        else
            helpPages["window " + title] = topic + ".html";
    }

    /// Shift+F10 opens the view's context menu, as its right button does.
    void CheckMenuKey(QWidget& view, const QString& name) {
        if (!keyedViews.insert(name).second)
            return;
        bool byMouse = false;
        WithContextMenu(view, [&](QMenu&) { byMouse = true; });
        if (!byMouse)
            return;
        view.window()->activateWindow();
        view.setFocus();
        QApplication::processEvents();
        bool opened = false;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&opened] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                menu->close();
            }
        });
        closer.start();
        // Through the window, as a key pressed on the keyboard comes.
        QTest::keyClick(view.window()->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
        // A menu that opens without waiting for its choice is closed by the next tick.
        static_cast<void>(QTest::qWaitFor([&opened] { return opened; }, 1000));
        closer.stop();
        if (!opened)
            findings += name + ": Shift+F10 opens no context menu";
    }

    void WalkWindows() {
        GiveEveryMenuItem(
            [&](CZarnmsDocument&, QAction& action, const QString&) {
                action.trigger();
                FinishStep();
            },
            {.window = [&](CZarnmsDocument& window) { CheckWindowHelp(window); },
             .view =
                 [&](CZarnmsDocument& window, QWidget& view) {
                     CheckMenuKey(view, window.Frame().SheetTitle() + ' ' + view.metaObject()->className());
                 },
             .menuBar =
                 [&] {
                     CheckMenuBar();
                     CheckShortcuts();
                 },
             .menu = [&](CZarnmsDocument& window, QMenu& menu,
                         const QString& name) { CheckMenu(menu, window.Frame().SheetTitle() + ' ' + name); }});
    }

    Lines findings;
    Lines defaults;
    Lines withoutHelp;
    std::set<QString> menus;
    std::set<QString> inspected;
    std::set<QString> keyedViews;
    std::map<QString, QString> helpPages;
    int dialogs = 0;
};

TEST_P(KeyboardWalk, EveryMenuAndDialogWorksByTheKeyboard) {
    WalkWindows();
    if (qEnvironmentVariableIsSet("ZARNMS_WALK_STEPS")) {
        for (const QString& line : defaults)
            std::printf("default: %s\n", line.toStdString().c_str());
        for (const QString& line : withoutHelp)
            std::printf("no help: %s\n", line.toStdString().c_str());
        for (const auto& [page, help] : helpPages)
            std::printf("help: %s -> %s\n", page.toStdString().c_str(), help.toStdString().c_str());
    }
    std::printf("menus: %zu, dialogs: %zu (opened %d times), views: %zu\n", menus.size(), inspected.size(), dialogs,
                keyedViews.size());
    for (const QString& finding : findings)
        ADD_FAILURE() << finding.toStdString();
    EXPECT_GT(inspected.size(), 10U);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeyboardWalk, testing::Values(ProgramMode::Ei, ProgramMode::Tandem));

}  // namespace
}  // namespace zarnms::test
