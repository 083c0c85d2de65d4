#include "shell/idle.h"

#include "shell/workbench.h"

#include <QApplication>
#include <QThread>

namespace zarnms {

QWidget* BlockingWindow() {
    QWidget* menu = QApplication::activePopupWidget();
    return menu ? menu : QApplication::activeModalWidget();
}

bool IsIdle(const Workbench& workbench) {
    return !workbench.IsBusy() && !BlockingWindow() && QThread::currentThread()->loopLevel() <= 1;
}

}  // namespace zarnms
