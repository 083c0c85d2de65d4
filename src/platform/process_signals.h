#pragma once

#include <functional>

class QObject;

// What the program does when the system signals it.
namespace zarnms {

/// From now on SIGTERM and SIGINT do not end the process, but call `onRequest` from the event loop while `owner` lives.
/// One that the program was started to ignore stays ignored.
void CatchTerminationSignals(QObject& owner, std::function<void()> onRequest);

/// Whether such a signal has come; for an operation that keeps the event loop waiting.
bool IsTerminationRequested();

/// For a program that the user keeps open after such a request: the operations that follow are not cancelled by it.
void ForgetTerminationRequest();

/// A crash writes a backtrace to "CrashDump.dmp" in the current folder and "Error" and the signal's number in
/// hexadecimal to standard error, then gives `showError`, unless null, up to a minute to tell the user, and ends the
/// process as it would have without this. Those two are written whatever the crash interrupted, even an allocation;
/// `showError` can rely on nothing.
void InstallCrashDumpFilter(void (*showError)(int signalNumber));
/// Whether the process has crashed and is telling so before it ends: what its other threads still promise to carry
/// out is lost with it.
bool IsCrashing();

}  // namespace zarnms
