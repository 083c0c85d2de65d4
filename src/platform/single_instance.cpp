#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <malloc.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "platform/process_signals.h"
#include "platform/progress.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr const char* lockName = "_ZarnMsPreventReentry_";
/// The system keeps the first 15 bytes of a thread's name.
constexpr const char* listenerName = "requests of other programs";
constexpr std::size_t threadNameLength = 15;
constexpr std::chrono::milliseconds retryInterval(50);
/// The tokens of the latest requests that are remembered, for a request sent again soon after it got no answer.
constexpr std::size_t rememberedTokens = 256;
constexpr qsizetype longestToken = 128;
const QByteArray okAnswer = "OK";
const QByteArray errorAnswer = "ERROR";
const QByteArray busyAnswer = "BUSY";
const QByteArray idWord = "ID ";

bool IsSameUser(const QLocalSocket& peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == geteuid();
}

/// The process that listens at the other end; 0 when the system does not say.
pid_t PeerProcess(const QLocalSocket& peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
               ? credentials.pid
               : 0;
}

/// Whether the process serves its socket from a thread of its own, as every version does that answers at once;
/// nothing when that cannot be told.
std::optional<bool> HasListener(pid_t process) {
    std::error_code failed;
    const fs::path tasks = fs::path("/proc") / std::to_string(process) / "task";
    if (process <= 0 || !fs::is_directory(tasks, failed))
        return std::nullopt;
    const std::string_view name(listenerName, threadNameLength);
    try {
        for (const auto& task : fs::directory_iterator(tasks, failed)) {
            if (TryReadFile(task.path() / "comm").value_or("").starts_with(name))
                return true;
        }
    } catch (const fs::filesystem_error&) {
        // The process ended meanwhile.
        return std::nullopt;
    }
    return !failed ? std::optional(false) : std::nullopt;
}

/// Hexadecimal digits that no other request shares.
QByteArray NewToken() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words).toHex();
}

bool IsToken(const QByteArray& token) {
    return !token.isEmpty() && token.size() <= longestToken &&
           std::ranges::all_of(token, [](char c) { return c > ' ' && c < 0x7F; });
}

std::size_t HashOf(const QByteArray& line) {
    return std::hash<std::string_view>{}(std::string_view(line.constData(), line.size()));
}

enum class Delivery { Taken, Refused, Busy, Dropped, Silent, Unanswered };

Delivery Send(QLocalSocket& first, const QByteArray& token, const QByteArrayList& lines, int patienceMs) {
    first.write(idWord + token + '\n' + lines.join('\n') + '\n');
    const qsizetype expected = lines.size() + 1;
    QByteArray text;
    QDeadlineTimer deadline(patienceMs);
    bool knowsIds = false;
    while (text.count('\n') < expected) {
        // A program that knows IDs answers its ID at once, and each line within its patience for taking it: `OK`, or
        // `BUSY` for one that it has not taken and will not carry out. It is given that time, lest a line that it takes
        // after the sender has gone be carried out while the sender says that it was not.
        if (!knowsIds && text.startsWith(okAnswer + '\n')) {
            knowsIds = true;
            constexpr std::chrono::milliseconds margin(2000);
            if (deadline.remainingTimeAsDuration() < SingleInstance::takingPatience + margin)
                deadline.setRemainingTime(SingleInstance::takingPatience + margin);
        }
        if (!first.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        text += first.readAll();
    }
    const bool connected = first.state() == QLocalSocket::ConnectedState;
    QByteArrayList answers = text.split('\n');
    answers.removeLast();
    if (answers.isEmpty())
        return connected ? Delivery::Silent : Delivery::Dropped;
    // An earlier version refuses the ID, and takes the lines after it as ever.
    answers.removeFirst();
    if (answers.contains(errorAnswer))
        return Delivery::Refused;
    if (answers == QByteArrayList(lines.size(), okAnswer))
        return Delivery::Taken;
    // Those answered before were taken, and are answered `OK` again under the same ID; the rest were not.
    if (answers.contains(busyAnswer))
        return Delivery::Busy;
    // A program that is starting or closing closes the connection unanswered, and one that begins to close between the
    // lines carries out those that it took before it goes. All are sent again: the same program answers those that it
    // took `OK` again, and one that comes after it does again only what changes nothing when done twice, as a request
    // file is taken once, or what the one before declined at its close, as a structure that waits for the user.
    if (!connected)
        return Delivery::Dropped;
    // An earlier version answers each line as it carries it out, and so is busy with one that it answered last.
    return knowsIds ? Delivery::Unanswered : Delivery::Taken;
}

/// Far longer than the owner takes from making its lock to signing it.
bool IsUnsignedForLong(const QString& lockFile) {
    constexpr qint64 signingMs = 1000;
    const QDateTime made = QFileInfo(lockFile).lastModified();
    return made.isValid() && std::abs(made.msecsTo(QDateTime::currentDateTime())) > signingMs;
}

}  // namespace

/// Lives on the program's thread, where the listener's posted events reach it also within a progress window, which
/// processes no socket of its own.
class SingleInstance::Receiver final : public QObject {
public:
    explicit Receiver(std::function<void()> arrived) : arrived(std::move(arrived)) {}

protected:
    // Only the listener posts here, and the event, made on its thread, is left to Qt.
    void customEvent(QEvent*) override { arrived(); }

private:
    std::function<void()> arrived;
};

/// Serves the socket in the listener's thread: the lines of each connection are answered in their order.
class SingleInstance::Server final : public QObject {
public:
    Server(SingleInstance& owner, const Filter& understood, std::chrono::milliseconds patience)
        : owner(owner), understood(understood), patience(patience) {}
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
    /// A connection, and the answers to its lines in their order: one that waits holds up those after it.
    struct Peer {
        QLocalSocket* socket = nullptr;
        QByteArray token;
        std::deque<std::optional<QByteArray>> answers;
        qsizetype firstSlot = 0;
        /// Once the answers so far are written; nothing more is read.
        bool closing = false;
    };

    QString ListenFailure() const;
    void Accept(QLocalSocket& socket);
    void ReadLines(quint64 id);
    /// False when the program takes no lines, and the connection has been closed unanswered.
    bool Answer(quint64 id, Peer& peer, const QByteArray& line);
    qsizetype Expect(Peer& peer);
    void Give(quint64 id, qsizetype slot, const QByteArray& answer);
    /// Writes the answers that are due, and closes a connection that is done.
    void Flush(Peer& peer);
    /// A line that can never be read whole is refused, so that its sender does not take it for unread and try again.
    void Refuse(Peer& peer);
    /// Under the owner's lock: closes the connection, once the lines of it that the program took are answered, and
    /// withdraws those that wait, which are not carried out, for they are left unanswered.
    void CloseUnanswered(quint64 id, Peer& peer);
    void AnswerTaken();
    /// Answers `OK` to the lines that wait for a program that has shown progress since they came, and `BUSY` to those
    /// that the program has neither taken nor shown progress for in time, and closes their connections.
    void Decide();
    qsizetype WaitingBytes() const;
    void Forget(quint64 id);

    SingleInstance& owner;
    const Filter& understood;
    const std::chrono::milliseconds patience;
    QLocalServer* server = nullptr;
    QSocketNotifier* takenBell = nullptr;
    /// Runs while lines wait unanswered.
    QTimer* decisions = nullptr;
    quint64 lastId = 0;
    std::map<quint64, Peer> peers;
};

/// The thread of the server, which it makes and ends there.
class SingleInstance::Listener final : public QThread {
public:
    Listener(SingleInstance& owner, Filter understood, std::chrono::milliseconds patience)
        : owner(owner), understood(std::move(understood)), patience(patience) {
        setObjectName(listenerName);
    }

    /// Empty once the server listens, else why not.
    std::future<QString> Started() { return started.get_future(); }
    /// Once all that the thread did is done, the server and its connections gone. `QThread::wait` says as much, but
    /// in a way that the thread sanitizer, which does not see into Qt, cannot tell.
    std::future<void> Finished() { return finished.get_future(); }

private:
    void run() override {
        {
            Server server(owner, understood, patience);
            started.set_value(server.Start());
            // Ends at `quit`, even one that came before.
            exec();
        }
        finished.set_value();
    }

    SingleInstance& owner;
    const Filter understood;
    const std::chrono::milliseconds patience;
    std::promise<QString> started;
    std::promise<void> finished;
};

QString SingleInstance::Server::Start() {
    server = new QLocalServer(this);
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server->nextPendingConnection())
            Accept(*peer);
    });
    takenBell = new QSocketNotifier(owner.takenBell, QSocketNotifier::Read, this);
    connect(takenBell, &QSocketNotifier::activated, this, [this] {
        eventfd_t rings = 0;
        eventfd_read(owner.takenBell, &rings);
        AnswerTaken();
    });
    decisions = new QTimer(this);
    constexpr std::chrono::milliseconds decisionInterval(100);
    decisions->setInterval(std::min(decisionInterval, patience));
    connect(decisions, &QTimer::timeout, this, [this] { Decide(); });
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

void SingleInstance::Server::Accept(QLocalSocket& socket) {
    if (!IsSameUser(socket) || std::ssize(peers) >= maxConnections) {
        socket.abort();
        socket.deleteLater();
        return;
    }
    const quint64 id = ++lastId;
    peers[id].socket = &socket;
    owner.openConnections = static_cast<int>(peers.size());
    connect(&socket, &QLocalSocket::disconnected, this, [this, id] { Forget(id); });
    // Connections' buffers are large and freed one by one, so the heap keeps them unless told.
    connect(&socket, &QObject::destroyed, this, [this] {
        if (peers.empty())
            malloc_trim(0);
    });
    // Beyond this a line can never be complete; reading stops there, and so does the growth of the buffer.
    socket.setReadBufferSize(maxLineLength + 2);
    connect(&socket, &QLocalSocket::readyRead, this, [this, id] { ReadLines(id); });
    ReadLines(id);
}

void SingleInstance::Server::ReadLines(quint64 id) {
    const auto found = peers.find(id);
    if (found == peers.end() || found->second.closing)
        return;
    Peer& peer = found->second;
    QLocalSocket& socket = *peer.socket;
    while (socket.canReadLine()) {
        QByteArray line = socket.readLine();
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        if (!Answer(id, peer, line))
            return;
    }
    Flush(peer);
    if (socket.bytesAvailable() > maxLineLength || WaitingBytes() > maxWaitingBytes)
        Refuse(peer);
}

bool SingleInstance::Server::Answer(quint64 id, Peer& peer, const QByteArray& line) {
    const std::scoped_lock guard(owner.mutex);
    // A program that has crashed may take a minute to tell the user before it ends, and would carry out nothing.
    if (!owner.taking || IsCrashing()) {
        CloseUnanswered(id, peer);
        return false;
    }
    if (line.startsWith(idWord)) {
        const QByteArray token = line.sliced(idWord.size());
        const bool isToken = IsToken(token);
        if (isToken)
            peer.token = token;
        peer.answers.emplace_back(isToken ? okAnswer : errorAnswer);
        return true;
    }
    if (line.size() > maxLineLength || !understood(line)) {
        peer.answers.emplace_back(errorAnswer);
        return true;
    }
    // Sent again after an answer that did not reach its sender: taken once, and answered as it was.
    if (!peer.token.isEmpty() && owner.WasTaken(peer.token, HashOf(line))) {
        peer.answers.emplace_back(okAnswer);
        return true;
    }
    // A program that has gone wrong could otherwise fill the memory while this one takes nothing.
    if (owner.waitingBytes + line.size() + 1 > maxWaitingBytes) {
        CloseUnanswered(id, peer);
        return false;
    }
    owner.waitingBytes += line.size() + 1;
    owner.waiting.push_back({line, id, Expect(peer), peer.token, std::chrono::steady_clock::now()});
    if (owner.waiting.size() == 1)
        QCoreApplication::postEvent(owner.receiver.get(), new QEvent(QEvent::User));
    if (!decisions->isActive())
        decisions->start();
    return true;
}

qsizetype SingleInstance::Server::Expect(Peer& peer) {
    peer.answers.emplace_back();
    return peer.firstSlot + std::ssize(peer.answers) - 1;
}

void SingleInstance::Server::Give(quint64 id, qsizetype slot, const QByteArray& answer) {
    const auto found = peers.find(id);
    // A sender that has gone is told nothing; what it sent is carried out all the same.
    if (found == peers.end())
        return;
    Peer& peer = found->second;
    peer.answers.at(slot - peer.firstSlot) = answer;
    Flush(peer);
}

void SingleInstance::Server::Flush(Peer& peer) {
    QByteArray text;
    for (; !peer.answers.empty() && peer.answers.front(); peer.answers.pop_front(), ++peer.firstSlot)
        text += *peer.answers.front() + '\n';
    if (!text.isEmpty()) {
        peer.socket->write(text);
        peer.socket->flush();
    }
    // After what has been written, which includes the answers before.
    if (peer.closing && peer.answers.empty())
        peer.socket->disconnectFromServer();
}

void SingleInstance::Server::Refuse(Peer& peer) {
    disconnect(peer.socket, &QLocalSocket::readyRead, this, nullptr);
    peer.answers.emplace_back(errorAnswer);
    peer.closing = true;
    // Those before still get their answers, as the program takes them or not.
    Flush(peer);
}

void SingleInstance::Server::CloseUnanswered(quint64 id, Peer& peer) {
    std::erase_if(owner.taken, [&peer, id](const std::pair<quint64, qsizetype>& place) {
        if (place.first != id)
            return false;
        peer.answers.at(place.second - peer.firstSlot) = okAnswer;
        return true;
    });
    // Those answered as the program showed progress are its to carry out.
    std::erase_if(owner.waiting, [this, id](const Waiting& line) {
        if (line.peer != id || line.answered)
            return false;
        owner.waitingBytes -= line.line.size() + 1;
        return true;
    });
    Flush(peer);
    peer.socket->abort();
}

void SingleInstance::Server::AnswerTaken() {
    std::vector<std::pair<quint64, qsizetype>> answered;
    {
        const std::scoped_lock guard(owner.mutex);
        answered = std::exchange(owner.taken, {});
        if (std::ranges::all_of(owner.waiting, &Waiting::answered))
            decisions->stop();
    }
    for (const auto& [id, slot] : answered)
        Give(id, slot, okAnswer);
}

void SingleInstance::Server::Decide() {
    std::vector<std::pair<quint64, qsizetype>> taken;
    std::vector<std::pair<quint64, qsizetype>> withdrawn;
    {
        const std::scoped_lock guard(owner.mutex);
        const auto now = std::chrono::steady_clock::now();
        const auto progress = LastProgress();
        std::set<quint64> late;
        std::set<std::pair<quint64, qsizetype>> again;
        for (Waiting& line : owner.waiting) {
            if (line.answered)
                continue;
            if (progress >= line.arrived) {
                line.answered = true;
                taken.emplace_back(line.peer, line.slot);
                // One sent again that waits beside its first is given to the program once.
                if (!line.token.isEmpty() && owner.WasTaken(line.token, HashOf(line.line)))
                    again.emplace(line.peer, line.slot);
                else if (!line.token.isEmpty())
                    owner.RecordTaken(line.token, HashOf(line.line));
            } else if (now - line.arrived >= patience) {
                late.insert(line.peer);
            }
        }
        // The lines after a late one of the same connection go with it, lest they be carried out before it.
        std::erase_if(owner.waiting, [&](const Waiting& line) {
            const bool withdraw = !line.answered && late.contains(line.peer);
            if (!withdraw && !again.contains({line.peer, line.slot}))
                return false;
            owner.waitingBytes -= line.line.size() + 1;
            if (withdraw)
                withdrawn.emplace_back(line.peer, line.slot);
            return true;
        });
        if (std::ranges::all_of(owner.waiting, &Waiting::answered))
            decisions->stop();
    }
    for (const auto& [id, slot] : taken)
        Give(id, slot, okAnswer);
    for (const auto& [id, slot] : withdrawn) {
        if (const auto found = peers.find(id); found != peers.end()) {
            disconnect(found->second.socket, &QLocalSocket::readyRead, this, nullptr);
            found->second.closing = true;
        }
        Give(id, slot, busyAnswer);
    }
}

qsizetype SingleInstance::Server::WaitingBytes() const {
    qsizetype bytes = 0;
    for (const auto& [id, peer] : peers)
        bytes += peer.socket->bytesAvailable();
    return bytes;
}

void SingleInstance::Server::Forget(quint64 id) {
    const auto found = peers.find(id);
    if (found == peers.end())
        return;
    QLocalSocket* socket = found->second.socket;
    peers.erase(found);
    owner.openConnections = static_cast<int>(peers.size());
    socket->deleteLater();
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
    // Its events, which the listener posted, go with it.
    receiver.reset();
    if (takenBell >= 0)
        close(std::exchange(takenBell, -1));
}

QString SingleInstance::SocketPath() const {
    // A socket's address holds 107 bytes, which the folder's own path may exceed.
    return Sprintf("/proc/self/fd/%d/%s", folderDescriptor, socketName);
}

SingleInstance::Outcome SingleInstance::ClaimOrHandOver(const QByteArrayList& lines, std::chrono::milliseconds patience,
                                                        std::chrono::milliseconds ending) {
    const int patienceMs = static_cast<int>(patience.count());
    const QByteArray token = NewToken();
    bool droppedOnce = false;
    bool busy = false;
    // Whether the last answer was a connection closed unanswered, from a program that is alive but not ready.
    bool dropped = false;
    for (QDeadlineTimer deadline(patience); !deadline.hasExpired(); std::this_thread::sleep_for(retryInterval)) {
        if (lock.tryLock())
            return Outcome::First;
        // Only a lock that another program holds is worth waiting for, and a folder in its place, which no program
        // removes, is not one: waiting for a program that is not there would end in a message that one does not answer.
        if (const QFileInfo placed(lock.fileName()); placed.exists() && !placed.isFile())
            throw Error("cannot take the work folder: {} is not a file, where its lock file belongs",
                        lock.fileName().toStdString());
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
        if (first.waitForConnected(patienceMs) && IsSameUser(first)) {
            const Delivery delivery = Send(first, token, lines, patienceMs);
            dropped = delivery == Delivery::Dropped;
            switch (delivery) {
                case Delivery::Taken: return Outcome::HandedOver;
                case Delivery::Refused: return Outcome::Refused;
                case Delivery::Unanswered: return Outcome::Unreachable;
                case Delivery::Silent:
                    // Every version that serves its socket from a thread of its own answers at once; one that does
                    // not reads the lines once it is done with what it does, as its own second starts expect.
                    return HasListener(PeerProcess(first)).value_or(true) ? Outcome::Unreachable
                                                                          : Outcome::LeftWithEarlierVersion;
                case Delivery::Busy: busy = true; break;
                case Delivery::Dropped:
                    // A program that takes no lines, starting or closing, is ready or gone in its own time.
                    if (!std::exchange(droppedOnce, true) && deadline.remainingTimeAsDuration() < ending)
                        deadline.setRemainingTime(ending);
                    break;
            }
        }
    }
    if (busy)
        return Outcome::NotTaking;
    return dropped ? Outcome::NotReady : Outcome::Unreachable;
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

void SingleInstance::Listen(Filter understood, std::function<void()> arrived, std::chrono::milliseconds patience) {
    takenBell = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (takenBell < 0)
        throw Error("cannot take the requests of other programs: {}", std::generic_category().message(errno));
    receiver = std::make_unique<Receiver>(std::move(arrived));
    listener = std::make_unique<Listener>(*this, std::move(understood), patience);
    auto started = listener->Started();
    listener->start();
    if (const QString failure = started.get(); !failure.isEmpty()) {
        StopListening();
        throw Error("cannot take the requests of other programs: {}", failure.toStdString());
    }
}

bool SingleInstance::WasTaken(const QByteArray& token, std::size_t line) const {
    const auto found = std::ranges::find(takenByToken, token, &decltype(takenByToken)::value_type::first);
    return found != takenByToken.end() && std::ranges::find(found->second, line) != found->second.end();
}

void SingleInstance::RecordTaken(const QByteArray& token, std::size_t line) {
    auto found = std::ranges::find(takenByToken, token, &decltype(takenByToken)::value_type::first);
    if (found == takenByToken.end()) {
        if (takenByToken.size() == rememberedTokens)
            takenByToken.erase(takenByToken.begin());
        takenByToken.emplace_back(token, std::vector<std::size_t>{});
        found = takenByToken.end() - 1;
    }
    found->second.push_back(line);
}

QByteArrayList SingleInstance::TakeWaiting() {
    QByteArrayList lines;
    for (const Waiting& line : std::exchange(waiting, {})) {
        // Answered already, and recorded under its token.
        if (line.answered) {
            lines += line.line;
            continue;
        }
        taken.emplace_back(line.peer, line.slot);
        if (!line.token.isEmpty()) {
            const std::size_t hash = HashOf(line.line);
            // The same line sent again before the first was taken.
            if (WasTaken(line.token, hash))
                continue;
            RecordTaken(line.token, hash);
        }
        lines += line.line;
    }
    waitingBytes = 0;
    if (!taken.empty() && takenBell >= 0)
        eventfd_write(takenBell, 1);
    return lines;
}

QByteArrayList SingleInstance::TakeLines() {
    const std::scoped_lock guard(mutex);
    return TakeWaiting();
}

QByteArrayList SingleInstance::StopTaking() {
    const std::scoped_lock guard(mutex);
    taking = false;
    return TakeWaiting();
}

void SingleInstance::StartTaking() {
    const std::scoped_lock guard(mutex);
    taking = true;
}

}  // namespace zarnms
