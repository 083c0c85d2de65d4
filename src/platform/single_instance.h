#pragma once

#include <QByteArrayList>
#include <QLockFile>
#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zarnms {

/// Keeps a work folder to one running program, which takes requests of the same user's other programs as lines of
/// text on a local socket in that folder. docs/automation.md describes it for their authors.
///
/// The socket is served by a thread of its own, so that a line is answered at once, whatever the program is doing:
/// `OK` when it is understood and kept for the program, which is then bound to carry it out, and `ERROR` when it is
/// not. A program that is not yet ready, or has begun to close, takes no lines and closes the connections that send
/// them, unanswered, so that a second start knows that its lines were not taken.
class SingleInstance {
public:
    static constexpr const char* socketName = "zarnms.socket";
    static constexpr qsizetype maxLineLength = 1 << 20;
    /// A caller connects, sends a few lines and goes, so more at once, or more text waiting for its line end, means a
    /// program that has gone wrong; its further connections are closed at once.
    static constexpr int maxConnections = 16;
    /// Of the text that waits in the connections for its line end, and of the lines kept for a program that has not
    /// taken them yet, as one busy with a long search: a line beyond it goes unanswered, for its sender to try again.
    static constexpr qsizetype maxWaitingBytes = 4 * maxLineLength;
    /// How long a second start waits for a program that takes no lines and closes the connection unanswered, as one
    /// does that is closing: saving a large session may take that long.
    static constexpr std::chrono::seconds endingPatience{60};

    /// `Refused` when the program that has the folder did not understand a line.
    enum class Outcome { First, HandedOver, Refused, Unreachable };

    /// Tells whether the line, which has no line end, is understood. It is called on the thread that serves the
    /// socket, so it must touch nothing that the program's other threads change.
    using Filter = std::function<bool(const QByteArray& line)>;

    /// Throws `Error` when the folder cannot be opened.
    explicit SingleInstance(const std::filesystem::path& workFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Takes the folder, or else sends the lines to the program that has it. One that is just starting is waited for
    /// up to `patience`, and one that closes the connection unanswered, as one does that is closing, up to `ending`
    /// for it to end, when the folder is taken and the lines are this program's to carry out. Throws `Error` when the
    /// lock cannot be written, as on a full disk.
    Outcome ClaimOrHandOver(const QByteArrayList& lines, std::chrono::milliseconds patience = std::chrono::seconds(5),
                            std::chrono::milliseconds ending = endingPatience);

    /// Who holds the folder, "PROGRAM, process N on HOST", as the lock says; nothing when it names nobody. For a
    /// program that does not answer, which may run on another computer that shares the folder, or hang.
    std::optional<QString> Holder();

    /// For the first instance: serves the socket from a thread of its own, refusing lines until `StartTaking`.
    /// `arrived` is called by the event loop of the thread that called this one when lines wait for `TakeLines`.
    /// Throws `Error` when the folder cannot hold a socket.
    void Listen(Filter understood, std::function<void()> arrived);
    /// Once the program can carry lines out, and again when it stays open after it began to close.
    void StartTaking();
    /// The lines answered `OK` since the last call, in the order in which they came.
    QByteArrayList TakeLines();
    /// From the moment that the program begins to close: no line is answered `OK` any more. The lines answered so far
    /// that have not been taken are given, for the program to carry out before it goes.
    QByteArrayList StopTaking();

    int OpenConnections() const { return openConnections; }

private:
    class Server;
    class Listener;

    QString SocketPath() const;
    /// Ends the listener's thread, with its server and connections, and what rings for it.
    void StopListening();

    int folderDescriptor;
    QLockFile lock;
    std::unique_ptr<Listener> listener;
    /// Rung by the listener when lines wait where there were none.
    int bell = -1;
    std::unique_ptr<QSocketNotifier> bellRinging;

    std::mutex mutex;
    bool taking = false;
    QByteArrayList waiting;
    /// Of `waiting`, with a line end for each.
    qsizetype waitingBytes = 0;
    std::atomic<int> openConnections = 0;
};

}  // namespace zarnms
