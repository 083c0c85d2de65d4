#include <QAbstractButton>
#include <QLineEdit>

#include <optional>
#include <set>

#include "common/engine_client/spectrum_texts.h"
#include "e2e/running_app.h"
#include "shell/commands/command.h"
#include "shell/feedback/message_boxes.h"
#include "support/full_disk.h"

namespace zarnms::test {
namespace {

/// The evaluation library's spectrum of a compound that the unknowns are linked to.
constexpr std::string_view knownCompound = "Name: Known\nCompound_ID: 42\nNum Peaks: 3\n65 120; 91 999; 92 700\n";

struct Commands : RunningApp {
    /// Searches the unknown toluene in an evaluation library that holds the known compound alone.
    void SearchTheUnknownInAnEvaluationLibrary() {
        folder.Build("checked", engine::LibraryKind::Evaluation, knownCompound);
        Restart();
        app->Engine().Libraries().SetSearchOrder({"checked"}, SearchKind::Spectrum);
        OpenFile(unknownToluene);
        Trigger(cmd::librarySearch);
    }
};

/// Answers the dialog that linking to a compound asks.
void AcceptTheHit(DialogDriver& user) {
    user.Expect([](QDialog& dialog) {
        Enter(dialog, "Evaluator", "Ada");
        Click(dialog, "Accept");
        Enter(dialog, "Reason", "same peaks");
        Click(dialog, "OK");
    });
}

TEST_F(Commands, TheSpecListFollowsASpectrumThatIsLinkedToACompound) {
    SearchTheUnknownInAnEvaluationLibrary();
    AcceptTheHit(user);
    Trigger(cmd::linkCompoundId);

    ASSERT_EQ(SpecListNames(), QStringList{"Unknown solvent"});
    const SpectrumLocator stored = app->SpecList()->GetAt(0).locator;
    EXPECT_EQ(app->Engine().Libraries().GetSourceName(stored), "checked");
    EXPECT_EQ((*LibrarySearch().GetSpectrum(Pane::Query))->compoundId, 42);
    EXPECT_TRUE(ReadSpectrumComment(stored).value(0).endsWith("same peaks"));
    EXPECT_EQ(messages.texts, QStringList());
}

// A link that the library could not take, on a full disk, offers again what was chosen and typed, to be stored once
// the cause is mended; cancelled then, it leaves the library and the search as they were.
TEST_F(Commands, AFailedLinkToACompoundOffersItsEvaluationAgain) {
    SearchTheUnknownInAnEvaluationLibrary();
    const SpectrumLocator unknown = (*LibrarySearch().GetSpectrum(Pane::Query))->locator;
    std::optional<test::FullDisk> full;
    const auto offersAgain = [&](const char* button) {
        user.Expect([&full, this, button](QDialog& dialog) {
            ASSERT_EQ(messages.texts.size(), 1);
            EXPECT_TRUE(messages.texts.takeFirst().startsWith("Failed"));
            EXPECT_EQ(dynamic_cast<QLineEdit&>(ControlLabelled(dialog, "Reason")).text(), "same peaks");
            EXPECT_TRUE(ButtonNamed(dialog, "Accept").isChecked());
            full.reset();
            Click(dialog, button);
        });
    };

    full.emplace(100);
    AcceptTheHit(user);
    offersAgain("Cancel");
    Trigger(cmd::linkCompoundId);
    EXPECT_TRUE((*LibrarySearch().GetSpectrum(Pane::Query))->locator.IsSameSpectrum(unknown));
    EXPECT_EQ((*LibrarySearch().GetSpectrum(Pane::Query))->compoundId, 0);

    full.emplace(100);
    AcceptTheHit(user);
    offersAgain("OK");
    Trigger(cmd::linkCompoundId);
    const SpectrumLocator stored = app->SpecList()->GetAt(0).locator;
    EXPECT_EQ(app->Engine().Libraries().GetSourceName(stored), "checked");
    EXPECT_EQ((*LibrarySearch().GetSpectrum(Pane::Query))->compoundId, 42);
    const QStringList evaluations = ReadSpectrumComment(stored);
    ASSERT_EQ(evaluations.size(), 1);
    EXPECT_TRUE(evaluations[0].endsWith("Ada\tsame peaks")) << evaluations[0].toStdString();
    EXPECT_EQ(messages.texts, QStringList());
}

// A search spectrum whose name is too long for a stored record asks whether to go on without it; a No stores nothing
// and leaves the search as it was.
TEST_F(Commands, ANoToLinkingASpectrumThatWouldLoseItsNameLeavesTheSearchAsItWas) {
    folder.Build("checked", engine::LibraryKind::Evaluation, knownCompound);
    folder.Build("long", engine::LibraryKind::User,
                 "Name: " + std::string(600, 'x') + "\nID: 1\nNum Peaks: 3\n65 120; 91 999; 92 700\n");
    Restart();
    app->Engine().Libraries().SetSearchOrder({"checked"}, SearchKind::Spectrum);
    const SpectrumLocator unknown = FindSpectrumById(app->Engine().Libraries(), "long", 1).value();
    app->SearchSpectra({unknown}, SearchKind::Spectrum);
    AcceptTheHit(user);
    // Unanswered, the question is declined.
    Trigger(cmd::linkCompoundId);

    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].endsWith("Continue?")) << messages.texts[0].toStdString();
    EXPECT_TRUE((*LibrarySearch().GetSpectrum(Pane::Query))->locator.IsSameSpectrum(unknown));
    EXPECT_TRUE(ShownName(Pane::Query).startsWith("xxx"));
    EXPECT_EQ((*LibrarySearch().GetSpectrum(Pane::Query))->compoundId, 0);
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
