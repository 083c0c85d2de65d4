/*
 * Saves the settings to a file the user picks, reads them back from one, and keeps the list of the
 * files last used. Saving brings the profile up to date before a copy of it goes to the chosen
 * path. Restoring checks the file, writes it to the profile's own file, replaces the profile in
 * memory, and only then makes the program follow it. Either way, success puts the path at the head
 * of the list, which fills a submenu whose items restore their file.
 */
#include "app/configurations.h"

#include <QFileInfo>
#include <QMenu>

#include "app/application.h"
#include "app/library_upkeep.h"
#include "base/error.h"
#include "base/files.h"
#include "platform/messages.h"
#include "shell/commands/file_command_ids.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/wait_cursor.h"

namespace zarnms {
namespace {

constexpr const char* recentSection = "Recent File List";
constexpr int mostRecent = 6;

// Keys count from 1: index 0 is "File1", index 5 is "File6".
QString RecentKey(int index) {
    return Sprintf("File%d", index + 1);
}

FileRequest ConfigurationFiles(const QString& title, const QString& workFolder) {
    return {.title = title, .filters = "INI Files(*.ini)|*.ini", .folder = workFolder};
}

/// Nothing, after a message, unless the file is a whole profile of this program.
std::optional<Profile> ReadConfiguration(const QString& path) {
    // The `isFile` test keeps a folder or a missing path from being read; both end in the same
    // message as a failed read.
    const auto text = QFileInfo(path).isFile() ? TryReadFile(ToPath(path)) : std::nullopt;
    if (!text) {
        ShowMessageById(Message::CannotRestoreConfiguration);
        return std::nullopt;
    }
    Profile profile = Profile::Parse(*text);
    const QString program = profile.GetString(CProgramOptions::section, "Program");
    if (program.compare(CProgramOptions::programName, Qt::CaseInsensitive) != 0 || Profile::IsCutShort(*text)) {
        ShowMessageById(Message::InvalidConfigurationFile, path);
        return std::nullopt;
    }
    return profile;
}

QString RecentItemText(int number, const QString& path) {
    constexpr int longest = 30;
    const QString ellipsis = "...";
    // A path of 40 characters becomes "..." and its last 27, 30 in all, so the file name's end
    // stays visible. Ampersands are doubled after the cut, so that no pair is split and the menu
    // shows them instead of taking them for shortcuts.
    QString shown = path.size() <= longest ? path : ellipsis + path.right(longest - ellipsis.size());
    return Sprintf("&%d %s", number, shown.replace('&', "&&"));
}

}  // namespace

// Compares the files and not the spelling of their paths. An error, such as a missing file, counts
// as not the profile.
bool Configurations::IsProfile(const QString& path) const {
    std::error_code absent;
    return fs::equivalent(ToPath(path), app.ProfilePath(), absent);
}

bool Configurations::SaveConfigurationTo(const QString& path) {
    const WaitCursor wait;
    const auto attempt = [](const auto& save) {
        try {
            save();
            return true;
        } catch (const Error& error) {
            ShowError(error.what());
            return false;
        }
    };
    // A profile that cannot be written, on a full disk, must not keep the settings from a file where there is room.
    const bool profileSaved = attempt([this] { app.SaveSettings(); });
    // When `path` is the profile itself, the first save has done the work and its result counts;
    // otherwise only the copy decides.
    const bool saved =
        IsProfile(path) ? profileSaved : attempt([this, &path] { app.UserProfile().Save(ToPath(path)); });
    if (saved)
        Remember(path);
    return saved;
}

bool Configurations::RestoreConfigurationFrom(const QString& path) {
    std::optional<Profile> restored = ReadConfiguration(path);
    if (!restored)
        return false;
    // The program goes on with its own libraries. A configuration from another installation names the folder of
    // those, which the profile must not take over: a start after a crash would look for the libraries there.
    restored->SetString(CProgramOptions::section, CSearchEngine::libraryFolderKey, app.Engine().LibraryFolder());
    // The file is written before anything in memory changes, so a failure here leaves the running
    // settings as they were.
    try {
        if (!IsProfile(path))
            restored->Save(app.ProfilePath());
    } catch (const Error&) {
        ShowMessageById(Message::CannotRestoreConfiguration);
        return false;
    }
    app.UserProfile() = std::move(*restored);
    app.ReloadSettings();
    TellOfLostLibraries(app);
    Remember(path);
    return true;
}

Configurations::Saving Configurations::ChooseAndSave() {
    const auto file =
        ChooseFileToSave(app.MainWindow(), ConfigurationFiles("Save Configuration", app.Engine().WorkFolder()));
    if (!file)
        return Saving::Cancelled;
    return SaveConfigurationTo(file->path) ? Saving::Done : Saving::Failed;
}

// "No" counts as `Done`, since nothing is left to save.
Configurations::Saving Configurations::OfferToSave() {
    return AskYesNo("Save current configuration?") ? ChooseAndSave() : Saving::Done;
}

void Configurations::OnRestoreConfiguration() {
    if (OfferToSave() != Saving::Done)
        return;
    const FileRequest request = ConfigurationFiles("Restore Configuration", app.Engine().WorkFolder());
    // It tells the user why when it cannot.
    if (const auto file = ChooseFileToOpen(app.MainWindow(), request))
        static_cast<void>(RestoreConfigurationFrom(file->path));
}

// After a failed save the restore is not tried, and `path` stays in the list.
void Configurations::OnRecentConfiguration(const QString& path) {
    if (OfferToSave() != Saving::Failed && !RestoreConfigurationFrom(path))
        recent.removeAll(path);
}

// Removing first keeps each path once: with A to F listed, D gives D, A, B, C, E, F, while a new G
// pushes out F.
void Configurations::Remember(const QString& path) {
    recent.removeAll(path);
    recent.prepend(path);
    recent = recent.mid(0, mostRecent);
}

void Configurations::LoadRecent(const Profile& profile) {
    recent.clear();
    for (int index = 0; index < mostRecent; ++index)
        recent += profile.GetString(recentSection, RecentKey(index));
    // Empty entries are dropped, so a gap between the numbered keys closes up.
    recent.removeAll(QString());
}

void Configurations::SaveRecent(Profile& profile) const {
    // Without this, a list that has become shorter would leave old paths under the higher numbers.
    profile.RemoveSection(recentSection);
    for (int index = 0; index < recent.size(); ++index)
        profile.SetString(recentSection, RecentKey(index), recent[index]);
}

void Configurations::AddRecentMenu(QMenu& menu) {
    const qsizetype restore = menu.actions().indexOf(app.Table().Action(cmd::restoreConfiguration));
    if (restore < 0)
        return;
    auto* submenu = new QMenu("Recent Con&figurations", &menu);
    submenu->setEnabled(!recent.isEmpty());
    int number = 0;
    for (const QString& path : recent) {
        // The action holds a copy of the path, because restoring reorders the list it came from.
        QAction* action = submenu->addAction(RecentItemText(++number, path), [this, path] {
            const SharedState::Busy busy(app);
            OnRecentConfiguration(path);
        });
        action->setStatusTip(path);
    }
    // When the restore command is the last item, `value` gives null and the submenu is appended at
    // the end.
    menu.insertMenu(menu.actions().value(restore + 1), submenu);
}

}  // namespace zarnms
