#include "shell/idle.h"

#include <QApplication>
#include <QThread>

#include "shell/workbench.h"

namespace zarnms {

QWidget* BlockingWindow() {
    QWidget* menu = QApplication::activePopupWidget();
    return menu ? menu : QApplication::activeModalWidget();
}

bool IsIdle(const Workbench& workbench) {
    return !workbench.IsBusy() && !BlockingWindow() && QThread::currentThread()->loopLevel() <= 1;
}

}  // namespace zarnms
