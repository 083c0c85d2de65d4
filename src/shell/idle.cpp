/*
 * Joins the signs of work under way: a busy shared state, an open popup or modal window, nested
 * event loops.
 */
#include "shell/idle.h"

#include <QApplication>
#include <QThread>

#include "shell/shared_state.h"

namespace zarnms {

QWidget* BlockingWindow() {
    QWidget* menu = QApplication::activePopupWidget();
    return menu ? menu : QApplication::activeModalWidget();
}

bool IsIdle(const SharedState& workbench) {
    // The main event loop is level 1; a loop run inside it makes 2.
    return !workbench.IsBusy() && !BlockingWindow() && QThread::currentThread()->loopLevel() <= 1;
}

}  // namespace zarnms
