#pragma once

namespace zarnms::test {

/// `SyncFolder` is the sync of a folder alone, which follows the sync of each file saved and its rename.
/// `RenameWithoutReplacing` is the rename that never replaces a file, which some file systems cannot do (EINVAL).
/// `Unlink` is the removal of a file through `unlink`, as `QFile::remove` makes it.
/// `SyncData` is the sync of a file's data alone (`fdatasync`), as SQLite makes it.
/// `Remove` is the removal of a file or an empty folder through `remove`, as `std::filesystem::remove` makes it.
enum class SystemCall {
    Lock,
    Rename,
    RenameWithoutReplacing,
    Sync,
    SyncFolder,
    SyncData,
    StartThread,
    Unlink,
    Remove,
    Count
};

/// While it lives, this process's calls of `call` fail with `error` from the `first` on (1 is the next one), as a disk
/// may fail them: one that reports an error, or a file system without locks; with `times`, only so many of them. Calls
/// through the C library's own functions are caught, so also those of `std::filesystem` and SQLite.
class FailingCall {
public:
    FailingCall(SystemCall call, int error, int first = 1, int times = -1);
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;
    ~FailingCall();

private:
    SystemCall call;
};

/// While it lives, the `nth` call of `call` (1 is the next one) first raises `signal` in this process, as a Ctrl+C or a
/// kill may come at any moment; then the call is made.
class SignalAtCall {
public:
    SignalAtCall(SystemCall call, int signal, int nth);
    SignalAtCall(const SignalAtCall&) = delete;
    SignalAtCall& operator=(const SignalAtCall&) = delete;
    ~SignalAtCall();

private:
    SystemCall call;
};

}  // namespace zarnms::test
