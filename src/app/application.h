#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/configurations.h"
#include "app/idle_pass.h"
#include "app/requests/request_handler.h"
#include "app/session.h"
#include "common/engine_client/search_engine.h"
#include "shell/feedback/library_wait_window.h"
#include "shell/feedback/progress_windows.h"
#include "shell/shared_state.h"
#include "shell/window_routes.h"

namespace zarnms {

class CDlgDravoStruct;
class CMainFrame;

/// Both end in a separator.
struct Folders {
    QString program;
    QString work;
};

/// The application: it owns the engine, the main window and the documents, and is the road between the windows.
class CZarnmsApp final : public SharedState, public WindowRoutes, private LibraryListener {
public:
    explicit CZarnmsApp(Folders folders);
    ~CZarnmsApp() override;

    /// Opens the libraries, restores the last session, shows the main window and does what the command line asks.
    /// False, after a message, when the program cannot run. Closing the main window saves everything.
    [[nodiscard]] bool InitInstance(const CommandLine& commandLine);

    /// Takes a line from the local socket, to be carried out when the program is idle, or else before it closes. False
    /// when it is no request.
    [[nodiscard]] bool PostRequest(const QByteArray& line);
    /// Where the lines come from that other programs have been told are taken: `stop`, as the program begins to close,
    /// takes no more and gives those that wait, which are carried out before it goes; `resume` takes lines again when
    /// the user keeps the program open after all.
    void TakeRequestsFrom(std::function<QByteArrayList()> stop, std::function<void()> resume) {
        stopTakingRequests = std::move(stop);
        resumeTakingRequests = std::move(resume);
    }

    /// Carries out the lines that other programs were told are taken, and takes no more: as the program closes, or
    /// when it ends without the close of its main window. Nothing of it waits on the user.
    void CarryOutTakenRequests();

    void CloseWhenIdle() { idle.CloseMainWindow(); }
    /// After a fatal error: the user finishes what is open first.
    void CloseOnceIdle() { idle.CloseMainWindowOnceIdle(); }
    bool FailedToSave() const { return failedToSave; }

    CMainFrame& Frame() const { return *frame; }
    std::filesystem::path ProfilePath() const;

    /// Writes every setting to the profile and its file. Throws `Error` on failure.
    void SaveSettings();
    /// Writes every setting to the profile, and not to its file.
    void StoreSettings();

    /// Makes everything follow the profile again.
    void ReloadSettings();

    /// `Type` must be the class of that window's document.
    /// One of the windows that every run has.
    template <typename Type>
    Type& Document() const {
        static_assert(Type::window != WindowId::Msms, "a run may have no MS/MS window: use FindDocument");
        return dynamic_cast<Type&>(*FindDocument(Type::window));
    }

    /// Null when the run has no such window.
    template <typename Type>
    Type* FindDocument() const {
        return dynamic_cast<Type*>(FindDocument(Type::window));
    }
    using Locators = WindowRoutes::Locators;

    CZarnmsDocument* FindDocument(WindowId window) const;

    CSearchEngine& Engine() override { return engine; }
    QWidget* MainWindow() override;
    WindowRoutes& Routes() override { return *this; }
    void Activate(WindowId window) override;
    CZarnmsDocument* ActiveDocument() const override;
    void SearchSpectra(const Locators& spectra, SearchKind kind) override;
    void SearchImported(const Locators& spectra, SearchKind kind) override;
    void SendToCompare(const Locators& spectra, const CZarnmsDocument* sender) override;
    void SendHitListToCompare() override;
    void SendHitsToCompare(const Locators& hits) override;
    void ExportSpectra(const Locators& spectra) override;
    void FindNameInTypeAhead(const QString& name) override;
    [[nodiscard]] bool AttachClipboardStructure(CSpectrum& spectrum) override;
    void WebSearch(const QString& text, bool whole) override;
    void UpdateStructureWindow() override;

    /// Shows the library spectra that have these registry numbers.
    void ShowCompareIdList(const std::vector<int>& numbers);
    void SearchByNumber(std::uint32_t number);

    Configurations configurations{*this};

    /// Whether a change of the Spec List or the comparison list waits to be written.
    bool SessionChangePending() const { return sessionKeeper.IsPending(); }
    /// Whether a command has run whose settings wait to be written.
    bool SettingsChangePending() const { return profileKeeper.IsPending(); }

private:
    /// Unattended, nobody is asked for the folder of the libraries.
    [[nodiscard]] bool StartSearchEngine(bool unattended);
    void CreateDocuments();
    void ShowMainWindow();
    void ShowFirstUnknowns(const QString& path);
    void ApplyProgramMode();
    /// Saves everything. False when the user keeps the program open after something could not be saved.
    bool OnClose();
    /// Saves what the program holds, and asks the user when that fails. True when the program is to close.
    bool SaveForClose();

    void BindFileCommands();
    void BindSearchCommands();
    void BindToolCommands();
    void BindOptionCommands();
    void BindHelpCommands();

    void OnLibraryAdded(const QString& name) override;
    void OnSpectrumAdded(const SpectrumLocator& locator) override;
    void OnSpectrumRemoved(const SpectrumLocator& locator) override;

    Folders folders;
    CSearchEngine engine;
    std::unique_ptr<CMainFrame> frame;
    /// Owned by the frame; null until start-up has shown that.
    CDlgDravoStruct* structureWindow = nullptr;
    ProgressWindows progress;
    LibraryWaitWindows libraryWaits{*this};
    RequestHandler requests{*this};
    IdlePass idle{*this, requests};
    SessionKeeper sessionKeeper{*this};
    ProfileKeeper profileKeeper{*this};
    bool failedToSave = false;
    bool closed = false;
    std::function<QByteArrayList()> stopTakingRequests;
    std::function<void()> resumeTakingRequests;
};

}  // namespace zarnms
