#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QScopeGuard>
#include <QThread>

#include <atomic>

#include "app/application.h"
#include "app/main_frame.h"
#include "app/requests/control_files.h"
#include "app/work_folder.h"
#include "base/error.h"
#include "base/files.h"
#include "platform/process_signals.h"
#include "platform/single_instance.h"
#include "shell/feedback/about.h"
#include "shell/feedback/message_boxes.h"
#include "shell/outside_programs.h"

namespace zarnms {
namespace {

constexpr int exitFailure = 1;
constexpr int exitOnException = -1;

/// An exception must not travel through Qt's event loop: it is reported where the event came from.
class Application final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const Error& error) {
            ShowError(error.what());
        } catch (const std::exception& exception) {
            GiveUp(exception.what());
        } catch (...) {
            GiveUp("Unknown exception occurred.");
        }
        return false;
    }

private:
    static void GiveUp(const QString& text) {
        ShowMessage(text);
        exit(exitOnException);
    }
};

/// Without a display Qt would abort, although an unattended run needs none.
void ChoosePlatform() {
    if (!std::ranges::all_of(std::array{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}, qEnvironmentVariableIsEmpty))
        return;
    PrintToStandardError("zarnms: there is no display; only the requests of other programs are served.");
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

/// Under a dark desktop theme Qt leaves the hints of empty panes and fields black.
void MakeHintsLegible() {
    QPalette hints;
    hints.setColor(QPalette::PlaceholderText, Qt::darkGray);
    QApplication::setPalette(hints);
}

/// Whether message boxes can be seen. Without them, the text that the crash filter writes to standard error is all.
std::atomic<bool> crashesShown = false;

void ShowCrash(int signalNumber) {
    if (crashesShown && qApp && QThread::currentThread() == qApp->thread())
        ShowMessage(Sprintf("Error %x", signalNumber));
}

/// `whyNoWorkFolder` says what keeps a work folder that the user named from being one, beyond its being read-only.
Folders FindFolders(QString& whyNoWorkFolder) {
    const auto withSeparator = [](const QString& folder) { return QDir(folder).absolutePath() + '/'; };
    const QString program = FromPath(ExecutableFolder());
    const QString named = qEnvironmentVariable("ZARNMS_WORKING_DIR");
    if (named.isEmpty())
        return {withSeparator(program), withSeparator(program)};
    // A folder named for the work is made where it is missing. One that cannot be made, as under a home folder that is
    // unset or not writable, is told as unwritable: work kept in the program folder instead would be lost to the next
    // start that finds its own folder, and that folder may not be writable either.
    whyNoWorkFolder = MakeWorkFolder(named);
    return {withSeparator(program), withSeparator(named)};
}

/// The user can work without what other programs need.
void OpenToOtherPrograms(SingleInstance& instance, CZarnmsApp& app, const Folders& folders) try {
    instance.Listen([](const QByteArray& line) { return OutsideRequest::Parse(line).has_value(); },
                    [&instance, &app] {
                        for (const QByteArray& line : instance.TakeLines())
                            static_cast<void>(app.PostRequest(line));
                    });
    app.TakeRequestsFrom([&instance] { return instance.StopTaking(); }, [&instance] { instance.StartTaking(); });
    PublishFolders(folders.program, folders.work);
} catch (const Error& error) {
    PrintToStandardError(error.what());
}

/// A start by hand is told in a box, which the user who gave the file sees; one of another program, with the flag of
/// unattended requests, on standard error, where no box holds up its caller.
void TellOfSecondStart(const CommandLine& commandLine, const QString& text) {
    if (commandLine.flags & requestFlag::automation)
        PrintToStandardError("zarnms: " + text);
    else
        ShowError(text);
}

/// The exit status of a second start.
int TellOfHandOver(SingleInstance& instance, SingleInstance::Outcome outcome, const CommandLine& commandLine,
                   const QString& workFolder) {
    using enum SingleInstance::Outcome;
    const auto holder = instance.Holder();
    const QString program =
        Sprintf("the program that works in %s%s", workFolder, holder ? " (" + *holder + ")" : QString());
    switch (outcome) {
        case First:
        case HandedOver: return 0;
        case LeftWithEarlierVersion:
            // Not a failure: that program carries the request out, as its own second starts expect.
            PrintToStandardError(
                Sprintf("zarnms: %s is of an earlier version, which answers only when it is not busy, "
                        "and is busy: it carries out the request when it is done.",
                        program));
            return 0;
        case Refused: TellOfSecondStart(commandLine, program + " did not understand the request."); break;
        case NotTaking:
            TellOfSecondStart(commandLine, program +
                                               " answers, but takes no requests, and may hang: the request is not "
                                               "carried out. Start again once that program responds, or end it.");
            break;
        case NotReady:
            // It answers each connection by closing it: told as one that does not answer, it would seem to hang
            // while it waits for its user, whom a box of its start asks.
            TellOfSecondStart(commandLine,
                              program +
                                  " is still starting, or closing, and takes no requests meanwhile: it may wait "
                                  "for an answer in a window of its own, or serve as many other programs as it can. "
                                  "The request is not carried out; answer that window, or let that program end, and "
                                  "start again.");
            break;
        case Unreachable: TellOfSecondStart(commandLine, program + " does not answer."); break;
    }
    return exitFailure;
}

/// A file named on the command line as to a program that opens it would otherwise be left out without a word, and a
/// caller that asked for a mass estimate would wait for its result files in vain.
void TellOfIgnoredArguments(const CommandLine& commandLine) {
    for (const QString& argument : commandLine.withoutMass)
        PrintToStandardError(
            Sprintf("zarnms: \"%s\" names no nominal mass, a whole number above 0: no estimate is "
                    "made, and MWReady.txt is not written.",
                    argument));
    for (const QString& argument : commandLine.ignored)
        PrintToStandardError(
            Sprintf("zarnms: \"%s\" is no switch of the program and is left out. The switches are "
                    "/INSTRUMENT, /PAR=flags, /MW=mass and /MOL=structure file; File > Open imports "
                    "a file of spectra.",
                    argument));
}

int Run(MessageBoxes& messages) {
    const CommandLine commandLine = ParseSwitches(QApplication::arguments().mid(1));
    TellOfIgnoredArguments(commandLine);
    QString whyNoWorkFolder;
    const Folders folders = FindFolders(whyNoWorkFolder);
    if (!IsWritableFolder(ToPath(folders.work))) {
        // A file in the folder's place, or a folder that could not be made, is no read-only folder to make writable.
        ShowMessageText(Message::WorkFolderReadOnly,
                        WithReason(MessageText(Message::WorkFolderReadOnly, folders.work), whyNoWorkFolder));
        return exitFailure;
    }

    SingleInstance instance(ToPath(folders.work));
    const SingleInstance::Outcome outcome = instance.ClaimOrHandOver(commandLine.HandOverLines());
    if (outcome != SingleInstance::Outcome::First)
        return TellOfHandOver(instance, outcome, commandLine, folders.work);
    if (!(commandLine.flags & (requestFlag::instrument | requestFlag::automation)))
        CreateSplash();
    CZarnmsApp app(folders);
    CatchTerminationSignals(*app.MainWindow(), [&app] { app.CloseWhenIdle(); });
    // After a fatal error the program ends as a close by the user does, which saves the work, once the user has
    // finished what is open: the boxes that follow are read, and an open editor is stored or discarded.
    messages.EndBy([&app] { app.CloseOnceIdle(); });
    const auto endedByQuit = qScopeGuard([&messages] { messages.EndBy({}); });
    QObject::connect(&app.Frame(), &CMainFrame::Closing, [] { QApplication::exit(); });
    OpenToOtherPrograms(instance, app, folders);
    // A start that gives way to a request to end, as by a signal, ends as a close does.
    if (!app.InitInstance(commandLine))
        return IsTerminationRequested() ? 0 : exitFailure;
    // A second start meanwhile waits, and takes the folder itself when this one could not start.
    instance.StartTaking();
    const int status = QApplication::exec();
    // An end without the close of the main window, asked for by a message box say, still carries out the lines that
    // other programs were told are taken.
    app.CarryOutTakenRequests();
    QuitInterpreter();
    return status == 0 && app.FailedToSave() ? exitFailure : status;
}

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    using namespace zarnms;
    TakeFileSizeLimitAsFullDisk();
    ChoosePlatform();
    const Application application(argc, argv);
    // Only now: a display that is named but cannot be reached ends Qt's start with its own message and an abort,
    // which is no crash of the program to leave a backtrace of.
    InstallCrashDumpFilter(ShowCrash);
    QApplication::setApplicationVersion(ZARNMS_VERSION);
    QApplication::setDesktopFileName("zarnms");
    QApplication::setQuitOnLastWindowClosed(false);
    MakeHintsLegible();

    const bool hasDisplay = QApplication::platformName() != "offscreen";
    MessageBoxes messages(hasDisplay);
    crashesShown = hasDisplay;
    int status = exitFailure;
    try {
        status = Run(messages);
    } catch (const std::exception& exception) {
        ShowError(exception.what());
    }
    CloseSplash();
    return messages.ExitCode().value_or(status);
}
