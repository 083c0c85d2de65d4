#include "platform/single_instance.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <fcntl.h>
#include <malloc.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "platform/process_signals.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr const char* lockName = "_ZarnMsPreventReentry_";
constexpr std::chrono::milliseconds retryInterval(50);
const QByteArray okAnswer = "OK\n";
const QByteArray errorAnswer = "ERROR\n";

bool IsSameUser(const QLocalSocket& peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == geteuid();
}

enum class Delivery { Taken, Refused, Unanswered, Dropped };

Delivery Send(QLocalSocket& first, const QByteArrayList& lines, int patienceMs) {
    first.write(lines.join('\n') + '\n');
    QByteArray answers;
    while (answers.count('\n') < lines.size() && first.waitForReadyRead(patienceMs))
        answers += first.readAll();
    if (answers.contains(errorAnswer))
        return Delivery::Refused;
    // The program answers each line as it keeps it, from a thread that waits for nothing else, so silence is no sign
    // of a long search, which would let the lines be lost when the program then closes.
    if (answers == okAnswer.repeated(lines.size()))
        return Delivery::Taken;
    // A program that is starting or closing closes the connection unanswered, and one that begins to close between them
    // carries out those that it answered before it goes: all may go to the program that is ready or comes after it,
    // which carries out all again, as doing again what the first has done changes nothing.
    return first.state() == QLocalSocket::ConnectedState ? Delivery::Unanswered : Delivery::Dropped;
}

/// Far longer than the owner takes from making its lock to signing it.
bool IsUnsignedForLong(const QString& lockFile) {
    constexpr qint64 signingMs = 1000;
    const QDateTime made = QFileInfo(lockFile).lastModified();
    return made.isValid() && std::abs(made.msecsTo(QDateTime::currentDateTime())) > signingMs;
}

}  // namespace

/// Serves the socket in the listener's thread: the lines of each connection are answered as they come.
class SingleInstance::Server final : public QObject {
public:
    Server(SingleInstance& owner, const Filter& understood) : owner(owner), understood(understood) {}
    ~Server() override {
        // The connections go with the server, before what they would tell of their end.
        if (server) {
            for (QLocalSocket* peer : server->findChildren<QLocalSocket*>())
                disconnect(peer, nullptr, this, nullptr);
            delete server;
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// Empty once it listens, else why not, in words.
    QString Start();

private:
    QString ListenFailure() const;
    void Accept(QLocalSocket& peer);
    void ReadLines(QLocalSocket& peer);
    /// False when the program takes no lines, and the connection has been closed unanswered.
    bool Answer(QLocalSocket& peer, const QByteArray& line);
    /// A line that can never be read whole is refused, so that its sender does not take it for unread and try again.
    void Refuse(QLocalSocket& peer);
    qsizetype WaitingBytes() const;
    void Forget(QLocalSocket& peer);

    SingleInstance& owner;
    const Filter& understood;
    QLocalServer* server = nullptr;
    std::vector<QLocalSocket*> peers;
};

/// The thread of the server, which it makes and ends there.
class SingleInstance::Listener final : public QThread {
public:
    Listener(SingleInstance& owner, Filter understood) : owner(owner), understood(std::move(understood)) {
        setObjectName("requests of other programs");
    }

    /// Empty once the server listens, else why not.
    std::future<QString> Started() { return started.get_future(); }
    /// Once all that the thread did is done, the server and its connections gone. `QThread::wait` says as much, but
    /// in a way that the thread sanitizer, which does not see into Qt, cannot tell.
    std::future<void> Finished() { return finished.get_future(); }

private:
    void run() override {
        {
            Server server(owner, understood);
            started.set_value(server.Start());
            // Ends at `quit`, even one that came before.
            exec();
        }
        finished.set_value();
    }

    SingleInstance& owner;
    const Filter understood;
    std::promise<QString> started;
    std::promise<void> finished;
};

QString SingleInstance::Server::Start() {
    server = new QLocalServer(this);
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server->nextPendingConnection())
            Accept(*peer);
    });
    QLocalServer::removeServer(owner.SocketPath());
    server->setSocketOptions(QLocalServer::UserAccessOption);
    return server->listen(owner.SocketPath()) ? QString() : ListenFailure();
}

QString SingleInstance::Server::ListenFailure() const {
    const fs::path socket = fs::path(ToPath(owner.lock.fileName())).parent_path() / socketName;
    // What stands in the socket's place and is no socket is not taken away.
    if (std::error_code absent; fs::is_directory(socket, absent))
        return Sprintf("%s is a folder, where the socket that they call belongs", FromPath(socket));
    // The server names only a few of the system's reasons, and gives the others as numbers.
    QString reason = server->errorString().remove("QLocalServer::listen: ");
    constexpr QStringView numbered = u"Unknown error ";
    if (bool isNumber = false; reason.startsWith(numbered)) {
        const int code = reason.sliced(numbered.size()).toInt(&isNumber);
        if (isNumber)
            reason = FromUtf8(std::generic_category().message(code));
    }
    return FromPath(socket) + ": " + reason;
}

void SingleInstance::Server::Accept(QLocalSocket& peer) {
    connect(&peer, &QLocalSocket::disconnected, this, [this, &peer] { Forget(peer); });
    if (!IsSameUser(peer) || std::ssize(peers) >= maxConnections) {
        peer.abort();
        peer.deleteLater();
        return;
    }
    peers.push_back(&peer);
    owner.openConnections = static_cast<int>(peers.size());
    // Connections' buffers are large and freed one by one, so the heap keeps them unless told.
    connect(&peer, &QObject::destroyed, this, [this] {
        if (peers.empty())
            malloc_trim(0);
    });
    // Beyond this a line can never be complete; reading stops there, and so does the growth of the buffer.
    peer.setReadBufferSize(maxLineLength + 2);
    connect(&peer, &QLocalSocket::readyRead, this, [this, &peer] { ReadLines(peer); });
    ReadLines(peer);
}

void SingleInstance::Server::ReadLines(QLocalSocket& peer) {
    while (peer.canReadLine()) {
        QByteArray line = peer.readLine();
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        if (!Answer(peer, line))
            return;
    }
    peer.flush();
    if (peer.bytesAvailable() > maxLineLength || WaitingBytes() > maxWaitingBytes)
        Refuse(peer);
}

bool SingleInstance::Server::Answer(QLocalSocket& peer, const QByteArray& line) {
    const std::scoped_lock guard(owner.mutex);
    // A program that has crashed may take a minute to tell the user before it ends, and would carry out nothing.
    if (!owner.taking || IsCrashing()) {
        peer.abort();
        return false;
    }
    const bool isUnderstood = line.size() <= maxLineLength && understood(line);
    // Under the lock: a line answered `OK` is one that the program either takes or is given as it begins to close.
    if (isUnderstood) {
        // A program that has gone wrong could otherwise fill the memory while this one takes nothing.
        if (owner.waitingBytes + line.size() + 1 > maxWaitingBytes) {
            peer.abort();
            return false;
        }
        owner.waitingBytes += line.size() + 1;
        owner.waiting += line;
        if (owner.waiting.size() == 1)
            eventfd_write(owner.bell, 1);
    }
    peer.write(isUnderstood ? okAnswer : errorAnswer);
    return true;
}

void SingleInstance::Server::Refuse(QLocalSocket& peer) {
    disconnect(&peer, &QLocalSocket::readyRead, this, nullptr);
    peer.write(errorAnswer);
    // After what has been written, which includes the answers before.
    peer.disconnectFromServer();
}

qsizetype SingleInstance::Server::WaitingBytes() const {
    qsizetype bytes = 0;
    for (const QLocalSocket* peer : peers)
        bytes += peer->bytesAvailable();
    return bytes;
}

void SingleInstance::Server::Forget(QLocalSocket& peer) {
    if (std::erase(peers, &peer) == 0)
        return;
    owner.openConnections = static_cast<int>(peers.size());
    peer.deleteLater();
}

SingleInstance::SingleInstance(const std::filesystem::path& workFolder)
    : folderDescriptor(open(workFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      lock(FromPath(workFolder / lockName)) {
    if (folderDescriptor < 0)
        throw Error("cannot open the folder {}", workFolder.string());
    // A lock is stale only when its owner is gone, however old it is.
    lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    StopListening();
    close(folderDescriptor);
}

void SingleInstance::StopListening() {
    if (listener) {
        // Once both return, the server and its connections are gone.
        auto finished = listener->Finished();
        listener->quit();
        finished.wait();
        listener->wait();
        listener.reset();
    }
    bellRinging.reset();
    if (bell >= 0)
        close(std::exchange(bell, -1));
}

QString SingleInstance::SocketPath() const {
    // A socket's address holds 107 bytes, which the folder's own path may exceed.
    return Sprintf("/proc/self/fd/%d/%s", folderDescriptor, socketName);
}

SingleInstance::Outcome SingleInstance::ClaimOrHandOver(const QByteArrayList& lines, std::chrono::milliseconds patience,
                                                        std::chrono::milliseconds ending) {
    const int patienceMs = static_cast<int>(patience.count());
    bool droppedOnce = false;
    for (QDeadlineTimer deadline(patience); !deadline.hasExpired(); std::this_thread::sleep_for(retryInterval)) {
        if (lock.tryLock())
            return Outcome::First;
        // Only a lock that another program holds is worth waiting for.
        if (lock.error() == QLockFile::PermissionError || lock.error() == QLockFile::UnknownError)
            throw Error("cannot write the lock file {}: the folder may be read-only, or the disk may be full",
                        lock.fileName().toStdString());
        // One who was killed before signing the lock would hold it for ever, but one that has only just made it signs
        // it in a moment, and two programs started at once would both take the folder. That of a living owner is not
        // removed.
        if (qint64 owner = 0; !lock.getLockInfo(&owner, nullptr, nullptr) && IsUnsignedForLong(lock.fileName()))
            lock.removeStaleLockFile();
        QLocalSocket first;
        first.connectToServer(SocketPath());
        // Lines are sent again only when none of them can have been carried out.
        if (first.waitForConnected(patienceMs) && IsSameUser(first)) {
            switch (Send(first, lines, patienceMs)) {
                case Delivery::Taken: return Outcome::HandedOver;
                case Delivery::Refused: return Outcome::Refused;
                case Delivery::Unanswered: return Outcome::Unreachable;
                case Delivery::Dropped:
                    // A program that takes no lines, starting or closing, is ready or gone in its own time.
                    if (!std::exchange(droppedOnce, true) && deadline.remainingTimeAsDuration() < ending)
                        deadline.setRemainingTime(ending);
                    break;
            }
        }
    }
    return Outcome::Unreachable;
}

std::optional<QString> SingleInstance::Holder() {
    qint64 process = 0;
    QString host;
    QString program;
    if (!lock.getLockInfo(&process, &host, &program))
        return std::nullopt;
    return Sprintf("%s, process %d on %s", program.isEmpty() ? QString("a program") : program, process,
                   host.isEmpty() ? QString("an unnamed computer") : host);
}

void SingleInstance::Listen(Filter understood, std::function<void()> arrived) {
    bell = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (bell < 0)
        throw Error("cannot take the requests of other programs: {}", std::generic_category().message(errno));
    bellRinging = std::make_unique<QSocketNotifier>(bell, QSocketNotifier::Read);
    QObject::connect(bellRinging.get(), &QSocketNotifier::activated, [this, arrived = std::move(arrived)] {
        eventfd_t rings = 0;
        eventfd_read(bell, &rings);
        arrived();
    });
    listener = std::make_unique<Listener>(*this, std::move(understood));
    auto started = listener->Started();
    listener->start();
    if (const QString failure = started.get(); !failure.isEmpty()) {
        StopListening();
        throw Error("cannot take the requests of other programs: {}", failure.toStdString());
    }
}

QByteArrayList SingleInstance::TakeLines() {
    const std::scoped_lock guard(mutex);
    waitingBytes = 0;
    return std::exchange(waiting, {});
}

QByteArrayList SingleInstance::StopTaking() {
    const std::scoped_lock guard(mutex);
    taking = false;
    waitingBytes = 0;
    return std::exchange(waiting, {});
}

void SingleInstance::StartTaking() {
    const std::scoped_lock guard(mutex);
    taking = true;
}

}  // namespace zarnms
