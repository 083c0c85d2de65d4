#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "base/error.h"
#include "base/files.h"
#include "platform/process_signals.h"
#include "platform/progress.h"
#include "platform/strings.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using namespace std::chrono_literals;
using enum SingleInstance::Outcome;

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        // Longer than a socket's address can be.
        folder = temporary.Write(std::string(120, 'x') + "/file", "").parent_path();
        first.emplace(folder);
        ASSERT_EQ(first->ClaimOrHandOver({}), First);
    }

    /// The lines that are understood are taken as they arrive, while the event loop runs, unless the program is busy.
    void Listen() {
        first->Listen([](const QByteArray& line) { return line != "nonsense"; },
                      [this] {
                          if (!busy)
                              received += first->TakeLines();
                      });
        first->StartTaking();
    }

    std::future<SingleInstance::Outcome> StartSecond(const QByteArrayList& lines, std::chrono::milliseconds patience,
                                                     std::chrono::milliseconds ending = 10s) {
        return std::async(std::launch::async,
                          [=, this] { return SingleInstance(folder).ClaimOrHandOver(lines, patience, ending); });
    }

    static SingleInstance::Outcome Await(std::future<SingleInstance::Outcome> second) {
        while (second.wait_for(0s) != std::future_status::ready)
            QTest::qWait(5);
        return second.get();
    }

    QString SocketPath() {
        if (folderDescriptor < 0)
            folderDescriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        return Sprintf("/proc/self/fd/%d/%s", folderDescriptor, SingleInstance::socketName);
    }

    void TearDown() override {
        if (folderDescriptor >= 0)
            close(folderDescriptor);
    }

    test::TempFolder temporary;
    std::filesystem::path folder;
    int folderDescriptor = -1;
    std::optional<SingleInstance> first;
    QByteArrayList received;
    bool busy = false;
};

TEST_F(SingleInstanceTest, SecondWaitsForAFirstThatIsStarting) {
    auto second = StartSecond({"one", "two"}, 60s);
    QTest::qWait(100);
    Listen();
    EXPECT_EQ(Await(std::move(second)), HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([this] { return received == QByteArrayList({"one", "two"}); }));
}

// A first that has opened its socket but is not ready, its libraries not yet open say, refuses the lines; the second
// waits for it to be ready, or, when it does not start after all, takes the folder itself.
TEST_F(SingleInstanceTest, AFirstThatIsNotReadyRefusesUntilItIs) {
    first->Listen([](const QByteArray&) { return true; }, [this] { received += first->TakeLines(); });
    auto second = StartSecond({"one"}, 100ms);
    QTest::qWait(300);
    first->StartTaking();
    EXPECT_EQ(Await(std::move(second)), HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([this] { return received == QByteArrayList{"one"}; }));

    static_cast<void>(first->StopTaking());
    second = StartSecond({"two"}, 100ms);
    QTest::qWait(300);
    first.reset();
    EXPECT_EQ(Await(std::move(second)), First);
    EXPECT_EQ(received, QByteArrayList{"one"});
}

// One that stays so, as a start whose box waits for the user, is alive: told as one that does not answer, it would
// seem to hang.
TEST_F(SingleInstanceTest, AFirstThatIsNeverReadyIsToldAsSuch) {
    first->Listen([](const QByteArray&) { return true; }, [this] { received += first->TakeLines(); });
    EXPECT_EQ(Await(StartSecond({"one"}, 100ms, 300ms)), NotReady);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(SingleInstanceTest, SecondFailsWhenTheFirstIsDeafAndTakesOverWhenItEnds) {
    EXPECT_EQ(Await(StartSecond({"one"}, 100ms)), Unreachable);
    // The message names it, which may run on another computer that shares the folder.
    EXPECT_THAT(SingleInstance(folder).Holder().value_or("").toStdString(),
                testing::AllOf(testing::HasSubstr(Sprintf("process %d on ", getpid()).toStdString()),
                               testing::EndsWith(QSysInfo::machineHostName().toStdString())));
    auto second = StartSecond({"one"}, 60s);
    first.reset();
    EXPECT_EQ(Await(std::move(second)), First);
}

// Each line is answered in order once the program has taken it, as its events are processed, and a line that is not
// understood waits for those before it. The lines that wait when the program begins to close are taken for it to
// carry out, and answered so; after that no line is taken.
TEST_F(SingleInstanceTest, LinesAreAnsweredInOrderAsTheProgramTakesThemAndThoseWaitingAtTheClose) {
    int arrivals = 0;
    first->Listen([](const QByteArray& line) { return line != "nonsense"; }, [&arrivals] { ++arrivals; });
    first->StartTaking();
    QLocalSocket caller;
    caller.connectToServer(SocketPath());
    ASSERT_TRUE(caller.waitForConnected());
    caller.write("one\nnonsense\ntwo\n");
    ASSERT_TRUE(caller.waitForBytesWritten());
    // For the listener to have read them all.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrivals > 0; }));
    EXPECT_EQ(caller.bytesAvailable(), 0) << "answered before it was taken";
    EXPECT_EQ(first->TakeLines(), QByteArrayList({"one", "two"}));
    QByteArray answers;
    while (answers.count('\n') < 3 && caller.waitForReadyRead(5000))
        answers += caller.readAll();
    EXPECT_EQ(answers, "OK\nERROR\nOK\n");

    caller.write("three\n");
    ASSERT_TRUE(caller.waitForBytesWritten());
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrivals > 1; }));
    EXPECT_EQ(first->StopTaking(), QByteArrayList{"three"});
    EXPECT_TRUE(caller.waitForReadyRead(5000));
    EXPECT_EQ(caller.readAll(), "OK\n");

    caller.write("four\n");
    EXPECT_TRUE(caller.waitForDisconnected(5000));
    EXPECT_EQ(caller.readAll(), "");
    EXPECT_EQ(Await(StartSecond({"five"}, 100ms, 300ms)), NotReady);
    EXPECT_THAT(first->TakeLines(), testing::IsEmpty());
}

// A caller that had no answer in time, or lost it, sends its lines again under the same ID: those taken are answered
// `OK` again and taken once, also when both wait at once, while the same lines under another ID, or none, as earlier
// senders send them, are a new request.
TEST_F(SingleInstanceTest, LinesSentAgainUnderTheirIdAreTakenOnceAndAnsweredAgain) {
    Listen();
    const auto send = [this](const QByteArray& text, qsizetype count) {
        QLocalSocket caller;
        caller.connectToServer(SocketPath());
        EXPECT_TRUE(caller.waitForConnected());
        caller.write(text);
        QByteArray answers;
        for (QDeadlineTimer deadline(10s); answers.count('\n') < count && !deadline.hasExpired();) {
            QTest::qWait(5);
            answers += caller.readAll();
        }
        return answers;
    };
    const QByteArray request = "ID 7f3a\nMW 92\nMOL /a.mol\n";
    EXPECT_EQ(send(request, 3), "OK\nOK\nOK\n");
    EXPECT_EQ(send(request, 3), "OK\nOK\nOK\n");
    EXPECT_EQ(received, QByteArrayList({"MW 92", "MOL /a.mol"}));
    EXPECT_EQ(send("ID 7f3a\nMOL /a.mol\nMW 93\n", 3), "OK\nOK\nOK\n") << "what was not taken under it is";
    EXPECT_EQ(send("ID 91c0\nMW 92\n", 2), "OK\nOK\n");
    EXPECT_EQ(send("MW 92\n", 1), "OK\n");
    EXPECT_EQ(received, QByteArrayList({"MW 92", "MOL /a.mol", "MW 93", "MW 92", "MW 92"}));
    EXPECT_EQ(send("ID \nMW 94\n", 2), "ERROR\nOK\n") << "an empty ID names nothing";

    // Both are sent before the program takes either.
    received.clear();
    QLocalSocket once;
    QLocalSocket again;
    for (QLocalSocket* caller : {&once, &again}) {
        caller->connectToServer(SocketPath());
        ASSERT_TRUE(caller->waitForConnected());
        caller->write("ID 55\nMW 95\n");
        ASSERT_TRUE(caller->waitForBytesWritten());
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return once.bytesAvailable() >= 6 && again.bytesAvailable() >= 6; }));
    EXPECT_EQ(once.readAll(), "OK\nOK\n");
    EXPECT_EQ(again.readAll(), "OK\nOK\n");
    EXPECT_EQ(received, QByteArrayList{"MW 95"});
}

// Another program has just made the lock and not yet signed it: the second waits for it rather than taking the lock
// for one that a killed program left, in which case both would work in the folder.
TEST(SingleInstance, ALockThatIsBeingSignedIsNotTakenForAbandoned) {
    const test::TempFolder folder;
    const std::filesystem::path lockFile = folder.Write("_ZarnMsPreventReentry_", "");
    auto second =
        std::async(std::launch::async, [&] { return SingleInstance(folder.Path()).ClaimOrHandOver({"one"}, 600ms); });
    std::this_thread::sleep_for(100ms);
    const int signing = open(lockFile.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(flock(signing, LOCK_EX | LOCK_NB), 0) << "the second took the lock";
    const QByteArray signature =
        QByteArray::number(getpid()) + "\nzarnms\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    ASSERT_EQ(write(signing, signature.data(), signature.size()), signature.size());
    EXPECT_EQ(second.get(), Unreachable);
    close(signing);
}

// A program that answered is not one that does not answer, as the second would otherwise say.
TEST_F(SingleInstanceTest, RefusedAndOverlongLinesAreNoHandOver) {
    Listen();
    EXPECT_EQ(Await(StartSecond({"fine", "nonsense"}, 1s)), Refused);
    EXPECT_TRUE(QTest::qWaitFor([this] { return received == QByteArrayList{"fine"}; }));
    EXPECT_EQ(Await(StartSecond({QByteArray(2 * SingleInstance::maxLineLength, 'x')}, 1s)), Refused);
    QTest::qWait(50);
    EXPECT_EQ(received, QByteArrayList{"fine"});
}

// A lock that cannot be written is no sign of another program in the folder: waiting for that one to answer would end
// in a message about a program that is not there, and hide the full disk.
TEST(SingleInstance, ALockThatCannotBeWrittenIsToldAsSuch) {
    const test::TempFolder folder;
    SingleInstance instance(folder.Path());
    const test::FullDisk full(1);
    try {
        static_cast<void>(instance.ClaimOrHandOver({"one"}, 1s));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr(folder.Path().string()));
        EXPECT_THAT(error.what(), testing::HasSubstr("the disk may be full"));
    }
}

// Nor is a folder in the lock's place, which would otherwise be waited for as a program that does not answer.
TEST(SingleInstance, AFolderInThePlaceOfTheLockIsToldAsSuch) {
    const test::TempFolder folder;
    std::filesystem::create_directories(folder / "_ZarnMsPreventReentry_" / "kept");
    SingleInstance instance(folder.Path());
    QElapsedTimer waited;
    waited.start();
    try {
        static_cast<void>(instance.ClaimOrHandOver({"one"}, 5s));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr((folder / "_ZarnMsPreventReentry_").string() + " is not a file"));
    }
    EXPECT_LT(waited.elapsed(), 1000);
    EXPECT_TRUE(std::filesystem::exists(folder / "_ZarnMsPreventReentry_" / "kept"));
}

// What stands in the socket's place is the user's and stays; the reason is told in words, not as the system's number.
TEST(SingleInstance, AFolderInThePlaceOfTheSocketIsToldAsSuch) {
    const test::TempFolder folder;
    std::filesystem::create_directories(folder / SingleInstance::socketName / "kept");
    SingleInstance instance(folder.Path());
    ASSERT_EQ(instance.ClaimOrHandOver({}), First);
    try {
        instance.Listen([](const QByteArray&) { return true; }, [] {});
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(),
                  "cannot take the requests of other programs: " + (folder / SingleInstance::socketName).string() +
                      " is a folder, where the socket that they call belongs");
    }
    EXPECT_TRUE(std::filesystem::exists(folder / SingleInstance::socketName / "kept"));
    // Nor is the thread that would have served it left to run for nothing. One that has just ended may take a moment to
    // leave the system's list, as may that of a test before.
    const auto listeners = [] {
        int count = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
            count += TryReadFile(task.path() / "comm").value_or("").starts_with("requests of");
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&listeners] { return listeners() == 0; })) << listeners();
}

/// Connections of a program gone wrong: those beyond the limit are closed at once, and those whose text waits for a
/// line end beyond the limit as soon as it comes. Then the program takes requests as before.
TEST_F(SingleInstanceTest, ConnectionsAndTheTextTheyHoldAreLimited) {
    Listen();
    const QString socket = SocketPath();
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < SingleInstance::maxConnections + 4; ++i) {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(socket);
        ASSERT_TRUE(peers.back()->waitForConnected());
    }
    const auto connected = [&] {
        return std::ranges::count(peers, QLocalSocket::ConnectedState, &QLocalSocket::state);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return connected() == SingleInstance::maxConnections; }));
    EXPECT_EQ(first->OpenConnections(), SingleInstance::maxConnections);
    EXPECT_EQ(Await(StartSecond({"refused"}, 1s, 1s)), NotReady);

    for (const auto& peer : peers)
        peer->write(QByteArray(SingleInstance::maxLineLength, 'x'));
    const auto mostWaiting = SingleInstance::maxWaitingBytes / SingleInstance::maxLineLength;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return connected() <= mostWaiting && std::ranges::all_of(peers, [](const auto& peer) {
                   return peer->state() != QLocalSocket::ConnectedState || peer->bytesToWrite() == 0;
               });
    }));
    EXPECT_LE(first->OpenConnections(), mostWaiting);

    peers.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->OpenConnections() == 0; }));
    EXPECT_EQ(Await(StartSecond({"after"}, 1s)), HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([this] { return received == QByteArrayList{"after"}; }));
}

// A program busy for long takes none of the lines meanwhile: those that wait for it are limited too, and a line beyond
// them closes its connection unanswered, and withdraws the lines of it that wait, for its sender to send them again.
TEST_F(SingleInstanceTest, TheLinesKeptForABusyProgramAreLimited) {
    busy = true;
    Listen();
    QLocalSocket caller;
    caller.connectToServer(SocketPath());
    ASSERT_TRUE(caller.waitForConnected());
    const QByteArray line = QByteArray(SingleInstance::maxLineLength - 1, 'x') + '\n';
    const auto kept = SingleInstance::maxWaitingBytes / line.size();
    caller.write(line.repeated(kept + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return caller.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(caller.readAll(), "");
    EXPECT_THAT(first->TakeLines(), testing::IsEmpty());
    busy = false;
    EXPECT_EQ(Await(StartSecond({"after"}, 1s)), HandedOver);
    EXPECT_EQ(received, QByteArrayList{"after"});
}

/// The first program in a process of its own: this test program run again, with the folder and the part it plays named.
constexpr const char* firstFolderVariable = "ZARNMS_TEST_FIRST_FOLDER";
constexpr const char* firstRoleVariable = "ZARNMS_TEST_FIRST_ROLE";

/// As the program's message box that tells of a crash, which the user may take long to read.
void TellOfCrashSlowly(int) {
    std::ofstream(std::filesystem::path(qgetenv(firstFolderVariable).toStdString()) / "crashed");
    std::this_thread::sleep_for(2s);
}

/// As a program of an earlier version served the socket: from its own thread, which answers only when it is not busy,
/// `ERROR` to an ID among the rest.
void ServeAsEarlierVersion(const std::filesystem::path& folder, QByteArrayList& carriedOut) {
    auto* server = new QLocalServer(qApp);
    QObject::connect(server, &QLocalServer::newConnection, [server, &carriedOut] {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            const auto read = [peer, &carriedOut] {
                while (peer->canReadLine()) {
                    const QByteArray line = peer->readLine().chopped(1);
                    const bool understood = !line.startsWith("ID ");
                    if (understood)
                        carriedOut += line;
                    peer->write(understood ? "OK\n" : "ERROR\n");
                }
            };
            QObject::connect(peer, &QLocalSocket::readyRead, read);
            read();
        }
    });
    ASSERT_TRUE(server->listen(FromPath(folder / SingleInstance::socketName)));
}

/// Processes what the program's events would bring, as a search does while it shows its progress, for a while.
void ProcessEventsFor(std::chrono::milliseconds time, QEventLoop::ProcessEventsFlags flags) {
    for (QDeadlineTimer deadline(time); !deadline.hasExpired(); std::this_thread::sleep_for(20ms))
        QCoreApplication::processEvents(flags);
}

/// Plays the first program: it takes the folder, says "ready", and then is either busy, taking lines only as a search
/// processes the events of its progress window, or searching unattended, processing none but showing progress, and
/// closes when it is done, or hangs for longer than the lines wait, or begins to close at once
/// and takes long to end, or crashes and tells of it slowly, or is of an earlier version and busy. At its close it
/// carries out the lines that it took, by writing them to "carried out".
TEST(SingleInstanceFirstProgram, Plays) {
    const std::filesystem::path folder = qgetenv(firstFolderVariable).toStdString();
    if (folder.empty())
        GTEST_SKIP() << "run by the tests below";
    const QByteArray role = qgetenv(firstRoleVariable);
    SingleInstance first(folder);
    ASSERT_EQ(first.ClaimOrHandOver({}), First);
    QByteArrayList taken;
    if (role == "earlier")
        ServeAsEarlierVersion(folder, taken);
    else
        first.Listen([](const QByteArray&) { return true; }, [&] { taken += first.TakeLines(); });
    first.StartTaking();
    const auto write = [&](const char* name, const QByteArrayList& lines) {
        std::ofstream(folder / name, std::ios::app) << (lines.join('\n') + '\n').toStdString();
    };
    write("ready", {});
    if (role == "crashing") {
        InstallCrashDumpFilter(TellOfCrashSlowly);
        raise(SIGSEGV);
    } else if (role == "busy") {
        ProcessEventsFor(2s, QEventLoop::ExcludeSocketNotifiers);
        write("carried out", taken + first.StopTaking());
    } else if (role == "searching") {
        const auto progress = OpenProgress("Search");
        for (QDeadlineTimer deadline(2s); !deadline.hasExpired(); std::this_thread::sleep_for(50ms))
            progress->StepIt();
        write("carried out", taken + first.StopTaking());
    } else if (role == "hung") {
        std::this_thread::sleep_for(SingleInstance::takingPatience + 1s);
        write("carried out", taken + first.StopTaking());
    } else if (role == "earlier") {
        std::this_thread::sleep_for(2s);
        ProcessEventsFor(1s, QEventLoop::AllEvents);
        write("carried out", taken);
    } else {
        write("carried out", first.StopTaking());
        write("closing", {});
        std::this_thread::sleep_for(3s);
    }
}

class SingleInstanceOfTwoPrograms : public testing::Test {
protected:
    void StartFirst(const char* role) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(firstFolderVariable, FromPath(folder.Path()));
        environment.insert(firstRoleVariable, role);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Where a crash leaves its dump.
        child.setWorkingDirectory(FromPath(folder.Path()));
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceFirstProgram.Plays"});
        ASSERT_TRUE(child.waitForStarted());
    }

    void WaitFor(const char* name) {
        for (QDeadlineTimer deadline(30s); !std::filesystem::exists(folder / name) && !deadline.hasExpired();)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(std::filesystem::exists(folder / name)) << name;
    }

    std::string CarriedOut() {
        EXPECT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        return ReadFile(folder / "carried out");
    }

    const test::TempFolder folder;
    QProcess child;
};

// The first is in the middle of a long search, as it were, and takes lines as it shows its progress, whether it
// processes the events of its progress window or, unattended, none: they are answered soon, not taken for handed over
// after a silence, and carried out, here at its close.
TEST_F(SingleInstanceOfTwoPrograms, ABusyFirstAnswersSoonAndCarriesTheLinesOut) {
    for (const char* role : {"busy", "searching"}) {
        SCOPED_TRACE(role);
        std::filesystem::remove(folder / "ready");
        std::filesystem::remove(folder / "carried out");
        StartFirst(role);
        WaitFor("ready");
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(SingleInstance(folder.Path()).ClaimOrHandOver({"FLAGS 2", "ACTIVATE"}, 1s), HandedOver);
        EXPECT_LT(clock.elapsed(), 900);
        EXPECT_EQ(CarriedOut(), "FLAGS 2\nACTIVATE\n");
    }
}

// The first hangs: its socket is served all the same, but the program itself takes no line. The second is told so in
// time, rather than handing its lines to a program that would not carry them out, and the first, should it come back,
// does not carry out what its sender was told it did not take.
TEST_F(SingleInstanceOfTwoPrograms, AHungFirstIsToldAsNotTakingAndCarriesNothingOut) {
    StartFirst("hung");
    WaitFor("ready");
    EXPECT_EQ(SingleInstance(folder.Path()).ClaimOrHandOver({"FLAGS 2", "ACTIVATE"}, 1s), NotTaking);
    EXPECT_EQ(CarriedOut(), "\n");
}

// A first of an earlier version serves its socket from its own thread, which says nothing while it is busy. Its lines
// wait for it there, and it carries them out when it is done, as its own second starts expected: they are left with it
// rather than told as unanswered, which would have the caller send them again.
TEST_F(SingleInstanceOfTwoPrograms, ABusyFirstOfAnEarlierVersionIsLeftTheLines) {
    StartFirst("earlier");
    WaitFor("ready");
    EXPECT_EQ(SingleInstance(folder.Path()).ClaimOrHandOver({"FLAGS 2", "ACTIVATE"}, 1s), LeftWithEarlierVersion);
    EXPECT_EQ(CarriedOut(), "FLAGS 2\nACTIVATE\n");
}

// The first has begun to close and takes longer to end than the second waits for an answer: the second, refused,
// waits for it to end and takes the folder and its lines itself, where silence would have lost them.
TEST_F(SingleInstanceOfTwoPrograms, ASecondStartDuringASlowCloseTakesTheFolderItself) {
    StartFirst("closing");
    WaitFor("closing");
    EXPECT_EQ(SingleInstance(folder.Path()).ClaimOrHandOver({"ACTIVATE"}, 1s), First);
    EXPECT_EQ(CarriedOut(), "\n");
}

// The first has crashed and tells the user so, which may take a minute: the lines sent meanwhile are refused, as it
// will carry out none of them, and the second takes the folder and the lines itself once the first has gone.
TEST_F(SingleInstanceOfTwoPrograms, ASecondStartWhileTheFirstTellsOfACrashTakesTheFolderItself) {
    StartFirst("crashing");
    WaitFor("crashed");
    EXPECT_EQ(SingleInstance(folder.Path()).ClaimOrHandOver({"ACTIVATE"}, 1s), First);
    EXPECT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

}  // namespace
}  // namespace zarnms
