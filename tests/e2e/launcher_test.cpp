// The launcher that the desktop's menu and ./run start, on a home folder that has never seen the program, in the build
// folder and in an installed tree that was moved after `cmake --install`.

#include <QProcess>
#include <QTest>
#include <gmock/gmock.h>

#include <set>

#include "base/files.h"
#include "platform/strings.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::test {
namespace {

using testing::HasSubstr;

// An upper limit only; each wait ends as soon as its condition holds.
constexpr int patienceMs = 60'000;

// Gives each test a home folder and a launcher process of its own, so that every start is a first
// start.
class Launcher : public testing::Test {
protected:
    /// Starts the launcher of `programFolder` as the desktop would, and returns the work folder once the program has
    /// answered a search for molecular weight 78 in it.
    fs::path StartIn(const fs::path& programFolder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", FromPath(home.Path()));
        // These would point the program to other folders or choose its display for it; without
        // them the launcher has to find both by itself.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "ZARNMS_WORKING_DIR", "QT_QPA_PLATFORM", "DISPLAY",
                                 "WAYLAND_DISPLAY"})
            environment.remove(name);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(FromPath(home.Path()));
        program.start(FromPath(programFolder / "zarnms-desktop"), {"/MW=78"});

        fs::path work = home / ".local/share/zarnms";
        // The ready file is awaited before the result is read. The wait also runs the event loop,
        // which `QProcess` needs to follow its child.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(work / "MWReady.txt"); }, patienceMs))
            << program.readAllStandardError().constData();
        // Benzene, C6H6, weighs 6 * 12 + 6 * 1 = 78, so a filled library has to give it as an
        // answer.
        EXPECT_THAT(TryReadFile(work / "MWResult.txt").value_or(""), HasSubstr("Benzene"))
            << "the starter libraries are copied at the first start";
        EXPECT_THAT(Published(), HasSubstr("WorkDir32=" + work.string()));
        return work;
    }

    // An absent file reads as empty text, so the caller's match fails with a message and nothing
    // is thrown.
    std::string Published() const { return TryReadFile(home / ".config/zarnms/WIN.INI").value_or(""); }

    void Stop() {
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(patienceMs));
        // Exit code 0 shows that the program took the request to end as an orderly exit; a process
        // that the signal itself had ended would count as crashed.
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
    }

    // Declared before `program`, so it is destroyed after it: a launcher still running when a test
    // fails is killed before its home folder goes.
    TempFolder home;
    QProcess program;
};

// Paths are relative to the folder, so that two trees in different places can be compared.
std::set<fs::path> FilesIn(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.insert(fs::relative(entry.path(), folder));
    return files;
}

TEST_F(Launcher, KeepsTheWorkInTheUsersDataFolder) {
    StartIn(ProgramFolder());
    Stop();
}

TEST_F(Launcher, LibrariesMadeBeforeTheFirstStartJoinTheStarterLibraries) {
    const fs::path libraries = home / ".local/share/zarnms/libraries";
    const TempFolder folder;
    WriteFileAtomically(folder / "mine.msp",
                        "Name: Cyclohexane\nFormula: C6H12\nNum Peaks: 3\n56 999; 69 250; 84 700;\n");
    // "RepLib" differs from the starter library "replib" in case alone, which tests that names are
    // matched without regard to case.
    for (const char* name : {"mine", "RepLib"}) {
        QProcess mklibrary;
        mklibrary.start(FromPath(ProgramFolder() / "mklibrary"),
                        {"--kind", "user", FromPath(libraries / name), FromPath(folder / "mine.msp")});
        ASSERT_TRUE(mklibrary.waitForFinished(patienceMs));
        ASSERT_EQ(mklibrary.exitCode(), 0) << mklibrary.readAllStandardError().constData();
    }
    // A file that no starter library brings, so finding it later proves that the folder was not
    // written anew.
    WriteFileAtomically(libraries / "RepLib/notes.txt", "the user's own");

    const fs::path work = StartIn(ProgramFolder());
    Stop();
    const std::string profile = ReadFile(work / "zarnms.INI");
    // The list names the user's "RepLib" in small letters, and the line end in the pattern keeps a
    // longer name from matching.
    for (const char* name : {"mine", "replib", "mainlib", "zarn_msms"})
        EXPECT_THAT(profile, HasSubstr(std::string("=") + name + "\r\n")) << "the library list names " << name;
    EXPECT_TRUE(fs::exists(libraries / "RepLib/notes.txt")) << "a library of the same name is not replaced";
    EXPECT_FALSE(fs::exists(libraries / "replib"));
}

TEST_F(Launcher, AWorkFolderThatCannotBeMadeIsToldAndTheProgramFolderIsLeftAlone) {
    // A home folder that is a file stands for one that the user cannot write.
    const fs::path file = home.Write("not a folder", "");
    // `StartIn` cannot serve here, as it waits for an answer that this start must not give.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", FromPath(file));
    for (const char* name : {"XDG_DATA_HOME", "ZARNMS_WORKING_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    // Compared with a second listing after the run, to show that the program did not fall back on
    // its own folder for its work files.
    const std::set<fs::path> before = FilesIn(ProgramFolder());
    program.setProcessEnvironment(environment);
    program.start(FromPath(ProgramFolder() / "zarnms-desktop"), {"/MW=78"});
    ASSERT_TRUE(program.waitForFinished(patienceMs));
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_THAT(program.readAllStandardError().toStdString(),
                HasSubstr("read only working folder\n" + (file / ".local/share/zarnms/").string()));
    EXPECT_EQ(FilesIn(ProgramFolder()), before);
}

TEST_F(Launcher, AnInstalledTreeRunsWhereverItIsMoved) {
    const TempFolder folder;
    const fs::path prefix = folder / "installed";
    QProcess install;
    // The parent of the program folder is taken as the build folder, which `cmake --install`
    // needs.
    install.start("cmake", {"--install", FromPath(ProgramFolder().parent_path()), "--prefix", FromPath(prefix)});
    ASSERT_TRUE(install.waitForFinished(patienceMs));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();
    const std::string entry = ReadFile(prefix / "share/applications/zarnms.desktop");
    // The entry holds the full path of the place of installation, so it is checked before the tree
    // is moved.
    EXPECT_THAT(entry, HasSubstr("\nExec=\"" + (prefix / "bin/zarnms-desktop").string() + "\"\n"));
    EXPECT_THAT(entry, HasSubstr("\nIcon=zarnms\n"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/zarnms.svg"));

    const fs::path moved = folder / "moved";
    fs::rename(prefix, moved);
    // The installed programs have to be the same set as in the build folder, so one left out of
    // the install rules shows here.
    EXPECT_EQ(FilesIn(moved / "bin"), FilesIn(ProgramFolder()));
    StartIn(moved / "bin");
    // The published path follows the launcher's present place, not the prefix given at the
    // installation.
    EXPECT_THAT(Published(), HasSubstr("Path32=" + (moved / "bin/").string()));
    Stop();
}

}  // namespace
}  // namespace zarnms::test
