/*
 * Drives the running application through its commands and checks which settings last:
 * configurations saved and restored, the mode, the libraries, search options and web permission. A
 * test queues its answers on `user` before the command that opens the dialog, since the command
 * runs the dialog before it returns. Messages gather in `messages.texts` in order, so checks by
 * index or count depend on all that came before. What must outlive the program is read again after
 * Restart() or Start(), and some checks read the profile from disk, as the engine may hold
 * something else.
 */
#include <QDesktopServices>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QUrl>

#include "base/files.h"
#include "common/engine_client/spectrum_access.h"
#include "e2e/running_app.h"
#include "shell/commands/file_command_ids.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/options_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/commands/tools_command_ids.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::test {
namespace {

using Settings = RunningApp;

TEST_F(Settings, RestoringAConfigurationRearrangesTheOpenWindows) {
    // The same file is first saved to and later restored from, after the layout, a search option
    // and the active window have all been changed.
    const QString saved = FromPath(folder / "method.ini");
    user.ExpectFile(saved);
    Trigger(cmd::saveConfiguration);
    // Windows are compared as pixels, so a visible difference in the arrangement counts, whichever
    // setting it came from.
    const auto paneOf = [this] { return LibrarySearch().Frame().grab().toImage(); };
    const QImage before = paneOf();

    Trigger(cmd::changeLayout);
    const bool matchRings = app->Engine().Settings().search.matchRings;
    Trigger(cmd::matchRings);
    Settle();
    EXPECT_NE(paneOf(), before);
    // Leaves another window active, so that finding Library Search active below proves that the
    // restore brought it back.
    app->Activate(WindowId::Compare);

    user.ExpectFile(saved);
    Trigger(cmd::restoreConfiguration);
    Settle();
    EXPECT_EQ(messages.texts, QStringList{"Save current configuration?"});
    EXPECT_EQ(app->ActiveDocument()->Id(), WindowId::LibrarySearch);
    EXPECT_EQ(app->Engine().Settings().search.matchRings, matchRings);
    EXPECT_EQ(paneOf(), before);

    // The file was both saved and restored, yet it is listed once, and the list outlives the
    // program.
    Restart();
    EXPECT_EQ(app->configurations.Recent(), QStringList{saved});
}

TEST_F(Settings, SavedRowsKeepTheirLibraryWhenOnlyTheProfileWasSavedAfterALibraryCame) {
    // A row holds the index of its library and not the name, so a library that joins the list can
    // make the same number mean another one.
    const auto libraryOfRow = [this] {
        return app->Engine().Libraries()[app->SpecList()->GetAt(0).locator.libraryIndex].name;
    };
    const CSpectrum stored =
        ReadSpectrum(app->Engine(), FindSpectrumById(app->Engine().Libraries(), "userlib", 1).value()).value();
    app->SpecList().AddToFront({&stored, 1});
    Trigger(cmd::exit);
    app.reset();

    // Both libraries now hold the same spectra, so the spectrum's name cannot tell them apart;
    // only the library's name at the end can.
    std::filesystem::copy(folder / "userlib", folder / "earlier", std::filesystem::copy_options::recursive);
    Start();
    // Writes the settings while the new library is already there, but the rows were last saved by
    // the Exit before it came.
    ASSERT_TRUE(app->configurations.SaveConfigurationTo(FromPath(folder / "method.ini")));
    // Without Exit, as after a crash.
    Start();
    ASSERT_EQ(SpecListNames(), QStringList{stored->name});
    ASSERT_FALSE(app->SpecList()->GetAt(0).locator.IsHeld());
    EXPECT_EQ(libraryOfRow(), "userlib");
}

TEST_F(Settings, BadConfigurationsChangeNothing) {
    Configurations& configurations = app->configurations;
    const QString saved = FromPath(folder / "method.ini");
    ASSERT_TRUE(configurations.SaveConfigurationTo(saved));
    const std::string profile = ReadFile(app->ProfilePath());

    // Well formed, but it names another program, which is enough to refuse it.
    folder.Write("method.ini", "[MAIN]\nProgram=Another\nMode=1\n");
    configurations.OnRecentConfiguration(saved);
    EXPECT_EQ(messages.texts.back(), "Error: " + saved + " is not valid config file.");
    // The save at the top had listed the file as recent; once found invalid it is taken off again.
    EXPECT_EQ(configurations.Recent(), QStringList());
    EXPECT_FALSE(configurations.RestoreConfigurationFrom(saved + ".missing"));
    EXPECT_EQ(messages.texts.back(), "Error: cannot restore config.");
    EXPECT_EQ(ReadFile(app->ProfilePath()), profile);

    // The path leads through method.ini, which is a file and not a folder, so nothing can be
    // created below it.
    EXPECT_FALSE(configurations.SaveConfigurationTo(saved + "/below a file.ini"));
    EXPECT_EQ(messages.texts.size(), 4);

    // The program's name is accepted in small letters, and an active frame of -3, which no window
    // can have, does not stop the restore.
    folder.Write("method.ini", "[MAIN]\nProgram=zarn ms\nMode=1\nActive Frame=-3\n");
    EXPECT_TRUE(configurations.RestoreConfigurationFrom(saved));
    EXPECT_EQ(app->Engine().Mode(), ProgramMode::Ei);

    // Cut at the end of its last line of settings.
    ASSERT_TRUE(configurations.SaveConfigurationTo(saved));
    const std::string whole = ReadFile(folder / "method.ini");
    // Starting at size - 2 passes over the newline that ends the file: of "a\nb\n" rfind gives 1,
    // and "a\n" is kept. The rest still consists of whole lines, so no broken line gives the cut
    // away.
    folder.Write("method.ini", whole.substr(0, whole.rfind('\n', whole.size() - 2) + 1));
    // Read again, because the restore that succeeded above may have changed the profile since the
    // first copy was taken.
    const std::string restored = ReadFile(app->ProfilePath());
    EXPECT_FALSE(configurations.RestoreConfigurationFrom(saved));
    EXPECT_EQ(messages.texts.back(), "Error: " + saved + " is not valid config file.");
    EXPECT_EQ(ReadFile(app->ProfilePath()), restored);
}

TEST_F(Settings, RestoringAConfigurationKeepsTheFolderOfTheLibraries) {
    const QString libraries = app->Engine().LibraryFolder();
    const QString saved =
        FromPath(folder.Write("method.ini", "[MAIN]\nProgram=ZARN MS\nLibrary Directory=/elsewhere/\n"));
    // The restore succeeds although the file names a folder that is not in use: this one key is
    // passed over, in the engine and in the profile alike.
    ASSERT_TRUE(app->configurations.RestoreConfigurationFrom(saved));
    EXPECT_EQ(app->Engine().LibraryFolder(), libraries);
    // As a start after a crash finds it.
    EXPECT_EQ(Profile::Load(app->ProfilePath()).GetString("MAIN", CSearchEngine::libraryFolderKey), libraries);
}

// Told that the settings cannot be written to a full work disk, the user can still keep them on another one.
TEST_F(Settings, AConfigurationIsSavedWhereThereIsRoomWhenTheProfileCannotBe) {
    const TempFolder elsewhere;
    const QString saved = FromPath(elsewhere / "method.ini");
    std::filesystem::remove(app->ProfilePath());
    // A folder in the profile's place makes writing it fail even for a user whom file permissions
    // would not stop.
    std::filesystem::create_directory(app->ProfilePath());
    EXPECT_TRUE(app->configurations.SaveConfigurationTo(saved));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(FromPath(app->ProfilePath()))) << messages.texts[0].toStdString();
    EXPECT_NE(ReadFile(elsewhere / "method.ini").find("Program=ZARN MS"), std::string::npos);
    EXPECT_EQ(app->configurations.Recent(), QStringList{saved});
    // The application is still running here, so the path is freed for a profile before the test
    // ends.
    std::filesystem::remove(app->ProfilePath());
}

TEST_F(Settings, ModeDecidesTitleCommandsAndSearchType) {
    EXPECT_FALSE(app->Table().IsEnabled(cmd::selectSpectrumType));
    app->Options().allowSpectrumType = true;
    // Queues the answer, gives the command and checks the title; `mode` is captured by value
    // because the driver keeps the handler until the dialog opens.
    const auto choose = [this](const QString& mode) {
        user.Expect([mode](QDialog& dialog) {
            Screenshot(dialog, "mode");
            Click(dialog, mode);
            dialog.accept();
        });
        Trigger(cmd::selectSpectrumType);
        EXPECT_TRUE(app->Frame().windowTitle().startsWith("ZARN Quassel 4.0 (" + mode + " mode)"));
    };

    choose("Tandem");
    EXPECT_EQ(app->Engine().Settings().search.type, SearchType::Tandem);
    EXPECT_FALSE(app->Table().Action(cmd::startDravo)->isVisible());
    choose("EI");
    // EI was chosen last, so the new start must bring back both the mode and the Normal search
    // type that replaced Tandem.
    Restart();
    EXPECT_EQ(app->Engine().Mode(), ProgramMode::Ei);
    EXPECT_EQ(app->Engine().Settings().search.type, SearchType::Normal);
    EXPECT_FALSE(app->Table().IsOffered(cmd::searchPrecursor));
}

TEST_F(Settings, UnusableLibrariesAreReportedUntilTheUserHasHeardEnough) {
    // Builds a proper library and then overwrites each of its files, so the folder still looks
    // like a library but cannot be read.
    const auto damage = [this](const std::string& name) {
        folder.Build(name, engine::LibraryKind::User, userLibraryText);
        for (const auto& file : fs::directory_iterator(folder / name))
            folder.Write(file.path(), "damaged");
    };
    damage("broken");
    user.Expect([](QDialog& dialog) {
        Screenshot(dialog, "unusable");
        EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>()->toPlainText().contains("broken"));
        Click(dialog, "Warn again about the same libraries");
        dialog.accept();
    });
    // One answer is queued for two restarts: the first warns, and the click in its dialog keeps
    // the second quiet.
    Restart();
    Restart();
    damage("another");
    // Silence holds only for the libraries already named, so a newly damaged one brings the dialog
    // back.
    user.Expect([](QDialog& dialog) { dialog.accept(); });
    Restart();
}

TEST_F(Settings, RebuildTellsOfAMissingOrFailingBuilder) {
    Trigger(cmd::rebuildStructureDatabases);
    // value() gives an empty text when there is no such message, so a missing one fails the check
    // instead of stopping the run.
    EXPECT_TRUE(messages.texts.value(0).contains("cannot execute fenwold"));

    fs::permissions(folder.Write("Fenwold", "#!/bin/sh\necho disk full >&2; exit 1\n"), fs::perms::owner_all);
    Trigger(cmd::rebuildStructureDatabases);
    EXPECT_TRUE(messages.texts.value(1).endsWith("disk full"));

    // A link cannot be created over an existing file, so the script goes first. The real builder
    // then succeeds, which adds no third message.
    fs::remove(folder / "Fenwold");
    fs::create_symlink(ProgramFolder() / "Fenwold", folder / "Fenwold");
    Trigger(cmd::rebuildStructureDatabases);
    EXPECT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(app->Frame().isVisible());
}

TEST_F(Settings, BothCommandsOfTheLibrarySearchOptionsKeepWhatTheSheetConfirmed) {
    for (const Command command : {cmd::searchOptions, cmd::setSearchConstraints}) {
        // `automatic` refers to the live setting and `before` is a copy. The second round starts
        // from what the first left, so it must flip the value back.
        bool& automatic = app->Engine().Settings().search.automaticSearch;
        const bool before = automatic;
        QString title;
        user.Expect([&title](QDialog& sheet) {
            title = sheet.windowTitle();
            // Looks only among the sheet's own children, so a list inside one of the pages is not
            // taken for the list of pages.
            auto& pages = *sheet.findChild<QListWidget*>({}, Qt::FindDirectChildrenOnly);
            pages.setCurrentItem(pages.findItems("Automation", Qt::MatchExactly).at(0));
            // Lets the sheet show the chosen page before a button on it is clicked.
            QCoreApplication::processEvents();
            Click(sheet, "Automatic Search On");
            sheet.accept();
        });
        Trigger(command);
        EXPECT_EQ(title, "Library Search Options");
        EXPECT_NE(automatic, before);
    }
}

TEST_F(Settings, ChangedCommentFieldsRewriteTheWindowsUnderTheBusyPointer) {
    std::vector<bool> busy;
    // Notes for each rewrite whether the wait cursor was set; overrideCursor() is null when none
    // is, so that is tested first.
    QObject::connect(&LibrarySearch(), &CZarnmsDocument::ViewsUpdated, [&busy](const ViewUpdate& update) {
        if (update.hint == UpdateHint::CommentFields)
            busy.push_back(QGuiApplication::overrideCursor() &&
                           QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    user.Expect([](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>()->setPlainText("RI");
        dialog.accept();
    });
    Trigger(cmd::commentFieldDisplay);
    user.Expect([](QDialog& dialog) { dialog.accept(); });
    Trigger(cmd::commentFieldDisplay);

    EXPECT_EQ(busy, std::vector{true}) << "an unchanged list rewrites nothing";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Settings, WebSearchNeedsPermissionAndEncodesItsText) {
    // Any object with a slot that takes an address can stand in for the browser.
    QTextBrowser browser;
    QStringList opened;
    QObject::connect(&browser, &QTextBrowser::sourceChanged,
                     [&](const QUrl& url) { opened += url.query(QUrl::FullyEncoded); });
    // Qt calls the slot by its name for each https address, so the test sees the address and no
    // real browser opens.
    QDesktopServices::setUrlHandler("https", &browser, "setSource");
    const auto answer = [this](const QString& choice) {
        user.Expect([choice](QDialog& dialog) {
            Screenshot(dialog, "permission");
            Click(dialog, choice);
            dialog.accept();
        });
    };

    // A dismissed question sends nothing and settles nothing, so the next search asks again.
    user.Expect([](QDialog& dialog) { dialog.reject(); });
    app->WebSearch("CANCELLED", true);
    answer("Always allow data to be sent");
    app->WebSearch("A&B#-C", false);
    app->WebSearch("-empty block", false);
    answer("Never send data");
    Trigger(cmd::webSearchOptions);
    app->WebSearch("FORBIDDEN", true);

    // The handler must go before `browser`, a local object, is destroyed.
    QDesktopServices::unsetUrlHandler("https");
    // Of five searches one is sent. "A&B#-C" is cut at the hyphen, quoted, and its & and # are
    // encoded, as they would otherwise end the value; "-empty block" has nothing before its
    // hyphen.
    EXPECT_EQ(opened, QStringList{"q=%22A%26B%23%22&nfpr=1"});
}

}  // namespace
}  // namespace zarnms::test
