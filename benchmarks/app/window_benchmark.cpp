// usage: window_benchmark [FOLDER]
// Shows how quickly the program answers the user. FOLDER holds "mainlib"; without it the starter libraries are used.
// Windows are painted in full, but off the screen unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include "app/application.h"
#include "app/main_frame.h"
#include "base/files.h"
#include "librarian/exchange/import.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "platform/single_instance.h"
#include "platform/strings.h"
#include "search/hits/hit_list_pane.h"
#include "search/library/library_search_document.h"
#include "shell/commands/search_command_ids.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace {

using namespace zarnms;
using namespace std::chrono_literals;

// Times three waits of a user: the start of the process, a click on a hit and scrolling a long
// list. main settles libraryFolder before the benchmarks run, since each WorkFolder writes it into
// its own INI file when built. A Session then starts the application on that folder, imports
// spectra and searches. The click and scroll benchmarks drive this window in their own process and
// handle its events inside the timed loop, whereas the start benchmark launches the separate
// program and talks to it through a local socket.
fs::path libraryFolder = test::ProgramFolder() / "starter/libraries";

struct WorkFolder : test::TempFolder {
    WorkFolder() { Write("zarnms.INI", "[MAIN]\nLibrary Directory=" + libraryFolder.string() + "\n"); }
};

/// The application, with a starter unknown searched.
struct Session {
    explicit Session(const WorkFolder& work) : app({FromPath(test::ProgramFolder() / ""), FromPath(work / "")}) {
        if (!app.InitInstance({}))
            throw std::runtime_error("the program did not start");
        app.Frame().showNormal();
        app.Frame().resize(1920, 1050);
        Import(test::ProgramFolder() / "starter/unknowns/ei-unknowns.msp");
        app.Table().Trigger(cmd::librarySearch);
        QApplication::processEvents();
    }

    void Import(const fs::path& file) {
        if (!ImportSpectraFile(app, FromPath(file), {.withoutDialog = true}))
            throw std::runtime_error("the spectra were not imported");
    }
    CSeekerUU_Frame& Window() const { return app.Document<CSeekerUU_Doc>().Frame(); }

    CZarnmsApp app;
};

void Wait(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

/// From starting the process to its first answer, which comes once the window is up and the session restored.
void StartUp(benchmark::State& state) {
    const WorkFolder work;
    Session(work).app.Frame().close();
    qputenv("ZARNMS_WORKING_DIR", work.Path().c_str());
    qputenv("XDG_CONFIG_HOME", work.Path().c_str());
    while (state.KeepRunning()) {
        QProcess program;
        program.start(FromPath(test::ProgramFolder() / "zarnms"), {});
        QLocalSocket socket;
        // waitForFinished(2) is both the check for an early exit and the pause between attempts:
        // it returns false after 2 ms while the program still runs, and the connection is then
        // tried again.
        do {
            if (!program.waitForStarted() || program.waitForFinished(2))
                return state.SkipWithError("the program did not start");
            socket.connectToServer(FromPath(work / SingleInstance::socketName));
        } while (!socket.waitForConnected());
        socket.write("FLAGS 0\n");
        socket.waitForReadyRead();

        // Shutdown is left out of the time but waited for, so that the next start does not meet
        // the old process.
        state.PauseTiming();
        program.terminate();
        program.waitForFinished();
        state.ResumeTiming();
    }
}

void ClickOnHit(benchmark::State& state) {
    constexpr int rowsInView = 8;
    const WorkFolder work;
    const Session session(work);
    CRowListView& hits = session.Window().HitListPane().Names();
    // Clicks start at row 1 and go on to row 7, then to row 0, as 8 % 8 is 0. Neighbouring clicks
    // thus hit different rows and change the selection.
    for (int click = 1; state.KeepRunning(); ++click) {
        const QPoint place = hits.visualRect(hits.model()->index(click % rowsInView, 1)).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, place, hits.viewport()->mapToGlobal(place), Qt::LeftButton, {}, {});
            QApplication::sendEvent(hits.viewport(), &event);
        }
        QApplication::processEvents();
        if (hits.CurrentRow() != click % rowsInView)
            return state.SkipWithError("the click missed");
    }
}

void ScrollLongSpecList(benchmark::State& state) {
    constexpr int rows = 100'000;
    constexpr int stride = 997;
    const WorkFolder work;
    std::string text;
    // The lower peak runs from 40 (row 0) to 239 (row 199) and starts again at 40 (row 200),
    // staying below the fixed peak at 300.
    for (int row = 0; row < rows; ++row)
        text += fmt::format("Name: Scan {}\nNum Peaks: 2\n{} 999; 300 50\n\n", row, 40 + row % 200);
    Session session(work);
    session.Import(work.Write("long.msp", text));

    QScrollBar& bar = *session.Window().SpecListPane().Names().verticalScrollBar();
    QApplication::processEvents();
    while (state.KeepRunning()) {
        // Wraps round at the end: with a maximum of 99,960, a value of 99,700 goes to 100,697 and
        // so to 737. The maximum must not be zero, which the long list ensures.
        bar.setValue((bar.value() + stride) % bar.maximum());
        QApplication::processEvents();
    }

    // Gives work left over from scrolling two seconds to finish before CPU time is sampled.
    Wait(2s);
    const std::clock_t before = std::clock();
    Wait(3s);
    state.counters["rows"] = session.app.SpecList()->GetCount();
    state.counters["CPU ms in 3 s idle"] = 1000.0 * static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
}

// Real time is needed here because the work is done in another process, whose CPU time this one's
// does not include.
BENCHMARK(StartUp)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClickOnHit)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScrollLongSpecList)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is constructed, which chooses the platform then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    const QApplication application(argc, argv);
    if (argc > 1)
        libraryFolder = fs::absolute(argv[1]);
    benchmark::RunSpecifiedBenchmarks();
}
