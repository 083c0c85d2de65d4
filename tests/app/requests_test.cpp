/*
 * Tests how other programs hand work to this one, from parsing up to the running application.
 * Switches become a CommandLine, whose hand-over lines OutsideRequest::Parse must read back
 * unchanged. Spectra come through the work folder instead: AUTOIMP.MSD names a request file, which
 * names a spectrum file, a mode and the caller's window, and taking the request deletes that file
 * and the old results. The last fixture posts FLAGS and then ACTIVATE to a started application and
 * waits until the request file is gone.
 */
#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

#include "app/application.h"
#include "app/requests/control_files.h"
#include "app/requests/outside_request.h"
#include "base/files.h"
#include "search/model/search_run.h"
#include "shell/shared_spec_list.h"
#include "support/failing_calls.h"
#include "support/qt/printers.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"
#include "support/temp_folder.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using Kind = OutsideRequest::Kind;

TEST(CommandLine, SwitchesInAnyCaseReachTheFirstInstanceUnchanged) {
    // The space, percent sign, equals sign and line break would each upset a plain line of text,
    // so the path comes back whole only if it is escaped and unescaped alike.
    const QString path = "/My Data/100% a=b\nMixed.mol";
    const CommandLine line =
        ParseSwitches({"/par=6", "other", "/Instrument", "/PAR=16x", "/MW=1", "/mw=120", "/mol=" + path});

    std::vector<OutsideRequest> requests;
    for (const QByteArray& text : line.HandOverLines()) {
        EXPECT_FALSE(text.contains('\n'));
        requests.push_back(OutsideRequest::Parse(text).value());
    }
    ASSERT_EQ(requests.size(), 4u);
    // The flags come first and in one request. The values 6 and 16 of the two /par switches, the
    // latter read from "16x", make 22, and 23 has one more bit that neither of them sets. Of the
    // two masses the later, 120, counts.
    EXPECT_EQ(requests[0].numbers, std::vector{23});
    EXPECT_EQ(requests[1].numbers, std::vector{120});
    EXPECT_EQ(requests[2].kind, Kind::Activate);
    EXPECT_EQ(requests[3].path, path);
    // A file given as to a program that opens it is told of as left out.
    EXPECT_EQ(line.ignored, QStringList{"other"});
    EXPECT_TRUE(line.withoutMass.isEmpty());

    // An estimate that cannot be made is told of, since its caller waits for the result files.
    const CommandLine unread = ParseSwitches({"/MW=abc", "/mw=-5", "/MW=92"});
    EXPECT_EQ(unread.withoutMass, (QStringList{"/MW=abc", "/mw=-5"}));
    EXPECT_EQ(unread.nominalMass, 92);
}

TEST(OutsideRequest, NumbersEndAtTheFirstThatIsNoneAndNonsenseIsRefused) {
    EXPECT_EQ(OutsideRequest::Parse("COMPARE 12 34 x 56")->numbers, (std::vector{12, 34}));
    // Refused are an empty line, an unknown word, a missing or unreadable first number, a number
    // beyond 32 bits, an empty path and a path whose %00 would decode to a null character.
    for (const QByteArray line : {"", "QUIT", "MW", "MW x", "FLAGS 99999999999", "MOL ", "MOL a%00b"})
        EXPECT_FALSE(OutsideRequest::Parse(line)) << line.constData();
    EXPECT_FALSE(OutsideRequest::Parse("MOL " + QByteArray(5000, 'a')));
}

TEST(OutsideRequest, RegistryNumbersTakeTheWholeUnsignedRange) {
    // One more than the largest signed 32-bit number, so a registry number read as an int would
    // fail here. The next, 4294967295, is the largest unsigned one, and 4294967296 would wrap to
    // 0.
    EXPECT_EQ(OutsideRequest::Parse("ARCHIVE 2147483648")->registryNumber, 2147483648u);
    EXPECT_EQ(OutsideRequest::Parse("archive 4294967295")->registryNumber, 4294967295u);
    for (const QByteArray line : {"ARCHIVE 4294967296", "ARCHIVE -1", "ARCHIVE"})
        EXPECT_FALSE(OutsideRequest::Parse(line)) << line.constData();
}

TEST(AutomationRequest, IsTakenOnceAndRemovesTheOldResults) {
    const test::TempFolder work;
    const std::string spectra = work.Write("MY DATA/a b", "Name: x").string();
    struct Case {
        std::string text;
        bool namesFile;
        SpecListMode mode;
        std::uint32_t window;
    };
    // The path holds spaces, so the mode can only be the last word of the line, in either case;
    // APPEND gives Prepend, and no word gives Ask. The two numbers of the second line are the high
    // and low halves of the window: 3 and 5 give 3 * 65536 + 5 = 0x30005, while a lone 3 gives 0.
    // A leading plus sign or a missing file leaves the spectrum file empty, yet the request is
    // still taken.
    const Case cases[] = {
        {"  " + spectra + "  OVERWRITE \r\n3 5\r\n", true, SpecListMode::Overwrite, 0x30005},
        {spectra + " append\n3\n", true, SpecListMode::Prepend, 0},
        {spectra, true, SpecListMode::Ask, 0},
        {"+" + spectra + "\n0 7", false, SpecListMode::Ask, 7},
        {spectra + ".missing", false, SpecListMode::Ask, 0},
    };
    EXPECT_FALSE(ReadAutomationRequest(work.Path()));
    for (const Case& given : cases) {
        SCOPED_TRACE(given.text);
        work.Write("autoimp.msd", work.Write("request", given.text).string() + "\r\n");
        const auto oldResult = work.Write("SRCREADY.TXT", "1");

        const AutomationRequest request = ReadAutomationRequest(work.Path()).value();
        EXPECT_EQ(request.spectrumFile.toStdString(), given.namesFile ? spectra : "");
        EXPECT_EQ(request.mode, given.mode);
        EXPECT_EQ(request.callerWindow, given.window);
        EXPECT_FALSE(exists(oldResult));

        // Results written after the request was taken belong to it, so a further read that finds
        // no request must leave them in place.
        work.Write("SRCREADY.TXT", "1");
        EXPECT_FALSE(ReadAutomationRequest(work.Path()));
        EXPECT_TRUE(exists(oldResult));
    }
}

TEST(AutomationRequest, AFileOfAnotherFormIsNeitherTakenNorDeleted) {
    const test::TempFolder work;
    const std::string spectra = work.Write("spectra.msp", "Name: x").string();
    // In turn: a binary with null characters, hence the explicit length of 12, a script, a request
    // with three numbers instead of two, and one far too long. All but the first name a spectrum
    // file that exists, so only their form can be the reason to refuse them.
    const std::string others[] = {
        std::string("\x7F"
                    "ELF\2\1\1\0\0\0\0\0",
                    12),
        "#!/bin/sh\nrm -f " + spectra + "\n",
        spectra + "\n3 5 7\n",
        spectra + std::string(5 * PATH_MAX, ' '),
    };
    for (const std::string& other : others) {
        SCOPED_TRACE(other.substr(0, 40));
        const fs::path program = work.Write("program", other);
        work.Write("AUTOIMP.MSD", program.string());
        const auto oldResult = work.Write("SRCREADY.TXT", "1");
        EXPECT_FALSE(ReadAutomationRequest(work.Path()));
        EXPECT_EQ(TryReadFile(program), other);
        EXPECT_TRUE(exists(oldResult));
    }
}

// The program may have been started from any folder, and a relative path must mean the same to each instance.
TEST(AutomationRequest, ReadsRelativePathsFromTheWorkFolder) {
    const test::TempFolder work;
    const test::TempFolder elsewhere;
    const QString started = QDir::currentPath();
    // Declared after both folders, so it runs before they are destroyed and the process has left
    // the folder by then.
    const auto back = qScopeGuard([&] { QDir::setCurrent(started); });
    ASSERT_TRUE(QDir::setCurrent(FromPath(elsewhere.Path())));
    // The current folder holds files of the same names, so a path resolved against it would find
    // this decoy and delete the wrong request.
    const std::string decoy = elsewhere.Write("spectra.msp", "Name: y").string() + "\n";
    elsewhere.Write("request", decoy);
    const fs::path spectra = work.Write("spectra.msp", "Name: x");
    work.Write("request", "spectra.msp APPEND\n");
    work.Write("AUTOIMP.MSD", "request\n");

    const AutomationRequest request = ReadAutomationRequest(work.Path()).value();
    EXPECT_EQ(ToPath(request.spectrumFile), spectra);
    EXPECT_EQ(request.mode, SpecListMode::Prepend);
    EXPECT_FALSE(exists(work / "request"));
    EXPECT_EQ(TryReadFile(elsewhere / "request"), decoy);
}

// A request file that cannot be deleted cannot tell its caller that it was taken, and the next activation would take it
// again: it is told of, and taken once, until it or its spectrum file is written anew.
TEST(AutomationRequest, OneThatCannotBeDeletedIsToldOfAndTakenOnce) {
    const test::MessageRecorder messages;
    const test::TempFolder work;
    const fs::path spectra = work.Write("spectra.msp", "Name: x");
    const fs::path requestFile = work.Write("request", spectra.string() + " OVERWRITE\n");
    work.Write("AUTOIMP.MSD", requestFile.string());
    UndeletedRequests undeleted;
    {
        // Only the first deletion fails, and only within this block. The later reads could delete
        // the file, so the one that leaves it shows that the request was remembered in
        // `undeleted`.
        const test::FailingCall cannotDelete(test::SystemCall::Unlink, EACCES, 1, 1);
        ASSERT_TRUE(ReadAutomationRequest(work.Path(), &undeleted));
    }
    ASSERT_TRUE(exists(requestFile));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::AllOf(testing::HasSubstr("cannot delete the request file " + requestFile.string()),
                               testing::HasSubstr("carried out once")));
    EXPECT_FALSE(ReadAutomationRequest(work.Path(), &undeleted)) << "taken again";
    EXPECT_TRUE(exists(requestFile));

    // The caller has measured the run anew under the same name.
    work.Write("spectra.msp", "Name: x\nName: y");
    EXPECT_TRUE(ReadAutomationRequest(work.Path(), &undeleted));
    EXPECT_FALSE(exists(requestFile));
}

TEST(FollowUpProgram, GetsTheFileAsItsLastArgumentAndOneThatCannotStartIsTold) {
    constexpr int patienceMs = 10'000;
    const test::MessageRecorder messages;
    const test::TempFolder work;
    // The script writes its arguments to another name and then renames the file, so the wait below
    // never sees it half written. Each argument is followed by a bar, which shows where one ends.
    const fs::path program =
        work.Write("follow up", "#!/bin/sh\ncd \"${0%/*}\"; printf '%s|' \"$@\" > a; mv a arguments\n");
    fs::permissions(program, fs::perms::owner_all);
    const QString spectra = FromPath(work.Write("my run.msp", "Name: x"));

    // There is no THIRDPARTY.MSD yet, so nothing is started and, as checked below, nothing is
    // told.
    StartFollowUpProgram(work.Path(), spectra);
    // The quotes keep the program's path with its space together, and the line end must not become
    // part of the last switch.
    work.Write("THIRDPARTY.MSD", '"' + program.string() + "\" -x\r\n");
    StartFollowUpProgram(work.Path(), spectra);
    ASSERT_TRUE(QTest::qWaitFor([&] { return exists(work / "arguments"); }, patienceMs));
    EXPECT_EQ(TryReadFile(work / "arguments"), "-x|" + spectra.toStdString() + "|");
    EXPECT_EQ(messages.texts, QStringList());

    work.Write("THIRDPARTY.MSD", '"' + (work / "no such program").string() + "\" -x\n");
    StartFollowUpProgram(work.Path(), spectra);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(), testing::HasSubstr("no such program"));
}

/// The program running, to which other programs hand their requests.
class HandedOverRequest : public testing::Test {
protected:
    static constexpr int patienceMs = 60'000;

    void SetUp() override { ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString(); }

    // The recorder, the driver and the libraries are declared before the application, so they
    // exist when it starts and outlive it.
    const test::MessageRecorder messages;
    const test::DialogDriver user;
    const test::SampleLibraries work;
    CZarnmsApp app{Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")}};
};

// A caller that hands its request to the program already running waits for the results with nobody at the screen, so
// what goes wrong then is told on standard error; once the request has been answered, the user is told again.
TEST_F(HandedOverRequest, ShowsNoBoxWhileUnattended) {
    work.Write("THIRDPARTY.MSD", '"' + (work / "no such program").string() + "\"\n");

    for (const int flags : {requestFlag::automation, 0}) {
        SCOPED_TRACE(flags);
        const fs::path spectra = work.Write("run.msp", test::unknownToluene);
        work.Write("AUTOIMP.MSD", work.Write("request.txt", spectra.string() + " OVERWRITE\n").string());
        ASSERT_TRUE(app.PostRequest("FLAGS " + QByteArray::number(flags)));
        ASSERT_TRUE(app.PostRequest("ACTIVATE"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !exists(work / "request.txt") && app.SpecList()->GetCount() > 0; },
                                    patienceMs));
        EXPECT_EQ(messages.texts.size(), flags == 0 ? 1 : 0);
        // An empty list makes the wait of the next round depend on the spectrum of that round.
        app.SpecList().Clear();
    }
    EXPECT_FALSE(app.IsAutomated());
}

// A caller that sends once more the spectrum that it sent last, as its user asks for it again, is shown the row that
// holds it, and searched again, rather than given another copy; another caller, or another spectrum, gets a row of its
// own.
TEST_F(HandedOverRequest, TheSameSpectrumFromTheSameCallerIsShownAgain) {
    app.Engine().Settings().search.automaticSearch = true;

    // A failed ASSERT leaves only this lambda, so the requests after it are still sent. The flags
    // are posted each time, as the automated state ends with each request.
    const auto send = [&](std::string_view spectrum, const std::string& caller, const char* mode = "") {
        const fs::path spectra = work.Write("sent.msp", spectrum);
        work.Write("AUTOIMP.MSD", work.Write("request.txt", spectra.string() + mode + "\n" + caller).string());
        ASSERT_TRUE(app.PostRequest("FLAGS " + QByteArray::number(requestFlag::automation)));
        ASSERT_TRUE(app.PostRequest("ACTIVATE"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !exists(work / "request.txt") && !app.IsAutomated(); }, patienceMs));
        EXPECT_TRUE(exists(work / searchReadyFile)) << "the caller waits for the results of a search";
    };
    // A new row goes on top, so the caffeine from caller 7 is at row 0 until the toluene from
    // caller 8 pushes it to row 1. Caller 7 then sends the caffeine again and is shown row 1,
    // since what was sent last is kept for each caller apart. OVERWRITE empties the list even for
    // the same spectrum, which leaves 1 added row.
    const struct {
        std::string_view spectrum;
        std::string caller;
        const char* mode;
        int rows;
        /// Of a row shown again; -1 for one added.
        int shownRow;
    } requests[] = {
        {test::unknownToluene, "0 7", "", 1, -1},
        {test::unknownToluene, "0 7", "", 1, 0},
        {test::unknownTandemCaffeine, "0 7", " APPEND", 2, -1},
        {test::unknownTandemCaffeine, "0 7", " APPEND", 2, 0},
        {test::unknownToluene, "0 8", "", 3, -1},
        {test::unknownTandemCaffeine, "0 7", "", 3, 1},
        {test::unknownTandemCaffeine, "0 7", " OVERWRITE", 1, -1},
    };
    std::vector<int> selected;
    QObject::connect(&app.SpecList(), &SharedSpecList::SelectionRequested, [&](int row) { selected.push_back(row); });
    for (const auto& request : requests) {
        SCOPED_TRACE(std::string(request.spectrum.substr(0, 20)) + " from " + request.caller + request.mode);
        selected.clear();
        send(request.spectrum, request.caller, request.mode);
        EXPECT_EQ(app.SpecList()->GetCount(), request.rows);
        // Rows may be selected for an added spectrum too, so the selection is checked only where
        // an existing row must be shown.
        if (request.shownRow >= 0) {
            EXPECT_THAT(selected, testing::Contains(request.shownRow));
        }
    }
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

}  // namespace
}  // namespace zarnms
