/*
 * Shows how far a long operation has come, and repaints the status text while one runs. `Open`
 * hands out a `ShownProgress`, whose setters store a value and then call `Refresh`. That opens the
 * window once the delay has passed, displays the state and lets events through, so the operation
 * has to keep calling for the window to paint and for Cancel to be heard. Destroying the object
 * removes the window.
 */
#include "shell/feedback/progress_windows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProgressBar>

#include <array>

#include "platform/process_signals.h"
#include "shell/dialogs/elided_label.h"
#include "shell/dialogs/layout.h"
#include "shell/feedback/about.h"
#include "shell/feedback/cancelable_window.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

// Also limits the repaints of the status text. A loop of thousands of steps refreshes at most 20
// times a second.
constexpr std::chrono::milliseconds refreshInterval(50);

/// While it lives timers wait, so that none can start work in the middle of an operation.
class TimerHold final : public QObject {
public:
    TimerHold() { qApp->installEventFilter(this); }

private:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

// Kept apart from the window, so that what is reported before the window opens appears in it.
struct ProgressState {
    QString title;
    int low = 0;
    int high = 0;
    int position = 0;
    std::array<QString, Progress::lineCount> lines;
};

class ProgressWindow final : public CancelableWindow {
public:
    ProgressWindow(QWidget* parent, const ProgressState& state) : CancelableWindow(parent, state.title) {
        setObjectName("progress");
        bar->setRange(state.low, state.high);
        setLayout(Column({lines[0], lines[1], lines[2], details, bar, Row({Stretch(), CancelButton()})}));
        for (ElidedLabel* line : lines)
            line->hide();
    }

    void Display(const ProgressState& state) {
        // A line that has never held a text takes no room, so that an operation that writes only the third line is
        // not shown below two empty ones; once shown it stays, so that the window does not jump as texts come and go.
        for (std::size_t line = 0; line < lines.size(); ++line) {
            lines[line]->SetFullText(state.lines[line]);
            if (!state.lines[line].isEmpty())
                lines[line]->show();
        }
        details->setText(state.lines.back());
        details->setHidden(state.lines.back().isEmpty());
        bar->setValue(state.position);
    }

private:
    // Three labels, for the lines before the last; a larger `lineCount` would leave null pointers
    // here unless labels were added, and the layout names each one too.
    std::array<ElidedLabel*, Progress::lineCount - 1> lines{new ElidedLabel, new ElidedLabel, new ElidedLabel};
    /// The last line, which may hold several.
    QLabel* details = Note({});
    QProgressBar* bar = new QProgressBar;
};

class ShownProgress final : public Progress {
public:
    // The first deadline is `delay`, so an operation that ends sooner opens no window; later
    // deadlines use `refreshInterval`.
    ShownProgress(SharedState& workbench, ProgressState state, std::chrono::milliseconds delay)
        : workbench(workbench), busy(workbench), state(std::move(state)), nextRefresh(delay) {}
    ~ShownProgress() override { delete window; }

    void SetString(ProgressLine line, const QString& text) override {
        state.lines.at(static_cast<std::size_t>(line)) = text;
        Refresh();
    }

    void SetPos(int position) override {
        state.position = position;
        Refresh();
    }

    void StepIt() override { SetPos(state.position + 1); }

    bool IsCanceled() override {
        // Comes first, so that a waiting click on Cancel counts in this answer if a refresh is
        // due.
        Refresh();
        return (window && window->IsCanceled()) || IsTerminationRequested();
    }

private:
    void Refresh() {
        if (workbench.IsAutomated() || !nextRefresh.hasExpired())
            return;
        const bool opening = !window;
        if (opening) {
            CloseSplash();
            QWidget* dialog = QApplication::activeModalWidget();
            window = new ProgressWindow(dialog ? dialog : workbench.MainWindow(), state);
        }
        window->Display(state);
        // Placed once its texts have given it its size.
        if (opening)
            window->PlaceOverParent();
        window->show();

        const TimerHold hold;
        QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        // Counted from the end of the painting, so that slow painting cannot use up the
        // operation's time between two refreshes.
        nextRefresh.setRemainingTime(refreshInterval);
    }

    SharedState& workbench;
    SharedState::Busy busy;
    ProgressState state;
    QDeadlineTimer nextRefresh;
    // Null until the first refresh that is due, and again if the parent is destroyed and takes the
    // window along.
    QPointer<ProgressWindow> window;
};

}  // namespace

ProgressWindows::ProgressWindows(SharedState& workbench, StatusPane statusPane, std::chrono::milliseconds delay)
    : workbench(workbench), statusPane(std::move(statusPane)), delay(delay) {
    sinceRepaint.start();
}

// The position starts at `low`: with a range of 5 to 10, the first `StepIt` gives 6.
std::unique_ptr<Progress> ProgressWindows::Open(const QString& title, int low, int high) {
    return std::make_unique<ShownProgress>(workbench, ProgressState{title, low, high, low, {}}, delay);
}

void ProgressWindows::ShowStatus(const QString& text) {
    statusPane(text);
    if (!text.isEmpty())
        Repaint();
}

void ProgressWindows::Repaint() {
    if (workbench.IsAutomated() || !sinceRepaint.hasExpired(refreshInterval.count()))
        return;
    // Delivers only the pending update requests, so no input or timer is handled in the middle of
    // the operation.
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    sinceRepaint.restart();
}

}  // namespace zarnms
