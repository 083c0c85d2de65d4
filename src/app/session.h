#pragma once

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>

// The working set that outlasts a run: the Spec List and the comparison list with their structures, and the histories.
namespace zarnms {

class CZarnmsApp;

/// The records that the last session written gave the spectra of the Spec List, by spectrum, so that the next one
/// reads and encodes only the spectra that have joined the list since: a list of hundreds of thousands of library
/// spectra takes seconds to read. They are forgotten when the library list changes, which gives the locators another
/// meaning, and one is when its row comes to hold a changed spectrum under its locator.
class SessionRecords {
public:
    void Forget();
    /// `spectrum` is the identity and the kind of its locator.
    void Forget(std::uint64_t spectrum);

    /// Forgets all when the libraries, in the form in which the session holds them, are not those of the records.
    void MatchLibraries(const std::string& libraries);

    /// Shared with the session being written, which a change may not wait for.
    using Shared = std::shared_ptr<const std::string>;

    /// Begins a session: a record that it does not use is forgotten at its end.
    void Begin() { ++session; }
    /// The record kept for the spectrum, taken for this session; null when there is none. `spectrum` is the identity
    /// and the kind of its locator.
    Shared Use(std::uint64_t spectrum);
    /// Keeps a record that this session has made.
    Shared Keep(std::uint64_t spectrum, std::string record);
    void End();

private:
    struct Record {
        Shared bytes;
        std::uint32_t session = 0;
    };

    std::unordered_map<std::uint64_t, Record> records;
    std::string librariesKept;
    std::uint32_t session = 0;
};

/// Throws `Error` when the session cannot be written, leaving the last one as it was, or when a search history cannot;
/// the session is then written all the same, and a failure of both tells of both. Throws `UnsyncedSave` when the
/// session, and each history that failed, is in place but its folder could not be synced. `kept` is read and brought up
/// to date.
void SaveSession(CZarnmsApp& app, SessionRecords* kept = nullptr);

/// Writes a file of the run soon after a change, so that a program that is killed or loses its power keeps it. Changes
/// that follow one another are written together, and never while a command or a dialog is under way. A file that cannot
/// be written then is left without a word until the next change; the save at the end of the run tells the user why.
class QuietKeeper {
public:
    static constexpr std::chrono::milliseconds pause{1000};
    static constexpr std::chrono::milliseconds retryInterval{200};

    QuietKeeper(const QuietKeeper&) = delete;
    QuietKeeper& operator=(const QuietKeeper&) = delete;

    virtual bool IsPending() const { return timer.isActive(); }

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
/// which the save at the end of the run tells. The records are gathered here, and sealed and written by a thread of
/// their own, so that a long Spec List does not hold the window up; a change while one is written waits for it.
class SessionKeeper final : public QuietKeeper {
public:
    explicit SessionKeeper(CZarnmsApp& app) : QuietKeeper(app) {}
    ~SessionKeeper();

    bool IsPending() const override;

    /// From now on each change is written. The documents must exist.
    void Watch();
    /// For the end of the run, which saves everything itself.
    void Stop();

    /// `SaveSession` with the records kept, once the session under way is written.
    void SaveAll();

    SessionRecords& Records() { return records; }

private:
    void WriteNow() override;
    bool IsWriting() const;
    /// Waits for the session under way. Its failure is left to the next write.
    void Finish();

    SessionRecords records;
    std::future<void> writing;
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

/// Fills the empty documents. What precedes a bad record is kept, and the user is told of each damaged file. `kept`
/// takes the records of the Spec List's library spectra, for the next save.
void RestoreSession(CZarnmsApp& app, SessionRecords* kept = nullptr);

/// Deletes the hit-list files that no history names.
void CleanUpHitListFiles(CZarnmsApp& app);

}  // namespace zarnms
