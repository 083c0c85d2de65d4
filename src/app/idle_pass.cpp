#include "app/idle_pass.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QWidget>

#include "app/requests/request_handler.h"
#include "common/engine_client/search_engine.h"
#include "platform/process_signals.h"
#include "shell/idle.h"
#include "shell/shared_state.h"
#include "shell/workbench.h"

namespace zarnms {
namespace {

constexpr std::chrono::milliseconds retryInterval(100);

/// Purging walks the whole Spec List, so it waits for a pause in the user's input.
constexpr std::chrono::milliseconds purgeDelay(1000);

}  // namespace

IdlePass::IdlePass(SharedState& workbench, RequestHandler& requests) : workbench(workbench), requests(requests) {
    requestTimer.setSingleShot(true);
    requestTimer.callOnTimeout([this] { OnIdle(); });
    purgeTimer.setSingleShot(true);
    purgeTimer.callOnTimeout([this] { PurgeHeldSpectra(); });
    QObject::connect(&workbench.Table(), &CommandTable::Updated, &purgeTimer, [this] { purgeTimer.start(purgeDelay); });
    QObject::connect(qApp, &QApplication::applicationStateChanged, &requestTimer, [this](Qt::ApplicationState state) {
        // A minimised program is not the one the user has come to; it leaves a request file to the hand-over.
        if (state == Qt::ApplicationActive && !this->workbench.MainWindow()->isMinimized()) {
            this->requests.OnActivateApp();
            Schedule();
        }
    });
}

void IdlePass::CloseMainWindow() {
    closing = true;
    leavingWindows = false;
    // Another request asks again.
    keptOpen = nullptr;
    Schedule();
}

void IdlePass::CloseMainWindowOnceIdle() {
    if (!closing)
        leavingWindows = true;
    closing = true;
    Schedule();
}

void IdlePass::OnIdle() {
    if (!IsIdle(workbench)) {
        requestTimer.start(retryInterval);
        QWidget* window = BlockingWindow();
        if (!window || !closing || leavingWindows || closingWindow || window == keptOpen)
            return;
        // A window may ask the user before it goes, and the question itself is not to be closed unanswered.
        const QScopedValueRollback asking(closingWindow, true);
        if (!window->close())
            keptOpen = window;
    } else if (closing) {
        // A main window that the user keeps open, when something could not be saved, is asked again by the next
        // request alone, and the user goes on working: an operation that asks whether to stop would otherwise stop at
        // its first step, for a request that has been answered.
        closing = false;
        leavingWindows = false;
        if (!workbench.MainWindow()->close())
            ForgetTerminationRequest();
    } else if (requests.HasPending()) {
        // A close asked for while a request is carried out comes next, and carries out those that wait behind it.
        requests.RunPending([this] { return closing; });
    }
}

void IdlePass::PurgeHeldSpectra() {
    if (IsIdle(workbench))
        workbench.Engine().HeldSpectra().Purge(workbench.Windows().CollectUsedListSpectra());
}

}  // namespace zarnms
