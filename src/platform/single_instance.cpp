#include "platform/single_instance.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <optional>
#include <thread>

#include "base/error.h"
#include "base/files.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr const char* lockName = "_ZarnMsPreventReentry_";
constexpr std::chrono::milliseconds retryInterval(50);
const QByteArray understood = "OK\n";
const QByteArray refused = "ERROR\n";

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
    if (answers.contains(refused))
        return Delivery::Refused;
    const bool connected = first.state() == QLocalSocket::ConnectedState;
    // A program answers the lines in order as it takes them, which one in the middle of a long search does when that
    // is over.
    if (answers == understood.repeated(lines.size()) || (connected && first.bytesToWrite() == 0))
        return Delivery::Taken;
    // A program that ends, as one asked by a signal does, leaves the lines that it has not taken unanswered and
    // carries out none of them: they may go to the program that comes after it, which carries out all again, as
    // doing again what the first has done changes nothing.
    return connected ? Delivery::Unanswered : Delivery::Dropped;
}

/// Far longer than the owner takes from making its lock to signing it.
bool IsUnsignedForLong(const QString& lockFile) {
    constexpr qint64 signingMs = 1000;
    const QDateTime made = QFileInfo(lockFile).lastModified();
    return made.isValid() && std::abs(made.msecsTo(QDateTime::currentDateTime())) > signingMs;
}

}  // namespace

/// The answers of a connection, in the order of its lines: one that is refused waits for those before it.
struct SingleInstance::Answers {
    QPointer<QLocalSocket> peer;
    std::deque<std::optional<bool>> waiting;
    std::size_t firstWaiting = 0;
    /// After a line that could never be whole, nothing more is read, and the connection closes once it is answered.
    bool closing = false;

    explicit Answers(QLocalSocket& peer) : peer(&peer) {}

    /// Keeps a place for the answer to the next line.
    std::size_t Expect() {
        waiting.emplace_back();
        return firstWaiting + waiting.size() - 1;
    }

    void Give(std::size_t line, bool isUnderstood) {
        // A line is answered once.
        if (line < firstWaiting || line - firstWaiting >= waiting.size() || waiting[line - firstWaiting].has_value())
            return;
        waiting[line - firstWaiting] = isUnderstood;
        QByteArray text;
        for (; !waiting.empty() && waiting.front().has_value(); waiting.pop_front(), ++firstWaiting)
            text += *waiting.front() ? understood : refused;
        if (!peer || peer->state() != QLocalSocket::ConnectedState)
            return;
        peer->write(text);
        peer->flush();
        if (closing && waiting.empty())
            peer->abort();
    }
};

SingleInstance::SingleInstance(const std::filesystem::path& workFolder)
    : folderDescriptor(open(workFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      lock(FromPath(workFolder / lockName)) {
    if (folderDescriptor < 0)
        throw Error("cannot open the folder {}", workFolder.string());
    // A lock is stale only when its owner is gone, however old it is.
    lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    server.close();
    close(folderDescriptor);
}

QString SingleInstance::SocketPath() const {
    // A socket's address holds 107 bytes, which the folder's own path may exceed.
    return Sprintf("/proc/self/fd/%d/%s", folderDescriptor, socketName);
}

SingleInstance::Outcome SingleInstance::ClaimOrHandOver(const QByteArrayList& lines,
                                                        std::chrono::milliseconds patience) {
    const int patienceMs = static_cast<int>(patience.count());
    for (const QDeadlineTimer deadline(patience); !deadline.hasExpired(); std::this_thread::sleep_for(retryInterval)) {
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
                case Delivery::Dropped: break;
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

void SingleInstance::Listen(Receiver lineReceiver) {
    receiver = std::move(lineReceiver);
    QObject::connect(&server, &QLocalServer::newConnection, [this] {
        while (QLocalSocket* peer = server.nextPendingConnection())
            Accept(*peer);
    });
    QLocalServer::removeServer(SocketPath());
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(SocketPath()))
        throw Error("cannot take the requests of other programs: {}", ListenFailure().toStdString());
}

QString SingleInstance::ListenFailure() const {
    const fs::path socket = fs::path(ToPath(lock.fileName())).parent_path() / socketName;
    // What stands in the socket's place and is no socket is not taken away.
    if (std::error_code absent; fs::is_directory(socket, absent))
        return Sprintf("%s is a folder, where the socket that they call belongs", FromPath(socket));
    // The server names only a few of the system's reasons, and gives the others as numbers.
    QString reason = server.errorString().remove("QLocalServer::listen: ");
    constexpr QStringView numbered = u"Unknown error ";
    if (bool isNumber = false; reason.startsWith(numbered)) {
        const int code = reason.sliced(numbered.size()).toInt(&isNumber);
        if (isNumber)
            reason = FromUtf8(std::generic_category().message(code));
    }
    return FromPath(socket) + ": " + reason;
}

void SingleInstance::Accept(QLocalSocket& peer) {
    QObject::connect(&peer, &QLocalSocket::disconnected, &server, [this, &peer] { Forget(peer); });
    if (!IsSameUser(peer) || std::ssize(peers) >= maxConnections) {
        peer.abort();
        peer.deleteLater();
        return;
    }
    peers.push_back(&peer);
    // Connections' buffers are large and freed one by one, so the heap keeps them unless told.
    QObject::connect(&peer, &QObject::destroyed, &server, [this] {
        if (peers.empty())
            malloc_trim(0);
    });
    // Beyond this a line can never be complete; reading stops there, and so does the growth of the buffer.
    peer.setReadBufferSize(maxLineLength + 2);
    QObject::connect(&peer, &QLocalSocket::readyRead, &server,
                     [this, &peer, answers = std::make_shared<Answers>(peer)] { ReadLines(peer, answers); });
}

void SingleInstance::ReadLines(QLocalSocket& peer, const std::shared_ptr<Answers>& answers) {
    if (answers->closing)
        return;
    while (peer.canReadLine()) {
        QByteArray line = peer.readLine();
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        const std::size_t place = answers->Expect();
        const auto taken = [weak = std::weak_ptr(answers), place] {
            if (const auto kept = weak.lock())
                kept->Give(place, true);
        };
        if (line.size() > maxLineLength || !receiver(line, taken))
            answers->Give(place, false);
    }
    // A line that can never be read whole is refused, so that its sender does not take it for unread and try again.
    if (peer.bytesAvailable() > maxLineLength || WaitingBytes() > maxWaitingBytes) {
        answers->closing = true;
        answers->Give(answers->Expect(), false);
    }
}

qsizetype SingleInstance::WaitingBytes() const {
    qsizetype bytes = 0;
    for (const QLocalSocket* peer : peers)
        bytes += peer->bytesAvailable();
    return bytes;
}

void SingleInstance::Forget(QLocalSocket& peer) {
    if (std::erase(peers, &peer) == 0)
        return;
    peer.deleteLater();
}

}  // namespace zarnms
