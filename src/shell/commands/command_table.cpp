/*
 * Owns one QAction for each command and links it to whichever handler is current. Input events,
 * clipboard changes and commands start updateTimer, whose timeout leads to Update, where
 * FindBinding looks up each command's handler and copies its state to the action. A click or
 * shortcut goes the other way: the action calls Trigger, which looks the handler up afresh and
 * runs it. Menus and tool bars share these same actions, so one Update refreshes them all.
 */
#include "shell/commands/command_table.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolBar>

#include <algorithm>

#include "base/error.h"
#include "platform/messages.h"
#include "shell/commands/command.h"
#include "shell/icons.h"
#include "shell/shared_state.h"
#include "shell/window_routes.h"
#include "shell/windows/document.h"
#include "shell/windows/work_sheet.h"

namespace zarnms {
namespace {

// Dereferences the search result unchecked, so a command must have its row in AllCommands() before
// anything asks about it here.
const CommandInfo& InfoOf(Command command) {
    return *std::ranges::find(AllCommands(), command, &CommandInfo::command);
}

// The cast goes sideways from QWidget to CommandTarget, a separate base class, so it gives null
// for a plain widget and the search moves on.
const CommandBinding* BindingIn(const QWidget* widget, Command command) {
    const auto* target = dynamic_cast<const CommandTarget*>(widget);
    return target ? target->Commands().Find(command) : nullptr;
}

}  // namespace

CommandTable::CommandTable(SharedState& workbench) : workbench(workbench) {
    for (const CommandInfo& info : AllCommands()) {
        auto* action = new QAction(info.text, this);
        action->setStatusTip(info.prompt);
        action->setToolTip(action->iconText().trimmed() + "\n" + info.prompt);
        if (info.icon)
            action->setIcon(Icon(info.icon));
        if (info.shortcut)
            action->setShortcut(QKeySequence(info.shortcut));
        // The lambda keeps a reference to the row itself, not a copy, so the rows behind
        // AllCommands() must outlive this table.
        connect(action, &QAction::triggered, this, [this, &info] { Trigger(info.command); });
        actions.emplace(info.command, action);
    }

    // With no interval set, the timer fires once the event loop is idle again. A burst of events
    // thus restarts one timer and costs one Update, not one for each event.
    updateTimer.setSingleShot(true);
    connect(&updateTimer, &QTimer::timeout, this, [this] {
        // Behind a dialog or a progress window a handler's state may be half changed.
        if (!QApplication::activeModalWidget() && !this->workbench.IsBusy())
            Update();
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CommandTable::ScheduleUpdate);
    // Installed on the application, the filter sees the events of every object in the GUI thread,
    // so it must stay cheap.
    qApp->installEventFilter(this);
}

namespace {

/// Opens the widget's context menu as its right button would, at its current item or at its top left corner.
void OpenContextMenu(QWidget& widget) {
    auto* scrolling = qobject_cast<QAbstractScrollArea*>(&widget);
    // A scroll area receives its context menu events through its viewport, and visualRect answers
    // in viewport coordinates, so the place and its global position must both be taken from there.
    QWidget* target = scrolling ? scrolling->viewport() : &widget;
    QPoint place;
    if (const auto* items = qobject_cast<QAbstractItemView*>(&widget); items && items->currentIndex().isValid())
        place = items->visualRect(items->currentIndex()).center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, place, target->mapToGlobal(place));
    QCoreApplication::sendEvent(target, &menu);
}

}  // namespace

bool CommandTable::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // The key also passes through objects that are not widgets, such as the native window;
        // isWidgetType keeps those out and makes the cast to QWidget valid.
        case QEvent::KeyPress:
            // Shift+F10 opens the context menu of whatever has the focus, as the Menu key does.
            if (const auto* key = static_cast<QKeyEvent*>(event);
                key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier && watched->isWidgetType()) {
                OpenContextMenu(*static_cast<QWidget*>(watched));
                // Consumes the key, so that the focused widget does not act on Shift+F10 as well.
                return true;
            }
            ScheduleUpdate();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
        case QEvent::Drop:
        // Updates that fall due behind a modal dialog are dropped, not kept. This event arrives
        // when the dialog closes and asks for a new one.
        case QEvent::WindowUnblocked: ScheduleUpdate(); break;
        default: break;
    }
    return false;
}

// Searches from the inside out: the active view and its parents, or the frame if no view is
// active, then the document, then the application. A binding that is not offered counts as absent
// and the search goes on, but a disabled one ends it, so an outer handler never steps in for a
// greyed inner one.
const CommandBinding* CommandTable::FindBinding(Command command) const {
    if (!InfoOf(command).IsOfferedIn(workbench.Options().mode))
        return nullptr;
    if (CZarnmsDocument* document = workbench.Routes().ActiveDocument()) {
        const QWidget* view = document->ActiveView();
        for (const QWidget* widget = view ? view : &document->Frame(); widget; widget = widget->parentWidget()) {
            if (const CommandBinding* binding = BindingIn(widget, command))
                return binding;
        }
        if (const CommandBinding* binding = document->Commands().Find(command))
            return binding;
    }
    return workbench.Commands().Find(command);
}

// Wider than FindBinding: a command handled only by a pane that is not active still counts. It
// keeps its place in the menu, greyed, since Update finds no binding for it.
bool CommandTable::IsOffered(Command command) const {
    if (FindBinding(command))
        return true;
    CZarnmsDocument* document = workbench.Routes().ActiveDocument();
    // The mode is tested again because a null from FindBinding does not tell a command barred by
    // the mode from one without a handler on the active path.
    return document && InfoOf(command).IsOfferedIn(workbench.Options().mode) &&
           std::ranges::any_of(document->Frame().findChildren<QWidget*>(),
                               [command](const QWidget* widget) { return BindingIn(widget, command); });
}

bool CommandTable::IsEnabled(Command command) const {
    const CommandBinding* binding = FindBinding(command);
    return binding && binding->IsEnabled();
}

bool CommandTable::Trigger(Command command) {
    ScheduleUpdate();
    // Asks the handler now instead of trusting the action, whose state dates from the last Update.
    if (!IsEnabled(command))
        return false;
    try {
        // The guard ends with the try block, also when the command throws, so ShowError runs after
        // it has been released.
        const SharedState::Busy busy(workbench);
        FindBinding(command)->Run();
    } catch (const Error& error) {
        ShowError(error.what());
    }
    return true;
}

void CommandTable::Update() {
    for (const CommandInfo& info : AllCommands()) {
        const CommandBinding* binding = FindBinding(info.command);
        QAction* action = Action(info.command);
        // Visibility follows the mode alone; a command that merely lacks a handler stays visible
        // and is greyed.
        action->setVisible(info.IsOfferedIn(workbench.Options().mode));
        action->setEnabled(binding && binding->IsEnabled());
        // Checkable must be set before checked, which counts only for a checkable action. Setting
        // it emits toggled, not triggered, so no command runs from here.
        action->setCheckable(binding && binding->IsCheckable());
        action->setChecked(binding && binding->IsChecked());
    }
    emit Updated();
}

// A QAction has a single text, so another name needs a second action. The copy belongs to the
// menu, mirrors the original's state and passes clicks back to it, so they still go through
// Trigger.
QAction* CommandTable::RenamedAction(const MenuItem& item, QMenu& owner) const {
    QAction* original = Action(*item.command);
    auto* action = new QAction(original->icon(), item.text, &owner);
    const auto follow = [action, original] {
        action->setEnabled(original->isEnabled());
        action->setCheckable(original->isCheckable());
        action->setChecked(original->isChecked());
    };
    follow();
    action->setStatusTip(original->statusTip());
    // With the copy as context object, the connection ends when the menu deletes it.
    connect(original, &QAction::changed, action, follow);
    connect(action, &QAction::triggered, original, &QAction::trigger);
    return action;
}

void CommandTable::Populate(QMenu& menu, const Menu& items) {
    for (const MenuItem& item : items) {
        if (item.command) {
            if (IsOffered(*item.command))
                menu.addAction(item.text.isEmpty() ? Action(*item.command) : RenamedAction(item, menu));
        } else if (!item.text.isEmpty()) {
            QMenu* submenu = menu.addMenu(item.text);
            Populate(*submenu, item.items);
            // QMenu::isEmpty ignores separators and hidden actions, so a submenu left with only
            // those disappears.
            submenu->menuAction()->setVisible(!submenu->isEmpty());
            // A submenu that offers nothing to choose is greyed, as a command that cannot run is.
            submenu->menuAction()->setEnabled(std::ranges::any_of(submenu->actions(), [](const QAction* action) {
                return !action->isSeparator() && action->isEnabled();
            }));
        } else {
            // Added without looking at the neighbours: QMenu by default collapses separators that
            // end up doubled, first or last.
            menu.addSeparator();
        }
    }
}

// Unlike the menu version this does not ask IsOffered, so the bar keeps its buttons whatever
// window is active. An item without a command, even a submenu, becomes a separator.
void CommandTable::Populate(QToolBar& bar, const Menu& items) const {
    for (const MenuItem& item : items) {
        if (item.command)
            bar.addAction(Action(*item.command));
        else
            bar.addSeparator();
    }
}

void CommandTable::InstallShortcuts(QWidget& window) const {
    // A shortcut works only in windows that hold a widget with the action, so each window must be
    // given them; one action may be added to several windows.
    for (const auto& [command, action] : actions) {
        if (!action->shortcut().isEmpty())
            window.addAction(action);
    }
}

}  // namespace zarnms
