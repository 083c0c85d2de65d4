#include "platform/single_instance.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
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
    if (answers == understood.repeated(lines.size()))
        return Delivery::Taken;
    if (answers.contains(refused))
        return Delivery::Refused;
    // A program in the middle of a long search reads the lines when that is over.
    const bool connected = first.state() == QLocalSocket::ConnectedState;
    if (answers.isEmpty() && connected && first.bytesToWrite() == 0)
        return Delivery::Taken;
    // A program answers each line as it reads it, long before it carries it out, so one that went without a word, as
    // one that was closing does, has carried out none of them: they may go to the program that comes after it.
    return answers.isEmpty() && !connected ? Delivery::Dropped : Delivery::Unanswered;
}

/// Far longer than the owner takes from making its lock to signing it.
bool IsUnsignedForLong(const QString& lockFile) {
    constexpr qint64 signingMs = 1000;
    const QDateTime made = QFileInfo(lockFile).lastModified();
    return made.isValid() && std::abs(made.msecsTo(QDateTime::currentDateTime())) > signingMs;
}

}  // namespace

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
    QObject::connect(&peer, &QLocalSocket::readyRead, &server, [this, &peer] { ReadLines(peer); });
}

void SingleInstance::ReadLines(QLocalSocket& peer) {
    QByteArray answers;
    while (peer.canReadLine()) {
        QByteArray line = peer.readLine();
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        answers += line.size() <= maxLineLength && receiver(line) ? understood : refused;
    }
    // A line that can never be read whole is refused, so that its sender does not take it for unread and try again.
    const bool overlong = peer.bytesAvailable() > maxLineLength || WaitingBytes() > maxWaitingBytes;
    if (overlong)
        answers += refused;
    peer.write(answers);
    peer.flush();
    if (overlong)
        peer.abort();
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
