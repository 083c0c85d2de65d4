#pragma once

#include <QByteArrayList>
#include <QLocalServer>
#include <QLockFile>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zarnms {

/// Keeps a work folder to one running program, which takes requests of the same user's other programs as lines of
/// text on a local socket in that folder. docs/automation.md describes it for their authors.
class SingleInstance {
public:
    static constexpr const char* socketName = "zarnms.socket";
    static constexpr qsizetype maxLineLength = 1 << 20;
    /// A caller connects, sends a few lines and goes, so more at once, or more text waiting for its line end, means a
    /// program that has gone wrong; its further connections are closed at once.
    static constexpr int maxConnections = 16;
    static constexpr qsizetype maxWaitingBytes = 4 * maxLineLength;

    /// `Refused` when the program that has the folder did not understand a line.
    enum class Outcome { First, HandedOver, Refused, Unreachable };

    /// Answers a line that was understood once it is taken to be carried out. A line whose program ends before that
    /// stays unanswered, so that its sender knows that it was not carried out and may send it again. It may be called
    /// after the connection has gone, and then does nothing.
    using Answer = std::function<void()>;
    /// Tells whether the line, which has no line end, was understood; if it was, `taken` is to be called once.
    using Receiver = std::function<bool(const QByteArray& line, Answer taken)>;

    /// Throws `Error` when the folder cannot be opened.
    explicit SingleInstance(const std::filesystem::path& workFolder);
    ~SingleInstance();

    /// Takes the folder, or else sends the lines to the program that has it. One that is just starting or ending is
    /// waited for. Throws `Error` when the lock cannot be written, as on a full disk.
    Outcome ClaimOrHandOver(const QByteArrayList& lines, std::chrono::milliseconds patience = std::chrono::seconds(5));

    /// Who holds the folder, "PROGRAM, process N on HOST", as the lock says; nothing when it names nobody. For a
    /// program that does not answer, which may run on another computer that shares the folder, or hang.
    std::optional<QString> Holder();

    /// For the first instance; lines arrive from its event loop. Throws `Error` when the folder cannot hold a socket.
    void Listen(Receiver receiver);
    int OpenConnections() const { return static_cast<int>(peers.size()); }

private:
    QString SocketPath() const;
    /// Why the server could not listen, in words.
    QString ListenFailure() const;
    struct Answers;

    void Accept(QLocalSocket& peer);
    void ReadLines(QLocalSocket& peer, const std::shared_ptr<Answers>& answers);
    qsizetype WaitingBytes() const;
    void Forget(QLocalSocket& peer);

    int folderDescriptor;
    QLockFile lock;
    QLocalServer server;
    Receiver receiver;
    std::vector<QLocalSocket*> peers;
};

}  // namespace zarnms
