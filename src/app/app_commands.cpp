// The commands that belong to no single window.

#include "app/application.h"
#include "app/library_upkeep.h"
#include "app/main_frame.h"
#include "app/mode_choice.h"
#include "display/dialogs/dizu_dialog.h"
#include "librarian/editor/edit_logs.h"
#include "librarian/exchange/import.h"
#include "librarian/exchange/import_options_dialog.h"
#include "librarian/libraries/reindex.h"
#include "options/dialogs/comment_fields_dialog.h"
#include "options/dialogs/display_filter_dialogs.h"
#include "options/sheet/search_options_sheet.h"
#include "shell/commands/command.h"
#include "shell/feedback/about.h"
#include "shell/help.h"
#include "shell/outside_programs.h"
#include "shell/wait_cursor.h"
#include "shell/web.h"
#include "shell/windows/document.h"
#include "shell/windows/work_sheet.h"

namespace zarnms {

void CZarnmsApp::BindFileCommands() {
    commands.Bind(Command::Open, [this] { OnFileImport(*this); });
    commands.Bind(Command::InsertClipboardSpectra, [this] { InsertClipboardSpectra(*this); })
        .EnabledWhen(CanInsertClipboardSpectra);
    commands.Bind(Command::SaveConfiguration, [this] { configurations.OnSaveConfiguration(); });
    commands.Bind(Command::RestoreConfiguration, [this] { configurations.OnRestoreConfiguration(); });
    commands
        .Bind(Command::SelectSpectrumType,
              [this] {
                  if (const auto mode = ChooseProgramMode(MainWindow(), Options().mode)) {
                      Options().mode = *mode;
                      ApplyProgramMode();
                  }
              })
        .EnabledWhen([this] { return CanSelectSpectrumType(*this); });
    commands.Bind(Command::SwitchToCaller, [this] { requests.OnSwitchToCaller(); }).EnabledWhen([this] {
        return requests.CanSwitchToCaller();
    });
    commands.Bind(Command::Exit, [this] { frame->close(); });
}

void CZarnmsApp::BindSearchCommands() {
    using enum Command;
    commands.Bind(SearchName, [this] { Activate(WindowId::Names); });
    for (const Command search : {SearchFormula, SearchId, SearchNominalMass, SearchAnyPeaks, SearchCas,
                                 SearchSequential, SearchRegistryNumber, SearchExactMass, SearchPrecursor}) {
        commands.Bind(search, [this, search] {
            Activate(WindowId::OtherSearch);
            Table().Trigger(search);
        });
    }
}

void CZarnmsApp::BindToolCommands() {
    commands
        .Bind(Command::ShowStructure,
              [this] {
                  Options().showStructure = !Options().showStructure;
                  UpdateStructureWindow();
              })
        .CheckedWhen([this] { return Options().showStructure; });
    // It tells the user of a failure.
    commands.Bind(Command::StartInterpreter,
                  [this] { static_cast<void>(SendToInterpreter(engine.WorkFolder(), engine.Libraries(), nullptr)); });
    commands.Bind(Command::StartDravo, RunUpDravo);
    commands.Bind(Command::UpdateLibraryList, [this] {
        const WaitCursor wait;
        engine.UpdateLibraryList();
    });
    commands.Bind(Command::RebuildStructureDatabases, [this] { OnRebuildStructureDatabases(*this, folders.program); });

    const std::pair<Command, void (*)(Workbench&)> reindexing[] = {
        {Command::ReindexExactMass, ReindexExactMass},   {Command::ReindexRetentionIndex, ReindexRetentionIndex},
        {Command::ReindexAccurateMz, ReindexAccurateMz}, {Command::ReindexHybridSearch, ReindexHybridSearch},
        {Command::ReindexInchiKey, ReindexInchiKey},     {Command::ReindexDerivatives, ReindexDerivatives}};
    for (const auto& [command, reindex] : reindexing)
        commands.Bind(command, std::bind_front(reindex, std::ref(*this)));

    const auto shown = [this] { return ActiveDocument() ? ActiveDocument()->GetActiveSpectrum() : nullptr; };
    const auto isRegistered = [shown] { return shown() && (*shown())->registryNumber != 0; };
    commands.Bind(Command::LogComment, [this, shown] { LogSpectrumComment(*this, shown()); }).EnabledWhen(isRegistered);
    commands.Bind(Command::LogBestReplicate, [this, shown] { LogSpectrumEdit(*this, shown()); })
        .EnabledWhen(isRegistered);
}

void CZarnmsApp::BindOptionCommands() {
    commands.Bind(Command::SearchOptions, [this] { EditSearchOptions(*this, SearchKind::Spectrum); });
    bool& matchRings = engine.Settings().search.matchRings;
    commands.Bind(Command::MatchRings, [&matchRings] { matchRings = !matchRings; }).CheckedWhen([&matchRings] {
        return matchRings;
    });
    commands.Bind(Command::ReplicateOptions, [this] { EditReplicateOptions(*this); }).EnabledWhen([this] {
        return engine.HasStructureKeyDatabase();
    });
    commands.Bind(Command::ImportOptions, [this] { EditImportOptions(MainWindow(), Options().spectrumImport); });
    commands.Bind(Command::CommentFieldDisplay, [this] {
        if (EditCommentFieldDisplay(*this))
            UpdateAllDocuments(UpdateHint::CommentFields);
    });
    commands.Bind(Command::DizuOptions, [this] {
        if (EditDizuOptions(MainWindow(), Options().dizu))
            UpdateAllDocuments(UpdateHint::PeakColors);
    });
    commands.Bind(Command::WebSearchOptions,
                  [this] { EditWebPermission(MainWindow(), WebData::StructureKey, Options().webPermission); });
    commands.Bind(Command::SosOptions,
                  [this] { EditWebPermission(MainWindow(), WebData::Spectrum, Options().webSosPermission); });
}

void CZarnmsApp::BindHelpCommands() {
    commands.Bind(Command::HelpTopics, [this] { ShowHelp(MainWindow()); });
    commands.Bind(Command::ContextHelp, [this] { ShowHelp(MainWindow(), ActiveDocument()->Frame().HelpTopic()); });
    commands.Bind(Command::Website, [this] { OpenWebsite(*this); });
    commands.Bind(Command::About, [this] { ShowAbout(MainWindow()); });
}

}  // namespace zarnms
