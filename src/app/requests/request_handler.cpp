#include "app/requests/request_handler.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include "app/application.h"
#include "app/main_frame.h"
#include "app/requests/caller_window.h"
#include "app/requests/control_files.h"
#include "base/error.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_files.h"
#include "common/spectrum/spectrum.h"
#include "librarian/exchange/import.h"
#include "platform/messages.h"
#include "shell/wait_cursor.h"
#include "shell/windows/document.h"

namespace zarnms {
namespace {

/// Whether a spectrum that the program holds was read from a file that held `read`: holding it gave it an identity
/// of its own, kept its structure in the temporary store and moved its contributor to its comment.
bool HoldsWhatWasRead(const CSpectrumData& held, CSpectrumData read) {
    read.locator = held.locator;
    read.structureLocator = held.structureLocator;
    read.idNumber = held.idNumber;
    read.idExtension = held.idExtension;
    if (read.comment.isEmpty())
        read.comment = read.contributor;
    read.contributor.clear();
    return read == held;
}

}  // namespace

void UnattendedMessages::Show(const QString& text, MessageIcon) {
    PrintToStandardError(text);
}

int UnattendedMessages::Ask(const Question& question) {
    PrintToStandardError(question.text);
    return DeclinedAnswer(question);
}

void UnattendedMessages::RequestQuit(int exitCode) {
    if (usual)
        usual->RequestQuit(exitCode);
}

void RequestHandler::SetFlags(int newFlags) {
    flags = newFlags;
    app.SetAutomated(flags & requestFlag::automation);
    if (flags & (requestFlag::logHits | requestFlag::noLog))
        app.SetLogHits(!(flags & requestFlag::noLog));
    if (flags & (requestFlag::extendedOptions | requestFlag::plainOptions))
        app.Engine().SetExtendedOptions(flags & requestFlag::extendedOptions);
}

void RequestHandler::RunCommandLine(const CommandLine& line) {
    // The same requests, in the same order, as a second instance would hand over, so that a caller need not know
    // whether the program was running. The flags are already set.
    for (const QByteArray& text : line.HandOverLines()) {
        if (auto request = OutsideRequest::Parse(text); request && request->kind != OutsideRequest::Kind::Flags)
            Post(std::move(*request));
    }
    RunPending();
}

void RequestHandler::RunPending(const std::function<bool()>& stop) {
    const SharedState::Busy busy(app);
    while ((HasPending() || app.IsAutomated()) && !(stop && stop())) {
        // A box would hold up the results that an unattended caller waits for, and every request after it.
        std::optional<UnattendedMessages> unattended;
        if (app.IsAutomated())
            unattended.emplace();
        try {
            if (queue.empty()) {
                RunAutomation();
            } else {
                const OutsideRequest request = std::move(queue.front());
                queue.pop_front();
                Run(request);
            }
        } catch (const Error& error) {
            ShowError(error.what());
        }
    }
}

void RequestHandler::RunBeforeClose() {
    const QScopedValueRollback atClose(closing, true);
    const UnattendedMessages nobodyAsked;
    RunPending();
}

void RequestHandler::Run(const OutsideRequest& request) {
    using enum OutsideRequest::Kind;
    switch (request.kind) {
        case Flags: SetFlags(request.numbers.front()); break;
        case ImportStructure:
            if (closing)
                PrintToStandardError(
                    Sprintf("zarnms: the structure of %s is not imported: the program closed before it was confirmed.",
                            request.path));
            else
                ImportFromCaller(request.path);
            break;
        case NominalMass: MwEstimationAutomation(app.Engine(), request.numbers.front()); break;
        case Compare: app.ShowCompareIdList(request.numbers); break;
        case RegistryNumber:
            app.Frame().BringToFront();
            app.SearchByNumber(request.registryNumber);
            break;
        case Activate:
            if (!app.IsAutomated())
                app.Frame().BringToFront();
            RunAutomation();
            break;
    }
}

void RequestHandler::RunAutomation() {
    automationPending = false;
    const auto onlyOnce = qScopeGuard([this] {
        flags &= ~requestFlag::automation;
        app.SetAutomated(false);
    });

    const std::filesystem::path workFolder = ToPath(app.Engine().WorkFolder());
    const auto request = ReadAutomationRequest(workFolder, &undeletedRequests);
    if (!request)
        return;
    callerWindow = request->callerWindow;
    if (request->spectrumFile.isEmpty())
        return;
    ImportRequested(*request);
    if (app.Engine().Settings().search.returnFocus && CanSwitchToCaller())
        OnSwitchToCaller();
    StartFollowUpProgram(workFolder, request->spectrumFile);
}

void RequestHandler::ImportRequested(const AutomationRequest& request) {
    SpecListMode mode = request.mode;
    if (app.IsAutomated()) {
        if (mode == SpecListMode::Ask)
            mode = SpecListMode::Prepend;
    } else {
        app.Frame().BringToFront();
        app.Activate(WindowId::LibrarySearch);
        if (app.Options().spectrumImport.addToSpecList != SpecListMode::Ask)
            mode = app.Options().spectrumImport.addToSpecList;
    }
    const WaitCursor wait;
    // A caller that sends the same spectrum again, as when its user asks for it once more, is shown the row that is
    // there rather than given another copy; one that overwrites the Spec List asks for its spectra alone.
    if (mode != SpecListMode::Overwrite && ShowEarlierImport(request))
        return;
    // The import tells the user of what it cannot read; the caller asked for no answer.
    const int added = ImportSpectraFile(app, request.spectrumFile, {.withoutDialog = true, .mode = mode}).value_or(0);
    std::vector<SpectrumLocator> rows;
    for (int row = 0; row < added; ++row)
        rows.push_back(app.SpecList()->GetAt(row).locator);
    importedByCaller[request.callerWindow] = std::move(rows);
}

bool RequestHandler::ShowEarlierImport(const AutomationRequest& request) {
    const auto earlier = importedByCaller.find(request.callerWindow);
    if (earlier == importedByCaller.end() || earlier->second.empty())
        return false;
    const std::vector<SpectrumLocator>& rows = earlier->second;
    if (!std::ranges::all_of(rows, [&](const SpectrumLocator& row) { return app.SpecList()->Contains(row); }))
        return false;
    // The import tells of a file that cannot be listed.
    QString unlisted;
    const std::vector<ImportItem> items = ScanSpectrumFile(request.spectrumFile, &unlisted);
    if (items.size() != rows.size())
        return false;
    const FileReadOptions options = app.Options().spectrumImport.ReadOptions();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto read = ReadFileSpectrum(request.spectrumFile, items[i].id.recordNumber, options);
        const auto held = ReadSpectrum(app.Engine(), rows[i]);
        if (!read || !held || !HoldsWhatWasRead(**held, **read))
            return false;
    }
    app.SpecList().AddToSpecList(rows, false);
    if (app.Engine().Settings().search.automaticSearch)
        app.Routes().SearchImported({rows.begin(), rows.end()}, SearchKind::Spectrum);
    return true;
}

void RequestHandler::ImportFromCaller(const QString& path) {
    if (app.ActiveDocument()->Id() != WindowId::Librarian)
        app.Activate(WindowId::LibrarySearch);
    // The import tells the user of what it cannot read; the caller asked for no answer.
    static_cast<void>(ImportSpectraFile(app, path, {.structureFile = true, .withoutDialog = true}));
}

bool RequestHandler::CanSwitchToCaller() const {
    return (flags & requestFlag::instrument) && !app.IsAutomated() && IsForeignWindow(callerWindow);
}

void RequestHandler::OnSwitchToCaller() const {
    ActivateForeignWindow(callerWindow);
}

}  // namespace zarnms
