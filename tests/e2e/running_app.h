/*
 * Runs the program inside the test process and works it through commands and scripted dialog
 * answers. Starting builds the application on a folder and shows its frame at a fixed size; after
 * that the helpers act through Trigger, which fails the test when the command table returns false.
 * An answer is registered in `user` before the command that opens its dialog.
 */
#pragma once

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/main_frame.h"
#include "search/library/library_search_document.h"
#include "shell/commands/file_command_ids.h"
#include "support/qt/started_engine.h"
#include "support/widgets/user.h"

namespace zarnms::test {

/// The whole application in this process, on a work folder with the sample libraries.
class RunningApp : public testing::Test {
protected:
    void SetUp() override { Start(); }

    void Start(const CommandLine& line = {}) { StartIn(folder.Path(), folder.Path(), line); }

    void StartIn(const std::filesystem::path& program, const std::filesystem::path& work,
                 const CommandLine& line = {}) {
        app.reset();
        // Appending an empty path adds the trailing separator, so "/tmp/a" is passed as "/tmp/a/".
        app.emplace(Folders{FromPath(program / ""), FromPath(work / "")});
        ASSERT_TRUE(app->InitInstance(line)) << messages.texts.join('\n').toStdString();
        app->Frame().showNormal();
        app->Frame().resize(1366, 700);
        Settle();
    }

    // Leaves through the exit command while the old application still exists; Start then replaces
    // it on the same folder, so files written there carry over.
    void Restart() {
        Trigger(cmd::exit);
        Start();
    }

    static void Settle() { QTest::qWait(20); }

    void Trigger(Command command) { EXPECT_TRUE(app->Table().Trigger(command)) << static_cast<int>(command); }

    /// File > Open, taking every spectrum of the text.
    void OpenFile(std::string_view text) {
        user.ExpectFile(FromPath(folder.Write("unknowns.msp", text)));
        user.Expect([](QDialog& dialog) { Click(dialog, "Import All"); });
        Trigger(cmd::open);
    }

    /// Imports the structures of library spectra from an SD file, so that the program holds them itself.
    void ImportStructures(std::initializer_list<MainId> ids) {
        const QString path = FromPath(folder / "structures.sdf");
        // Each id below is exported to this one path, so the file of an earlier call must go
        // first.
        QFile::remove(path);
        CSearchEngine& engine = app->Engine();
        for (const MainId id : ids)
            ASSERT_TRUE(ExportSpectrum(engine.Libraries(),
                                       *ReadSpectrum(engine, *FindSpectrumById(engine.Libraries(), "mainlib", id)),
                                       true, path, ExportType::Sdf));
        user.ExpectFile(path);
        user.Expect([](QDialog& dialog) { Click(dialog, "Import All"); });
        Trigger(cmd::open);
    }

    CSeekerUU_Doc& LibrarySearch() const { return app->Document<CSeekerUU_Doc>(); }
    QString ShownName(Pane pane) const { return (*LibrarySearch().GetSpectrum(pane))->name; }

    QStringList SpecListNames() const {
        QStringList names;
        for (int row = 0; row < app->SpecList()->GetCount(); ++row)
            names += app->SpecList()->GetAt(row).name;
        return names;
    }

    MessageRecorder messages;
    DialogDriver user;
    SampleLibraries folder;
    // Declared last and so destroyed first, while the folder, dialog driver and message recorder
    // still exist.
    std::optional<CZarnmsApp> app;
};

}  // namespace zarnms::test
