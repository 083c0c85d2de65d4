#include "platform/single_instance.h"

#include <QTest>
#include <gtest/gtest.h>

#include <future>

#include "platform/strings.h"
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

    void Listen() {
        first->Listen([this](const QByteArray& line) {
            received += line;
            return line != "nonsense";
        });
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
    auto second = StartSecond({"one"}, 60s);
    first.reset();
    EXPECT_EQ(Await(std::move(second)), First);
}

TEST_F(SingleInstanceTest, RefusedAndOverlongLinesAreNoHandOver) {
    Listen();
    EXPECT_EQ(Await(StartSecond({"fine", "nonsense"}, 1s)), Unreachable);
    EXPECT_EQ(received, QByteArrayList({"fine", "nonsense"}));
    EXPECT_EQ(Await(StartSecond({QByteArray(2 * SingleInstance::maxLineLength, 'x')}, 1s)), Unreachable);
    EXPECT_EQ(received.size(), 2);
}

}  // namespace
}  // namespace zarnms
