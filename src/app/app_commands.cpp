// The commands that belong to no single window.

#include "app/application.h"
#include "app/library_upkeep.h"
#include "app/main_frame.h"
#include "app/mode_choice.h"
#include "common/spectrum/spectrum.h"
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
#include "shell/workbench.h"

namespace zarnms {

// The constructor calls this and its sister methods once, when the frame already exists. The
// handlers capture the application and read its options and windows when the command is used, not
// when it is bound.
void CZarnmsApp::BindFileCommands() {
    commands.Bind(cmd::open, [this] { OnFileImport(*this); });
    commands.Bind(cmd::insertClipboardSpectra, [this] { InsertClipboardSpectra(*this); })
        .EnabledWhen(CanInsertClipboardSpectra);
    commands.Bind(cmd::saveConfiguration, [this] { configurations.OnSaveConfiguration(); });
    commands.Bind(cmd::restoreConfiguration, [this] { configurations.OnRestoreConfiguration(); });
    commands
        .Bind(cmd::selectSpectrumType,
              [this] {
                  // An empty answer leaves everything as it was.
                  if (const auto mode = ChooseProgramMode(MainWindow(), Options().mode)) {
                      // Stored first, because ApplyProgramMode reads the mode from the options and
                      // passes it on to the engine, the search type, the views and the menus.
                      Options().mode = *mode;
                      ApplyProgramMode();
                  }
              })
        .EnabledWhen([this] { return CanSelectSpectrumType(*this); });
    commands.Bind(cmd::switchToCaller, [this] { requests.OnSwitchToCaller(); }).EnabledWhen([this] {
        return requests.CanSwitchToCaller();
    });
    // Goes through the window's closing check, OnClose, which carries out pending requests, saves,
    // and may keep the program open if saving fails.
    commands.Bind(cmd::exit, [this] { frame->close(); });
}

void CZarnmsApp::BindSearchCommands() {
    commands.Bind(cmd::searchName, [this] { Activate(WindowId::Names); });
    for (const Command search :
         {cmd::searchFormula, cmd::searchId, cmd::searchNominalMass, cmd::searchAnyPeaks, cmd::searchCas,
          cmd::searchSequential, cmd::searchRegistryNumber, cmd::searchExactMass, cmd::searchPrecursor}) {
        // The command is captured by value, since the loop variable is gone by the time the
        // handler runs.
        commands.Bind(search, [this, search] {
            // The window has to be active before the same command is triggered again: this handler
            // does no searching itself and only hands the command on.
            Activate(WindowId::OtherSearch);
            Table().Trigger(search);
        });
    }
}

void CZarnmsApp::BindToolCommands() {
    commands
        .Bind(cmd::showStructure,
              [this] {
                  // The option is the only state: the check mark below reads it too, so it also
                  // follows when ApplyProgramMode turns the structure off in a mode that offers
                  // neither EI nor tandem spectra.
                  Options().showStructure = !Options().showStructure;
                  UpdateStructureWindow();
              })
        .CheckedWhen([this] { return Options().showStructure; });
    // It tells the user of a failure.
    commands.Bind(cmd::startInterpreter,
                  [this] { static_cast<void>(SendToInterpreter(engine.WorkFolder(), engine.Libraries(), nullptr)); });
    commands.Bind(cmd::startDravo, RunUpDravo);
    commands.Bind(cmd::updateLibraryList, [this] {
        const WaitCursor wait;
        UpdateLibraryList(engine);
    });
    commands.Bind(cmd::rebuildStructureDatabases, [this] { OnRebuildStructureDatabases(*this, folders.program); });

    // One signature for all of them lets the loop below bind each pair alike; a further index
    // needs only another entry here.
    const std::pair<Command, void (*)(SharedState&)> reindexing[] = {
        {cmd::reindexExactMass, ReindexExactMass},   {cmd::reindexRetentionIndex, ReindexRetentionIndex},
        {cmd::reindexAccurateMz, ReindexAccurateMz}, {cmd::reindexHybridSearch, ReindexHybridSearch},
        {cmd::reindexInchiKey, ReindexInchiKey},     {cmd::reindexDerivatives, ReindexDerivatives}};
    // std::ref makes the bound call keep a reference to the application; bind_front would
    // otherwise try to store a copy.
    for (const auto& [command, reindex] : reindexing)
        commands.Bind(command, std::bind_front(reindex, std::ref(*this)));

    // The Compare and Other Search windows log their own spectrum to the reviewers' logs; the Librarian and the Lib.
    // Search window bind BestRep themselves, and no other window offers either. The logs pass over a spectrum
    // without a registry number.
    const auto reviews = [this] {
        // There may be no active document, in which case neither log is offered.
        const CZarnmsDocument* active = ActiveDocument();
        return active && (active->Id() == WindowId::Compare || active->Id() == WindowId::OtherSearch);
    };
    // Looks up the active document anew at each use and does not test for null, so it belongs only
    // in commands offered under the condition above. The handlers copy this local lambda, which
    // ends with the method.
    const auto shown = [this] { return ActiveDocument()->GetActiveSpectrum(); };
    commands.Bind(cmd::logComment, [this, shown] { LogSpectrumComment(*this, shown()); }).OfferedWhen(reviews);
    commands.Bind(cmd::logBestReplicate, [this, shown] { LogSpectrumEdit(*this, shown()); }).OfferedWhen(reviews);
}

void CZarnmsApp::BindOptionCommands() {
    // Both commands open the same sheet, for a spectrum search.
    for (const Command command : {cmd::searchOptions, cmd::setSearchConstraints})
        commands.Bind(command, [this] { EditSearchOptions(*this, SearchKind::Spectrum); });
    // The handlers below keep referring to this object after the method has returned, so the
    // engine must go on handing out the same settings object rather than replace it.
    CSearchOptions& search = engine.Settings().search;
    commands
        .Bind(cmd::matchRings,
              [this, &search] {
                  search.matchRings = !search.matchRings;
                  // Without the extended options the choice of ring systems is hidden and follows that of the rings,
                  // as the options sheet and the start keep it: left as it was, it would go on narrowing the
                  // structure search that the user has just widened.
                  if (!engine.HasExtendedOptions())
                      search.KeepHiddenStructureChoices();
              })
        .CheckedWhen([&search] { return search.matchRings; });
    commands.Bind(cmd::replicateOptions, [this] { EditReplicateOptions(*this); }).EnabledWhen([this] {
        return engine.HasStructureKeyDatabase();
    });
    commands.Bind(cmd::importOptions, [this] { EditImportOptions(MainWindow(), Options().spectrumImport); });
    commands.Bind(cmd::commentFieldDisplay, [this] {
        // Redraws only when the dialog reports a change to apply; a cancelled one costs no
        // rewriting of the spectra.
        if (EditCommentFieldDisplay(*this)) {
            // Every spectrum on show is written again.
            const WaitCursor wait;
            Windows().UpdateAllDocuments(UpdateHint::CommentFields);
        }
    });
    // The hint names the peak colors alone, so documents can tell this update from the one for
    // comment fields.
    commands.Bind(cmd::dizuOptions, [this] {
        if (EditDizuOptions(MainWindow(), Options().dizu))
            Windows().UpdateAllDocuments(UpdateHint::PeakColors);
    });
    // Permission to send a structure key and permission to send a spectrum are separate options,
    // so granting one does not grant the other. The host is worked out from the profile each time
    // the dialog opens.
    commands.Bind(cmd::webSearchOptions, [this] {
        EditWebPermission(MainWindow(), WebData::StructureKey, Options().webPermission, WebSearchHost(UserProfile()));
    });
    commands.Bind(cmd::sosOptions,
                  [this] { EditWebPermission(MainWindow(), WebData::Spectrum, Options().webSosPermission); });
}

void CZarnmsApp::BindHelpCommands() {
    commands.Bind(cmd::helpTopics, [this] { ShowHelp(MainWindow()); });
    // The topic comes from the window that is active when help is asked for, whereas the command
    // above passes no topic.
    commands.Bind(cmd::contextHelp, [this] { ShowHelp(MainWindow(), ActiveDocument()->Frame().HelpTopic()); });
    commands.Bind(cmd::website, [this] { OpenWebsite(*this); });
    commands.Bind(cmd::about, [this] { ShowAbout(MainWindow()); });
}

}  // namespace zarnms
