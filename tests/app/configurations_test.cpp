#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/application.h"
#include "base/files.h"
#include "platform/profile.h"
#include "support/qt/recorders.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

/// The program, started on the sample libraries, and configurations saved beside them.
class Configuration : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString(); }

    /// What Save Configuration writes now, but for the list of recent configurations, which the saves themselves
    /// change.
    Profile Saved(const std::string& name) {
        const QString path = FromPath(work.Path() / name);
        EXPECT_TRUE(app.configurations.SaveConfigurationTo(path)) << messages.texts.join('\n').toStdString();
        Profile saved = Profile::Load(ToPath(path));
        saved.RemoveSection("Recent File List");
        return saved;
    }

    void Restore(const Profile& configuration, const std::string& name) {
        const std::filesystem::path path = work.Path() / name;
        configuration.Save(path);
        ASSERT_TRUE(app.configurations.RestoreConfigurationFrom(FromPath(path)))
            << messages.texts.join('\n').toStdString();
    }

    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app{Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")}};
};

/// The lines of `text` that `other` lacks.
QStringList LinesMissingFrom(const Profile& text, const Profile& other) {
    const QStringList theirs = QString::fromStdString(other.ToText()).split("\r\n");
    QStringList missing;
    for (const QString& line : QString::fromStdString(text.ToText()).split("\r\n")) {
        if (!theirs.contains(line))
            missing += line;
    }
    return missing;
}

// A configuration holds every setting of the program: the options, the libraries searched, each window's arrangement,
// panes, tabs, columns, fonts and colours. Restored, each must reach what the program uses, so that saving at once
// writes it back as restored; and restoring the earlier one must bring every setting back, none left as the other set.
TEST_F(Configuration, EverySettingComesBackFromARestore) {
    // A window that the user never came to keeps no arrangement of its own, and a restore gives it the default one.
    for (const WindowId window : {WindowId::OtherSearch, WindowId::Names, WindowId::Compare, WindowId::Librarian,
                                  WindowId::Msms, WindowId::LibrarySearch})
        app.Activate(window);
    const Profile first = Saved("first.ini");

    Profile changed = first;
    const std::vector<std::array<QString, 3>> changes{
        {"MAIN", "Mode", "1"},
        {"MAIN", "Active Frame", "2"},
        {"MAIN", "Display Warning", "0"},
        {"REPORT", "First Hits Number", "7"},
        {"REPORT", "Synonyms", "0"},
        {"Libraries", "Order_0", "1 3"},
        {"Libraries", "Order_7", "3 1 2 3"},
        {"Search AnyPeaks Options", "Hitlist size", "40"},
        {"Search Options", "Reverse", "1"},
        {"Search Options", "Hits to Print", "5"},
        {"Search Options", "Max Mass ON", "1"},
        {"Search Options", "Max Mass", "900"},
        {"Search Options", "Min Abund_p", "5"},
        {"Other Searches Options", "Seq Hitlist size", "50"},
        {"Constraints", "Active MW", "1"},
        {"Constraints", "MINMW", "10"},
        {"Constraints", "MAXMW", "500"},
        {"RI Search Options", "Window", "30"},
        {"Library Search", "Splitter", "0.4"},
        {"Library Search", "Layout", "2"},
        {"Library Search", "Hit Tab", "1"},
        {"Library Search", "List Splitter", "0.2 0.3"},
        {"Library Search", "Selected EI Column", "4 1 2 4 3"},
        {"Library Hit", "Font Name", "Arial"},
        {"Library Hit", "Font Pts", "-12"},
        {"Library Hit", "Structure Size", "70"},
        {"Library Hit", "Color", "0 255 16711680 16777215 15790320 0"},
        {"Library Unknown Plot", "Width", "3"},
        {"Library Unknown Plot", "Limits ON", "1"},
        {"Library Unknown Plot", "Threshold", "20"},
        {"Library Unknown Text", "Noise", "5"},
        {"Library Unknown Text", "Rows", "1"},
        {"Library Histogram", "Discret", "50"},
        {"Library Display", "Scale", "3"},
        {"Library Display", "Min mz", "50"},
        {"Library Display", "Max mz", "300"},
        {"Other Search", "Layout", "3"},
        {"Other Search", "Splitter", "0.6"},
        {"Incremental Search", "Layout", "2"},
        {"Incremental Search", "Splitter", "0.4"},
        {"Incremental Search", "Key", "BENZ"},
        {"Compare", "Splitter", "0.3 0.3"},
        {"Compare", "Tab", "2"},
        {"Compare List", "Spectra on Page", "5"},
        {"SpecList", "Layout", "2"},
        {"SpecList", "Splitter", "0.6"},
        {"MSMS INFO", "Layout", "3"},
    };
    for (const auto& [section, key, value] : changes) {
        ASSERT_TRUE(first.Find(section, key)) << section.toStdString() << " " << key.toStdString();
        ASSERT_NE(first.GetString(section, key), value) << section.toStdString() << " " << key.toStdString();
        changed.SetString(section, key, value);
    }
    Restore(changed, "changed.ini");
    const Profile restored = Saved("restored.ini");
    for (const auto& [section, key, value] : changes)
        EXPECT_EQ(restored.GetString(section, key), value) << section.toStdString() << " " << key.toStdString();

    Restore(first, "first.ini");
    const Profile back = Saved("back.ini");
    EXPECT_EQ(LinesMissingFrom(first, back), QStringList());
    EXPECT_EQ(LinesMissingFrom(back, first), QStringList());
    EXPECT_EQ(messages.texts, QStringList());
}

}  // namespace
}  // namespace zarnms
