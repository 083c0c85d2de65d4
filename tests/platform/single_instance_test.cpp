#include "platform/single_instance.h"

#include <QLocalSocket>
#include <QSysInfo>
#include <QTest>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>

#include "base/error.h"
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

    /// The lines that are understood are taken at once, or, when `holding`, by `Take`.
    void Listen(bool holding = false) {
        first->Listen([this, holding](const QByteArray& line, const SingleInstance::Answer& taken) {
            received += line;
            if (line == "nonsense")
                return false;
            if (holding)
                untaken.push_back(taken);
            else
                taken();
            return true;
        });
    }

    void Take() {
        untaken.front()();
        untaken.erase(untaken.begin());
    }

    std::future<SingleInstance::Outcome> StartSecond(const QByteArrayList& lines, std::chrono::milliseconds patience) {
        return std::async(std::launch::async,
                          [=, this] { return SingleInstance(folder).ClaimOrHandOver(lines, patience); });
    }

    static SingleInstance::Outcome Await(std::future<SingleInstance::Outcome> second) {
        while (second.wait_for(0s) != std::future_status::ready)
            QTest::qWait(5);
        return second.get();
    }

    test::TempFolder temporary;
    std::filesystem::path folder;
    std::optional<SingleInstance> first;
    QByteArrayList received;
    std::vector<SingleInstance::Answer> untaken;
};

TEST_F(SingleInstanceTest, SecondWaitsForAFirstThatIsStarting) {
    auto second = StartSecond({"one", "two"}, 60s);
    QTest::qWait(100);
    Listen();
    EXPECT_EQ(Await(std::move(second)), HandedOver);
    EXPECT_EQ(received, QByteArrayList({"one", "two"}));
}

TEST_F(SingleInstanceTest, BusyFirstGetsTheLinesLater) {
    Listen();
    EXPECT_EQ(StartSecond({"late"}, 200ms).get(), HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([this] { return received == QByteArrayList{"late"}; }));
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

// A second start just after the first was asked to end: the first closes without reading the lines, and the second,
// once the folder is free, carries them out itself rather than failing.
TEST_F(SingleInstanceTest, LinesThatAClosingFirstLeavesUnreadGoToTheNext) {
    Listen();
    auto second = StartSecond({"one"}, 5s);
    // The first is busy saving and reads nothing.
    std::this_thread::sleep_for(300ms);
    first.reset();
    EXPECT_EQ(Await(std::move(second)), First);
    EXPECT_THAT(received, testing::IsEmpty());
}

// A caller learns which lines a first that was asked to end had taken: each is answered, in order, as it is taken, and
// those that waited behind a long search are left unanswered as the first ends, and go to the next program.
TEST_F(SingleInstanceTest, OnlyTakenLinesAreAnsweredInTheirOrder) {
    Listen(true);
    const int folderDescriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    QLocalSocket caller;
    caller.connectToServer(Sprintf("/proc/self/fd/%d/%s", folderDescriptor, SingleInstance::socketName));
    ASSERT_TRUE(caller.waitForConnected());
    caller.write("one\nnonsense\ntwo\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return untaken.size() == 2; }));
    QTest::qWait(50);
    EXPECT_EQ(caller.readAll(), "");
    Take();
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller.bytesAvailable() >= 9; }));
    EXPECT_EQ(caller.readAll(), "OK\nERROR\n");

    // The second is answered for the line that the first takes before it ends, and tries the rest on the next.
    auto second = StartSecond({"three", "four"}, 5s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return untaken.size() == 3; }));
    Take();
    Take();
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller.bytesAvailable() >= 3; }));
    EXPECT_EQ(caller.readAll(), "OK\n");
    QTest::qWait(50);
    first.reset();
    EXPECT_EQ(Await(std::move(second)), First);
    close(folderDescriptor);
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
    EXPECT_EQ(received, QByteArrayList({"fine", "nonsense"}));
    EXPECT_EQ(Await(StartSecond({QByteArray(2 * SingleInstance::maxLineLength, 'x')}, 1s)), Refused);
    EXPECT_EQ(received.size(), 2);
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

// What stands in the socket's place is the user's and stays; the reason is told in words, not as the system's number.
TEST(SingleInstance, AFolderInThePlaceOfTheSocketIsToldAsSuch) {
    const test::TempFolder folder;
    std::filesystem::create_directories(folder / SingleInstance::socketName / "kept");
    SingleInstance instance(folder.Path());
    ASSERT_EQ(instance.ClaimOrHandOver({}), First);
    try {
        instance.Listen([](const QByteArray&, const SingleInstance::Answer&) { return true; });
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(),
                  "cannot take the requests of other programs: " + (folder / SingleInstance::socketName).string() +
                      " is a folder, where the socket that they call belongs");
    }
    EXPECT_TRUE(std::filesystem::exists(folder / SingleInstance::socketName / "kept"));
}

/// Connections of a program gone wrong: those beyond the limit are closed at once, and those whose text waits for a
/// line end beyond the limit as soon as it comes. Then the program takes requests as before.
TEST_F(SingleInstanceTest, ConnectionsAndTheTextTheyHoldAreLimited) {
    Listen();
    const int folderDescriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QString socket = Sprintf("/proc/self/fd/%d/%s", folderDescriptor, SingleInstance::socketName);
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
    EXPECT_EQ(Await(StartSecond({"refused"}, 1s)), Unreachable);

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
    EXPECT_EQ(received, QByteArrayList{"after"});
    close(folderDescriptor);
}

}  // namespace
}  // namespace zarnms
