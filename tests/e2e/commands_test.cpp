#include <set>

#include "common/engine_client/spectrum_texts.h"
#include "e2e/running_app.h"
#include "shell/commands/command.h"
#include "shell/feedback/message_boxes.h"

namespace zarnms::test {
namespace {

using Commands = RunningApp;

TEST_F(Commands, TheSpecListFollowsASpectrumThatIsLinkedToACompound) {
    folder.Build("checked", engine::LibraryKind::Evaluation,
                 "Name: Known\nCompound_ID: 42\nNum Peaks: 3\n65 120; 91 999; 92 700\n");
    Restart();
    app->Engine().Libraries().SetSearchOrder({"checked"}, SearchKind::Spectrum);
    OpenFile(unknownToluene);
    Trigger(cmd::librarySearch);
    user.Expect([](QDialog& dialog) {
        Enter(dialog, "Evaluator", "Ada");
        Click(dialog, "Accept");
        Enter(dialog, "Reason", "same peaks");
        Click(dialog, "OK");
    });
    Trigger(cmd::linkCompoundId);

    ASSERT_EQ(SpecListNames(), QStringList{"Unknown solvent"});
    const SpectrumLocator stored = app->SpecList()->GetAt(0).locator;
    EXPECT_EQ(app->Engine().Libraries().GetSourceName(stored), "checked");
    EXPECT_EQ((*LibrarySearch().GetSpectrum(Pane::Query))->compoundId, 42);
    EXPECT_TRUE(ReadSpectrumComment(stored).value(0).endsWith("same peaks"));
    EXPECT_EQ(messages.texts, QStringList());
}

/// Enabling conditions that are too lax show as a crash or an exception.
TEST(LibrarySearchCommands, EachOneThatIsEnabledCanBeStartedFromEveryPaneAndCancelled) {
    // These reach a printer or another program.
    const std::set leftOut{cmd::printAutoReport, cmd::defaultStructureEditor, cmd::sendToInterpreter};
    const MessageBoxes cancelsDialogs(false);
    MessageRecorder messages;
    const SampleLibraries folder;
    const QString work = FromPath(folder / "");
    CZarnmsApp app({work, work});
    ASSERT_TRUE(app.InitInstance({}));
    CZarnmsDocument& window = *app.FindDocument(WindowId::LibrarySearch);
    const SpectrumLocator toluene = FindSpectrumById(app.Engine().Libraries(), "mainlib", tolueneId).value();

    const auto runEach = [&](const CommandSet& bound, QWidget* view, SearchKind searched) {
        for (const CommandInfo& info : AllCommands()) {
            if (!bound.Find(info.command) || leftOut.contains(info.command))
                continue;
            app.Activate(WindowId::LibrarySearch);
            if (searched != SearchKind::None)
                app.SearchSpectra({toluene}, searched);
            window.SetActiveView(view);
            EXPECT_NO_THROW(app.Table().Trigger(info.command)) << info.text;
        }
    };
    for (const SearchKind searched : {SearchKind::None, SearchKind::Spectrum, SearchKind::Structure}) {
        for (QWidget* view : window.Frame().findChildren<QWidget*>()) {
            if (const auto* target = dynamic_cast<const CommandTarget*>(view); target && view->isVisible())
                runEach(target->Commands(), view, searched);
        }
        runEach(window.Commands(), &window.Frame(), searched);
    }
    EXPECT_EQ(messages.texts.filter("Error"), QStringList());
}

}  // namespace
}  // namespace zarnms::test
