#include "app/application.h"

#include <optional>
#include <utility>
#include <vector>

#include "app/library_upkeep.h"
#include "app/main_frame.h"
#include "app/mode_choice.h"
#include "app/session.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text_damage.h"
#include "common/engine_client/index_maintenance.h"
#include "display/structure/structure_dialogs.h"
#include "librarian/exchange/import.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/feedback/about.h"
#include "shell/wait_cursor.h"
#include "shell/windows/document.h"
#include "shell/workbench.h"

namespace zarnms {
namespace {

constexpr const char* profileName = "zarnms.INI";
constexpr const char* evaluationSection = "Evaluation";
constexpr const char* evaluatorKey = "Evaluator";

/// The program ends every line with CR LF, which an editor need not do, and marks where its file ends.
bool IsDamagedProfile(std::string_view text) {
    return HasControlCodes(text) || (text.find("\r\n") != std::string_view::npos && !text.ends_with('\n')) ||
           Profile::IsCutShort(text);
}

/// The next save replaces the file, and with it whatever the user might rescue by hand.
void KeepAndReportIfDamaged(const fs::path& profile) {
    // A folder of the profile's name would keep the program from starting at all, and the first save from writing the
    // settings; it goes aside as a damaged session does.
    if (std::error_code absent; fs::is_directory(profile, absent)) {
        fs::path kept;
        try {
            kept = KeepDamaged(profile);
        } catch (const Error&) {
            return;  // The start then ends on why the profile cannot be read.
        }
        ShowError(
            Sprintf("%s was a folder, not a file of settings; every setting takes its default. The folder is "
                    "kept as %s.",
                    FromPath(profile), FromPath(kept.filename())));
        return;
    }
    const auto text = TryReadFile(profile);
    if (!text)
        return;
    // The program never writes a profile without settings: one emptied, or cut within its first line, is what the disk
    // left of one, and holds nothing to keep a copy of.
    if (Profile::Parse(*text).ToText().empty()) {
        ShowError(Sprintf("%s holds no settings, as a damaged disk may leave it; every setting takes its default.",
                          FromPath(profile)));
        return;
    }
    if (!IsDamagedProfile(*text))
        return;
    const QString damaged =
        Sprintf("%s is damaged; the settings that it has lost take their defaults.", FromPath(profile));
    // The copy is for rescuing by hand, and a full disk or a read-only folder must not keep the program from starting.
    fs::path copy;
    try {
        copy = KeepDamagedCopy(profile, *text);
    } catch (const Error& error) {
        ShowError(damaged + Sprintf(" No copy of it could be kept:\n%s", error.what()));
        return;
    }
    ShowError(damaged + Sprintf(" A copy is kept as %s, in which they can be looked up to set them again.",
                                FromPath(copy.filename())));
}

/// Holds the texts told while the documents are filled from the saved session, to be shown once the main window is up:
/// a warning about the Spec List or the Compare window means little before either can be seen. Questions and the end
/// of the program pass through at once.
class HeldMessages final : public MessageSink {
public:
    HeldMessages() : outer(ScopedMessageSink::Current()) { guard.emplace(*this); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    ~HeldMessages() override { Release(); }

    void Show(const QString& text, MessageIcon icon) override { held.emplace_back(text, icon); }
    int Ask(const Question& question) override { return AskThrough(outer, question); }
    void RequestQuit(int exitCode) override {
        if (outer)
            outer->RequestQuit(exitCode);
    }

    /// Shows what was held, in its order, and holds nothing more.
    void Release() {
        guard.reset();
        for (const auto& [text, icon] : std::exchange(held, {}))
            ShowThrough(outer, text, icon);
    }

private:
    MessageSink* outer;
    std::vector<std::pair<QString, MessageIcon>> held;
    std::optional<ScopedMessageSink> guard;
};

}  // namespace

CZarnmsApp::CZarnmsApp(Folders folders)
    : folders(std::move(folders)),
      frame(std::make_unique<CMainFrame>(*this)),
      progress(*this, [this](const QString& text) { frame->SetStatusText(text); }) {
    engine.SetListener(this);
    BindFileCommands();
    BindSearchCommands();
    BindToolCommands();
    BindOptionCommands();
    BindHelpCommands();
    frame->SetClosingCheck([this] { return OnClose(); });
    QObject::connect(frame.get(), &CMainFrame::MenuFilled, [this](QMenu& menu) { configurations.AddRecentMenu(menu); });
}

CZarnmsApp::~CZarnmsApp() {
    frame->ReleaseSheets();
    Windows().CloseDocuments();
}

std::filesystem::path CZarnmsApp::ProfilePath() const {
    const fs::path folder = ToPath(folders.work);
    return FindIgnoringCase(folder, profileName).value_or(folder / profileName);
}

bool CZarnmsApp::InitInstance(const CommandLine& commandLine) try {
    const Busy busy(*this);
    const bool unattended = commandLine.flags & requestFlag::automation;
    std::optional<UnattendedMessages> quiet;
    if (unattended)
        quiet.emplace();
    KeepAndReportIfDamaged(ProfilePath());
    UserProfile() = Profile::Load(ProfilePath());
    Options().Load(UserProfile());
    Evaluator() = UserProfile().GetString(evaluationSection, evaluatorKey);
    configurations.LoadRecent(UserProfile());

    const QString firstUnknowns = InstallStarterFiles(*this, folders.program, folders.work);
    if (!StartSearchEngine(unattended))
        return false;
    requests.SetFlags(commandLine.flags);
    ReportWrongLibraries(*this);

    HeldMessages aboutTheSession;
    CreateDocuments();
    RestoreSession(*this, &sessionKeeper.Records());
    sessionKeeper.Watch();
    CleanUpHitListFiles(*this);
    ShowMainWindow();
    aboutTheSession.Release();
    TellOfLostLibraries(*this);
    profileKeeper.Watch();
    if (!IsAutomated()) {
        UpdateStructureIndexes(engine.Libraries());
        Windows().RedrawAllViews();
        TellOfUnsearchedLibraries(*this);
        ShowFirstUnknowns(firstUnknowns);
    }
    requests.RunCommandLine(commandLine);
    return true;
} catch (const Error& error) {
    ShowError(error.what());
    return false;
}

bool CZarnmsApp::StartSearchEngine(bool unattended) {
    if (!engine.IsReady()) {
        ShowMessageById(Message::CannotInitializeDatabase);
        return false;
    }
    engine.SetMode(Options().mode);
    CSearchEngine::FolderQuestion askForFolder;
    if (!unattended)
        askForFolder = [](const QString& title, const QString& start) { return SelectDir(nullptr, title, start); };
    return engine.Startup(folders.program, folders.work, UserProfile(), askForFolder);
}

void CZarnmsApp::ShowMainWindow() {
    frame->RestoreArrangement();
    if (IsAutomated()) {
        frame->setWindowState(frame->windowState() | Qt::WindowMinimized);
        frame->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    frame->show();
    CloseSplash();
    structureWindow = new CDlgDravoStruct(frame.get(), Options().showStructure);
    ApplyProgramMode();
}

void CZarnmsApp::ShowFirstUnknowns(const QString& path) {
    if (path.isEmpty() || SpecList()->GetCount() > 0)
        return;
    if (ImportSpectraFile(*this, path, {.withoutDialog = true, .automaticSearch = false}) > 0)
        SearchSpectra({SpecList()->GetAt(0).locator}, SearchKind::Spectrum);
}

void CZarnmsApp::ApplyProgramMode() {
    engine.SetMode(Options().mode);
    engine.Settings().search.type = SearchTypeInMode(engine.Settings().search.type, Options().mode);
    if (!OffersEi(Options().mode) && !OffersTandem(Options().mode))
        Options().showStructure = false;
    Windows().UpdateAllDocuments(UpdateHint::ProgramMode);
    UpdateStructureWindow();
    frame->UpdateTitleAndMenus();
    Table().Update();
}

bool CZarnmsApp::PostRequest(const QByteArray& line) {
    auto request = OutsideRequest::Parse(line);
    if (!request)
        return false;
    requests.Post(std::move(*request));
    idle.Schedule();
    return true;
}

void CZarnmsApp::SaveSettings() {
    StoreSettings();
    UserProfile().Save(ProfilePath());
}

void CZarnmsApp::StoreSettings() {
    frame->StoreArrangement();
    Options().Save(UserProfile());
    engine.SaveSearchSettings(UserProfile());
    for (const auto& document : Windows().Documents())
        document->SaveSettings(UserProfile());
    UserProfile().SetString(evaluationSection, evaluatorKey, Evaluator());
    configurations.SaveRecent(UserProfile());
}

void CZarnmsApp::ReloadSettings() {
    const WaitCursor wait;
    Options().Load(UserProfile());
    engine.SetMode(Options().mode);
    engine.LoadSearchSettings(UserProfile());
    for (const auto& document : Windows().Documents())
        document->ReloadSettings();
    frame->RestoreArrangement();
    ApplyProgramMode();
}

void CZarnmsApp::CarryOutTakenRequests() {
    // After the close, whose requests were carried out before it saved.
    if (closed)
        return;
    // Their senders were told that they are taken, and have gone: only this program can carry them out.
    if (stopTakingRequests) {
        for (const QByteArray& line : stopTakingRequests())
            static_cast<void>(PostRequest(line));
    }
    if (requests.HasPending())
        requests.RunBeforeClose();
}

bool CZarnmsApp::OnClose() {
    CarryOutTakenRequests();
    const bool closes = SaveForClose();
    closed = closes;
    if (!closes && resumeTakingRequests)
        resumeTakingRequests();
    return closes;
}

bool CZarnmsApp::SaveForClose() {
    const WaitCursor wait;
    const Busy busy(*this);
    ShowStatus("Saving...");
    QStringList failures;
    // In place, so that staying open would not make them any safer; told as warnings, not as errors.
    QStringList unsynced;
    const auto attempt = [&failures, &unsynced](auto save) {
        try {
            save();
        } catch (const UnsyncedSave& error) {
            unsynced += FromUtf8(error.what());
        } catch (const Error& error) {
            failures += "Error: " + FromUtf8(error.what());
        }
    };
    attempt([this] { SaveSettings(); });
    attempt([this] { sessionKeeper.SaveAll(); });
    failedToSave = !failures.isEmpty() || !unsynced.isEmpty();
    if (failures.isEmpty()) {
        if (!unsynced.isEmpty())
            ShowMessage(unsynced.join('\n'), MessageIcon::Warning);
        sessionKeeper.Stop();
        profileKeeper.Stop();
        return true;
    }
    failures += unsynced;
    ShowStatus({});
    // Nobody is there to answer while another program drives this one.
    if (IsAutomated()) {
        ShowMessage(failures.join('\n'));
        sessionKeeper.Stop();
        profileKeeper.Stop();
        return true;
    }
    // The Spec List may hold the only copy of spectra typed in or edited, and the settings the work of a day.
    const QString question = failures.join('\n') +
                             "\nWhat could not be saved is lost if the program closes now. Free some space or make the "
                             "folder writable, and close the program again.";
    const bool closes = Ask({.text = question,
                             .answers = {"Close &Anyway", "&Cancel"},
                             .defaultAnswer = 1,
                             // Without a display nobody could free the space, and the program would never end.
                             .unattendedAnswer = 0,
                             .icon = MessageIcon::Warning}) == 0;
    if (closes) {
        sessionKeeper.Stop();
        profileKeeper.Stop();
    }
    return closes;
}

void CZarnmsApp::OnLibraryAdded(const QString& name) {
    for (const auto& document : Windows().Documents())
        document->OnLibraryAdded(name);
}

void CZarnmsApp::OnSpectrumAdded(const SpectrumLocator& locator) {
    for (const auto& document : Windows().Documents())
        document->OnLibraryContentChanged(locator);
}

void CZarnmsApp::OnSpectrumRemoved(const SpectrumLocator& locator) {
    OnSpectrumAdded(locator);
}

}  // namespace zarnms
