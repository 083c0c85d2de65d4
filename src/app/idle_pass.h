#pragma once

#include <QTimer>

namespace zarnms {

class RequestHandler;
class SharedState;

/// The work that waits until no command, dialog, menu or drag is under way: the requests of other programs, closing
/// on a signal, and dropping the spectra that nothing refers to. With nothing to do, no timer runs.
class IdlePass {
public:
    IdlePass(SharedState& workbench, RequestHandler& requests);

    /// There may be a request.
    void Schedule() { requestTimer.start(0); }

    /// Cancels the open dialogs and closes the main window, as the user would.
    void CloseMainWindow();

private:
    void OnIdle();
    void PurgeHeldSpectra();

    SharedState& workbench;
    RequestHandler& requests;
    QTimer requestTimer;
    QTimer purgeTimer;
    bool closing = false;
};

}  // namespace zarnms
