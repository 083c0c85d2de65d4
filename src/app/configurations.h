#pragma once

#include <QStringList>

class QMenu;

namespace zarnms {

class CZarnmsApp;
class Profile;

/// Copies of the profile under names of the user's, and the list of those last used.
class Configurations {
public:
    explicit Configurations(CZarnmsApp& app) : app(app) {}

    /// Each tells the user when it fails, and then changes nothing.
    [[nodiscard]] bool SaveConfigurationTo(const QString& path);
    [[nodiscard]] bool RestoreConfigurationFrom(const QString& path);

    void OnSaveConfiguration() { ChooseAndSave(); }
    void OnRestoreConfiguration();
    void OnRecentConfiguration(const QString& path);

    /// The newest first.
    const QStringList& Recent() const { return recent; }
    void LoadRecent(const Profile& profile);
    void SaveRecent(Profile& profile) const;

    /// Puts "Recent Configurations" after the command to restore one, if the menu has that.
    void AddRecentMenu(QMenu& menu);

private:
    enum class Saving { Done, Cancelled, Failed };

    Saving ChooseAndSave();
    Saving OfferToSave();
    bool IsProfile(const QString& path) const;
    void Remember(const QString& path);

    CZarnmsApp& app;
    QStringList recent;
};

}  // namespace zarnms
