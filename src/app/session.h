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

/// Writes a file of the run soon after a change, so that a program that is killed or loses its power keeps it. Changes
/// that follow one another are written together, and never while a command or a dialog is under way. A file that cannot
/// be written then is left without a word until the next change; the save at the end of the run tells the user why.
class QuietKeeper {
public:
    static constexpr std::chrono::milliseconds pause{1000};
    static constexpr std::chrono::milliseconds retryInterval{200};

    QuietKeeper(const QuietKeeper&) = delete;
    QuietKeeper& operator=(const QuietKeeper&) = delete;

    bool IsPending() const { return timer.isActive(); }

protected:
    explicit QuietKeeper(CZarnmsApp& app);
    ~QuietKeeper() = default;

    void Schedule();
    /// Throws `Error` when the file cannot be written.
    virtual void WriteNow() = 0;
    virtual void Failed() {}

    CZarnmsApp& app;
    /// The receiver of the changes, so that they can be cut off.
    QTimer timer;

private:
    void Write();
};

/// Writes the session file soon after the Spec List or the comparison list changed, so that a program that is killed
/// or loses its power does not forget what was gathered in its run, never while a large import is under way. The
/// histories are left out, since they are kept as searches enter them, and so are the spectra that cannot be read, of
/// which the save at the end of the run tells.
class SessionKeeper final : public QuietKeeper {
public:
    explicit SessionKeeper(CZarnmsApp& app) : QuietKeeper(app) {}

    /// From now on each change is written. The documents must exist.
    void Watch();
    /// For the end of the run, which saves everything itself.
    void Stop();

private:
    void WriteNow() override;
};

/// Writes the profile soon after a command, such as the OK of an options sheet, so that a program that is killed or
/// loses its power keeps the options of its run. It is written only when it differs from what was written last.
class ProfileKeeper final : public QuietKeeper {
public:
    explicit ProfileKeeper(CZarnmsApp& app) : QuietKeeper(app) {}

    /// From now on each command that the menus, tool bars or keys run is followed by a write. The main window must
    /// exist.
    void Watch();
    void Stop();

private:
    void WriteNow() override;
    void Failed() override;

    std::string written;
};

/// Fills the empty documents. What precedes a bad record is kept, and the user is told of each damaged file.
void RestoreSession(CZarnmsApp& app);

/// Deletes the hit-list files that no history names.
void CleanUpHitListFiles(CZarnmsApp& app);

}  // namespace zarnms
