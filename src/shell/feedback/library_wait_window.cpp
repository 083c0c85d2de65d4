#include "shell/feedback/library_wait_window.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "platform/process_signals.h"
#include "platform/strings.h"
#include "shell/dialogs/layout.h"
#include "shell/feedback/cancelable_window.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

/// Holds back, while it lives, the timers and the painting of every window but one, which the events let through
/// would otherwise bring.
class OnlyWindowPainted final : public QObject {
public:
    explicit OnlyWindowPainted(QWidget& window) : window(&window) { qApp->installEventFilter(this); }

    /// Whether a window was kept from painting, and is to be painted later.
    bool HeldBack() const { return heldBack; }

private:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Timer: return true;
            case QEvent::Paint:
            case QEvent::UpdateRequest:
            case QEvent::UpdateLater:
            case QEvent::Expose:
                if (IsOfWindow(receiver))
                    return false;
                heldBack = true;
                return true;
            default: return false;
        }
    }

    bool IsOfWindow(const QObject* receiver) const {
        if (!window)
            return false;
        if (const auto* widget = qobject_cast<const QWidget*>(receiver))
            return widget->window() == window;
        return receiver == window->windowHandle();
    }

    /// Its parent may be closed meanwhile, and take it along.
    QPointer<QWidget> window;
    bool heldBack = false;
};

}  // namespace

class LibraryWaitWindows::Window final : public CancelableWindow {
public:
    Window(QWidget* parent, const std::filesystem::path& file) : CancelableWindow(parent, "Waiting for a Library") {
        using std::chrono::seconds;
        setObjectName("library wait");
        const QString library = FromPath(file.parent_path().filename());
        auto* text =
            new QLabel(Sprintf("Another program is changing the library %s.\nThis change goes on as soon "
                               "as that program has finished, and is given up after %d seconds.",
                               library, std::chrono::duration_cast<seconds>(engine::longestLibraryWait).count()));
        text->setTextFormat(Qt::PlainText);
        bar->setRange(0, static_cast<int>(engine::longestLibraryWait.count()));
        bar->setTextVisible(false);
        setLayout(Column({text, bar, Row({Stretch(), CancelButton()})}));
    }

    /// A bar given a value beyond its range would keep the one before.
    void Display(std::chrono::milliseconds waited) {
        bar->setValue(static_cast<int>(std::min(waited, engine::longestLibraryWait).count()));
    }

private:
    QProgressBar* bar = new QProgressBar;
};

LibraryWaitWindows::LibraryWaitWindows(SharedState& workbench, std::chrono::milliseconds delay)
    : workbench(workbench), delay(delay) {
    engine::ObserveLibraryWaits(this);
}

LibraryWaitWindows::~LibraryWaitWindows() {
    engine::ObserveLibraryWaits(nullptr);
    delete window;
}

bool LibraryWaitWindows::Waiting(const std::filesystem::path& file, std::chrono::milliseconds waited) {
    if (QThread::currentThread() != qApp->thread())
        return true;
    if (IsTerminationRequested())
        return false;
    if (workbench.IsAutomated())
        return true;
    if (!cursor)
        cursor.emplace();
    if (waited < delay)
        return true;
    if (!window) {
        QWidget* dialog = QApplication::activeModalWidget();
        window = new Window(dialog ? dialog : workbench.MainWindow(), file);
        window->PlaceOverParent();
        window->show();
    }
    // The user waits for the library for as long as the outermost wait lasts, which a wait within it goes on with.
    const std::chrono::milliseconds shown = passingEvents > 0 ? shownWhilePassing + waited : waited;
    window->Display(shown);
    {
        const OnlyWindowPainted hold(*window);
        const std::chrono::milliseconds outer = std::exchange(shownWhilePassing, shown);
        ++passingEvents;
        QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        --passingEvents;
        shownWhilePassing = outer;
        if (hold.HeldBack())
            heldBack = true;
    }
    // A window that went with its parent is shown again at the next call.
    return !(window && window->IsCanceled());
}

void LibraryWaitWindows::Ended() {
    // A statement that ran among the events let through has ended its own wait, within the one that shows the window.
    if (QThread::currentThread() != qApp->thread() || passingEvents > 0)
        return;
    delete window;
    cursor.reset();
    // What was not painted during the wait is painted now.
    if (std::exchange(heldBack, false)) {
        for (QWidget* topLevel : QApplication::topLevelWidgets())
            topLevel->update();
    }
}

}  // namespace zarnms
