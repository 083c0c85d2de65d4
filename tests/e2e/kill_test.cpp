// The program is killed at work. The moments are counted in its changes to files, not in time, so that a slow machine
// meets the same ones. ZARNMS_KILLS asks for more of them.

#include <QScopeGuard>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <csignal>
#include <numeric>
#include <random>

#include "base/files.h"
#include "e2e/child_program.h"
#include "e2e/running_app.h"
#include "librarian/exchange/import.h"
#include "librarian/libraries/library_operations.h"
#include "shell/commands/file_command_ids.h"

namespace zarnms::test {
namespace {

// A change count that no child reaches, so `KillAtChange` lets the child run to its own end.
constexpr int never = INT_MAX;
// Set for the child of the storing test alone; finding it in the environment is how that process
// knows its part.
constexpr const char* storingFolderVariable = "ZARNMS_STORE_IN";

/// Runs a child until it has made `fatalChange` changes in the folder or ends, and returns how many it made.
int KillAtChange(int fatalChange, const fs::path& folder, const std::function<void(QProcess&)>& start,
                 const std::function<void(QProcess&)>& meanwhile = {}) {
    constexpr int pollMs = 20;
    pollfd watch{.fd = inotify_init1(IN_CLOEXEC), .events = POLLIN, .revents = 0};
    const auto closeWatch = qScopeGuard([&watch] { close(watch.fd); });
    // The watch is set before the child starts, or its first changes would go uncounted. It covers
    // the folder itself and not its subfolders.
    EXPECT_GE(inotify_add_watch(watch.fd, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_DELETE), 0);

    QProcess child;
    start(child);
    int changes = 0;
    while (child.state() != QProcess::NotRunning) {
        if (poll(&watch, 1, pollMs) <= 0) {
            if (meanwhile)
                meanwhile(child);
            // No event loop runs here, so `state()` learns of the child's end through this call.
            child.waitForFinished(1);
            continue;
        }
        // Room for one event with the longest file name, since `read` fails on a buffer too small
        // for the next event.
        alignas(inotify_event) char events[sizeof(inotify_event) + NAME_MAX + 1];
        const ssize_t size = read(watch.fd, events, sizeof events);
        // Events vary in length, each header being followed by `len` bytes of name. One read can
        // bring several, so the count may step over `fatalChange`; hence the `>=` below.
        for (ssize_t at = 0; at < size;
             at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(events + at)->len)
            ++changes;
        if (changes >= fatalChange) {
            child.kill();
            // Waits until the process is gone, so that it cannot write while the caller opens the
            // folder. The return skips the exit checks below, which a killed child would fail.
            child.waitForFinished(-1);
            return changes;
        }
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();
    return changes;
}

class Killed : public RunningApp {
protected:
    void SetUp() override {}

    /// `round(fatalChange)` runs undisturbed once, which tells how many changes there are, and is then cut short at
    /// a random one in each equal share of them.
    static void KillThroughout(const std::function<int(int)>& round) {
        constexpr int usualKills = 5;
        // An unset or unreadable variable counts as 0, so the variable can raise the number of
        // kills but not lower it.
        const int kills = std::max(usualKills, qEnvironmentVariableIntValue("ZARNMS_KILLS"));
        // With 23 changes and 5 kills a share is 23 / 5 + 1 = 5, giving the ranges 1-5, 6-10 and
        // so on to 21-25. The added 1 keeps the divisor below from being 0. A moment past the last
        // change, such as 24, lets the child finish.
        const int share = round(never) / kills + 1;
        // Seeded by default, so equal change counts give the same moments in every run.
        std::mt19937 random;
        for (int index = 0; index < kills && !HasFailure(); ++index) {
            const int fatalChange = index * share + 1 + static_cast<int>(random() % share);
            SCOPED_TRACE(fatalChange);
            round(fatalChange);
        }
    }

    /// Each Spec List row by its name and the size of its structure.
    QStringList SpecListContent() {
        QStringList rows;
        for (int row = 0; row < app->SpecList()->GetCount(); ++row) {
            const CSpectrum spectrum = ReadSpectrum(app->Engine(), app->SpecList()->GetAt(row).locator).value();
            // Works only for rows whose spectrum has a structure, as the molecule is read without
            // a check.
            rows += spectrum->name + ' ' + QString::number(spectrum->molecule->points.size());
        }
        return rows;
    }
};

TEST_F(Killed, WhileImportingSearchingOrSavingItComesBackWithTheOldSessionOrTheNew) {
    // The evaluator's name is a setting that no round changes, so it has to come through every
    // kill.
    folder.Write("zarnms.INI", "[MAIN]\nLibrary Directory=" + folder.Path().string() +
                                   "\n[Search Options]\nAutomatic=1\n[Evaluation]\nEvaluator=Ada\n");
    Start();
    QStringList newRows;
    KillThroughout([&](int fatalChange) {
        app->SpecList().Clear();
        ImportStructures({phenolId, caffeineId});
        const QStringList oldRows = SpecListContent();
        const QStringList oldHistory = LibrarySearch().History().FileNames();
        // The exit saves the old session, and the program is gone before the child opens the same
        // folder.
        Trigger(cmd::exit);
        app.reset();

        // Left from an earlier round, this file would have the child asked to end before it has
        // answered.
        fs::remove(folder / "SRCREADY.TXT");
        LeaveRequest(folder, userLibraryText);
        const int changes = KillAtChange(
            fatalChange, folder.Path(), [this](QProcess& child) { StartProgram(child, folder, {"/PAR=2"}); },
            [this, asked = false](QProcess& child) mutable {
                // `asked` turns true once the answer is there, so the child is asked to end a
                // single time and saves its session on the way out.
                if (!asked && (asked = exists(folder / "SRCREADY.TXT")))
                    child.terminate();
            });
        fs::remove(folder / "request.txt");

        Start();
        // The uncut round comes first and records the new session, with which the later rounds
        // compare theirs.
        if (fatalChange == never) {
            EXPECT_EQ(SpecListNames(), QStringList({"Acetone", "Anisole"}));
            newRows = SpecListContent();
        }
        EXPECT_THAT(SpecListContent(), testing::AnyOf(oldRows, newRows));
        // A full history makes room for new searches by dropping its oldest.
        const QStringList history = LibrarySearch().History().FileNames();
        const auto added =
            std::ranges::count_if(history, [&](const QString& name) { return !oldHistory.contains(name); });
        // Were the limit 10, a history of 10 with 1 added would have to keep the first 9 old
        // entries; one of 3 would keep all 3.
        const auto kept = std::min<qsizetype>(oldHistory.size(), CSearchHistory::maxEntries - added);
        EXPECT_THAT(history, testing::IsSupersetOf(oldHistory.first(kept)));
        EXPECT_EQ(app->Evaluator(), "Ada");
        EXPECT_EQ(messages.texts, QStringList());
        return changes;
    });
}

TEST_F(Killed, BetweenTheFilesOfOneSaveTheSessionKeepsItsStructuresAndLibraries) {
    const auto exitAndRead = [this](const char* name) {
        Trigger(cmd::exit);
        return ReadFile(folder / name);
    };
    Start();
    ImportStructures({hexaneId});
    const std::string oldStructures = exitAndRead("$zarnms$.sdf");
    const std::string oldProfile = ReadFile(folder / "zarnms.INI");

    folder.Build("first", engine::LibraryKind::User, replicatesLibraryText);
    Start();
    app->SpecList().Clear();
    ImportStructures({caffeineId, phenolId});
    app->SpecList().AddToSpecList(std::array{*FindSpectrumById(app->Engine().Libraries(), "first", 1)}, false);
    const QStringList rows = SpecListContent();
    // The argument runs first: the exit saves the new session, and only then are the old
    // structures and profile put back. The folder now looks like a save cut off between two files.
    folder.Write("$zarnms$.new", exitAndRead("$zarnms$.sdf"));
    folder.Write("$zarnms$.sdf", oldStructures);
    folder.Write("zarnms.INI", oldProfile);

    Start();
    EXPECT_EQ(SpecListContent(), rows);
    EXPECT_EQ(app->Engine().Libraries().GetSourceName(app->SpecList()->GetAt(0).locator), "first");
    EXPECT_EQ(messages.texts, QStringList());
}

/// No request makes the program store spectra, so here the child is this test, run again with the folder named.
TEST_F(Killed, WhileStoringTheLibraryKeepsItsSpectraAndFindsThem) {
    // An unset variable gives an empty path, which sends the parent on to the rounds below.
    if (const fs::path work = qgetenv(storingFolderVariable).toStdString(); !work.empty()) {
        StartIn(work, work);
        ASSERT_TRUE(ImportSpectraFile(*app, FromPath(work / "sources/mainlib.msp"), {.withoutDialog = true}));
        // Three separate copies, so that a kill can fall between two stores as well as within one.
        for (const std::vector<int>& rows : {std::vector{0, 1, 2}, {3}, {4, 5}})
            CopySpectraToLibrary(*app, rows, "userlib");
        return;
    }

    const auto store = [this](QProcess& child) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(storingFolderVariable, FromPath(folder.Path()));
        // A killed child cleans up nothing, so its temporary files go inside this test's folder.
        environment.insert("TMPDIR", FromPath(folder / "sources"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Killed.WhileStoring*"});
    };
    QStringList stored{"Acetone", "Anisole"};
    KillThroughout([&](int fatalChange) {
        const int changes = KillAtChange(fatalChange, folder / "userlib", store);
        Start();
        app->Engine().Libraries().SetSearchOrder({"userlib"}, SearchKind::Spectrum);
        QStringList found;
        // Numbers run from 1 without a gap, so the count found so far leads to the next one and
        // ends as the highest number.
        while (const auto locator =
                   FindSpectrumById(app->Engine().Libraries(), "userlib", static_cast<int>(found.size()) + 1))
            found += ReadSpectrum(app->Engine(), *locator).value()->name;
        EXPECT_EQ(found.mid(0, stored.size()), stored);
        EXPECT_TRUE(found.contains("Phenol"));
        // The library is not reset between rounds: whatever one round finds, the next must find
        // again, in the same places.
        stored = found;

        // Searching for the newest spectrum shows that the search finds it too. Later rounds store
        // the same spectra again, so names are compared, not numbers.
        app->SearchSpectra({*FindSpectrumById(app->Engine().Libraries(), "userlib", static_cast<int>(found.size()))},
                           SearchKind::Spectrum);
        EXPECT_EQ(ShownName(Pane::Reference), found.back());
        EXPECT_EQ(messages.texts, QStringList());
        app.reset();
        return changes;
    });
}

}  // namespace
}  // namespace zarnms::test
