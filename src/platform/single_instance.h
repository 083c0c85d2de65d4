#pragma once

#include <QByteArrayList>
#include <QLockFile>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zarnms {

/// Keeps a work folder to one running program, which takes requests of the same user's other programs as lines of
/// text on a local socket in that folder. docs/automation.md describes it for their authors.
///
/// The socket is served by a thread of its own, so that a line is answered within `takingPatience` whatever the
/// program is doing: `OK` once the program's own thread has taken it, or has shown progress in an operation that
/// processes no events (`LastProgress`), which binds the program to carry it out,
/// `ERROR` when it is not understood, and `BUSY` when the program has not taken it in that time, as one that hangs
/// would not, and will not carry it out. A program that is not yet ready, or has begun to close, takes no lines and
/// closes the connections that send them, unanswered, so that a second start knows that its lines were not taken.
///
/// A sender that may send its lines again, when an answer did not come, names them first with a line `ID token`: a
/// line that was taken under that token is answered `OK` again and not carried out twice.
class SingleInstance {
public:
    static constexpr const char* socketName = "zarnms.socket";
    static constexpr qsizetype maxLineLength = 1 << 20;
    /// A caller connects, sends a few lines and goes, so more at once, or more text waiting for its line end, means a
    /// program that has gone wrong; its further connections are closed at once.
    static constexpr int maxConnections = 16;
    /// Of the text that waits in the connections for its line end, and of the lines kept for a program that has not
    /// taken them yet: a line beyond it closes its connection, and the lines of it that were not answered are not
    /// carried out, for its sender to try again.
    static constexpr qsizetype maxWaitingBytes = 4 * maxLineLength;
    /// How long a second start waits for a program that takes no lines and closes the connection unanswered, as one
    /// does that is closing: saving a large session may take that long.
    static constexpr std::chrono::seconds endingPatience{60};
    /// How long a line waits for the program's own thread to take it, or to show progress, before it is answered
    /// `BUSY`: one that does neither for so long may hang, and would never carry it out. Well within the five seconds
    /// that second starts, earlier ones too, wait for an answer.
    static constexpr std::chrono::milliseconds takingPatience{3000};

    enum class Outcome {
        First,
        HandedOver,
        /// The program that has the folder is of an earlier version, which answers only when it is not busy, and is
        /// busy: the lines wait for it in the socket, and are carried out when it is done.
        LeftWithEarlierVersion,
        /// The program that has the folder did not understand a line.
        Refused,
        /// The program that has the folder answers, but its own thread has taken none of the lines, as one that hangs.
        NotTaking,
        /// The program that has the folder is alive, but closed each connection unanswered for the whole wait: it is
        /// still starting, as one that waits for its user to answer a box of its start does, or still closing, or has
        /// as many connections open as it serves.
        NotReady,
        Unreachable,
    };

    /// Tells whether the line, which has no line end, is understood. It is called on the thread that serves the
    /// socket, so it must touch nothing that the program's other threads change.
    using Filter = std::function<bool(const QByteArray& line)>;

    /// Throws `Error` when the folder cannot be opened.
    explicit SingleInstance(const std::filesystem::path& workFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Takes the folder, or else sends the lines to the program that has it, under an ID of their own, so that those
    /// sent again are carried out once. One that is just starting, or answers `BUSY`, is tried again for `patience`,
    /// and one that closes the connection unanswered, as one does that is closing, up to `ending` for it to end, when
    /// the folder is taken and the lines are this program's to carry out. Throws `Error` when the lock cannot be
    /// written, as on a full disk.
    Outcome ClaimOrHandOver(const QByteArrayList& lines, std::chrono::milliseconds patience = std::chrono::seconds(5),
                            std::chrono::milliseconds ending = endingPatience);

    /// Who holds the folder, "PROGRAM, process N on HOST", as the lock says; nothing when it names nobody. For a
    /// program that does not answer, which may run on another computer that shares the folder, or hang.
    std::optional<QString> Holder();

    /// For the first instance: serves the socket from a thread of its own, refusing lines until `StartTaking`.
    /// `arrived` is called on the thread that called this one, as soon as its events are processed, also within a
    /// progress window's, when lines wait for `TakeLines`; a line not taken within `patience` is answered `BUSY`.
    /// Throws `Error` when the folder cannot hold a socket.
    void Listen(Filter understood, std::function<void()> arrived, std::chrono::milliseconds patience = takingPatience);
    /// Once the program can carry lines out, and again when it stays open after it began to close.
    void StartTaking();
    /// The lines that wait, in the order in which they came, a line sent again under the same ID once. Each is answered
    /// `OK`, and is the program's to carry out.
    QByteArrayList TakeLines();
    /// From the moment that the program begins to close: no line is taken any more. The lines that wait are taken, for
    /// the program to carry out before it goes.
    QByteArrayList StopTaking();

    int OpenConnections() const { return openConnections; }

private:
    class Server;
    class Listener;
    class Receiver;

    /// A line that waits for the program to take it, and where its answer goes.
    struct Waiting {
        QByteArray line;
        quint64 peer = 0;
        qsizetype slot = 0;
        QByteArray token;
        std::chrono::steady_clock::time_point arrived;
        /// `OK`, as the program showed progress since it came, in an operation that processes no events.
        bool answered = false;
    };

    QString SocketPath() const;
    /// Ends the listener's thread, with its server and connections, and what rings for it.
    void StopListening();
    /// Under the lock. Takes what waits, and tells the listener what to answer `OK`.
    QByteArrayList TakeWaiting();
    /// Under the lock: whether a line of this token was taken, and records one that is.
    bool WasTaken(const QByteArray& token, std::size_t line) const;
    void RecordTaken(const QByteArray& token, std::size_t line);

    int folderDescriptor;
    QLockFile lock;
    std::unique_ptr<Listener> listener;
    /// Lives on the thread that listens, and is told there when lines wait where there were none.
    std::unique_ptr<Receiver> receiver;
    /// Rung for the listener when lines have been taken, for it to answer them.
    int takenBell = -1;

    std::mutex mutex;
    bool taking = false;
    std::vector<Waiting> waiting;
    /// Of `waiting`, with a line end for each.
    qsizetype waitingBytes = 0;
    /// The places of the lines taken since the listener last answered.
    std::vector<std::pair<quint64, qsizetype>> taken;
    /// The lines taken under each of the latest tokens, by their hashes.
    std::vector<std::pair<QByteArray, std::vector<std::size_t>>> takenByToken;
    std::atomic<int> openConnections = 0;
};

}  // namespace zarnms
