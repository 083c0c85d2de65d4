#pragma once

#include <QTimer>

#include <chrono>
#include <string>

// The working set that outlasts a run: the Spec List and the comparison list with their structures, and the histories.
namespace zarnms {

class CZarnmsApp;

/// Throws `Error` when the session cannot be written, leaving the last one as it was, or when a search history cannot;
/// the session is then written all the same.
void SaveSession(CZarnmsApp& app);

/// Writes the session file soon after the Spec List or the comparison list changed, so that a program that is killed
/// or loses its power does not forget what was gathered in its run. Changes that follow one another are written
/// together, and never while a command, such as a large import, or a dialog is under way. The histories are left out,
/// since they are kept as searches enter them, and so are the spectra that cannot be read, of which the save at the end
/// of the run tells.
class SessionKeeper {
public:
    static constexpr std::chrono::milliseconds pause{1000};
    static constexpr std::chrono::milliseconds retryInterval{200};

    explicit SessionKeeper(CZarnmsApp& app);

    /// From now on each change is written. The documents must exist.
    void Watch();
    /// For the end of the run, which saves everything itself.
    void Stop();
    bool IsPending() const { return timer.isActive(); }

private:
    void Schedule();
    void Write();

    CZarnmsApp& app;
    QTimer timer;
};

/// Writes the profile soon after a command, such as the OK of an options sheet, has changed a setting, so that a
/// program that is killed or loses its power keeps the options of its run. It writes as the session keeper does:
/// changes together, never while a command or a dialog is under way, without a word when the file cannot be written,
/// and only when the profile differs from what is on the disk. The save at the end of the run still tells of failures.
class ProfileKeeper {
public:
    static constexpr std::chrono::milliseconds pause = SessionKeeper::pause;
    static constexpr std::chrono::milliseconds retryInterval = SessionKeeper::retryInterval;

    explicit ProfileKeeper(CZarnmsApp& app);

    /// From now on each command that the menus, tool bars or keys run is followed by a write. The main window must
    /// exist.
    void Watch();
    void Stop();
    bool IsPending() const { return timer.isActive(); }

private:
    void Schedule();
    void Write();

    CZarnmsApp& app;
    QTimer timer;
    std::string written;
};

/// Fills the empty documents. What precedes a bad record is kept, and the user is told of each damaged file.
void RestoreSession(CZarnmsApp& app);

/// Deletes the hit-list files that no history names.
void CleanUpHitListFiles(CZarnmsApp& app);

}  // namespace zarnms
