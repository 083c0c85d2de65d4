#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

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

    /// Cancels the open dialogs and closes the main window, as the user would. A window that stays open, such as an
    /// editor whose user would not discard the changes, is asked once for each call and left to the user; the main
    /// window closes when it has gone.
    void CloseMainWindow();

    /// Closes the main window, as the user would, once no command, dialog or menu is under way: what is open is left
    /// for the user to finish, every box to be read and an editor to be stored or discarded. A later `CloseMainWindow`
    /// closes those too.
    void CloseMainWindowOnceIdle();

private:
    void OnIdle();
    void PurgeHeldSpectra();

    SharedState& workbench;
    RequestHandler& requests;
    QTimer requestTimer;
    QTimer purgeTimer;
    bool closing = false;
    /// The windows that are open are left to the user.
    bool leavingWindows = false;
    /// While a window is being closed, and perhaps asks its user first.
    bool closingWindow = false;
    /// The window that would not close: it is not asked again.
    QPointer<QWidget> keptOpen;
};

}  // namespace zarnms
