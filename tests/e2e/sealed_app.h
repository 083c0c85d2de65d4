#pragma once

#include <QTextBrowser>

#include <functional>

#include "e2e/running_app.h"

class QAction;
class QMenu;

namespace zarnms::test {

/// The application where any command may be given: it can analyse runs, but finds no browser, printer or other
/// program, and a file without a folder lands in the work folder. Dialogs that nobody expects are cancelled.
class SealedApp : public RunningApp {
protected:
    SealedApp();
    ~SealedApp() override;

    /// Gives every window something to show, where it has nothing.
    void FillWindows();

    /// Analyses the GC-MS run, or the LC-MS/MS run, or the run of that file, in the foreground, and shows its results
    /// in the Chromatogram window, which is left active.
    void AnalyzeRun(bool tandem, const QString& file = {});

    /// The views of the active window that can be seen.
    std::vector<QWidget*> ShownViews() const;

    /// Calls `use` with the view's context menu, if one opens.
    static void WithContextMenu(QWidget& view, const std::function<void(QMenu&)>& use);

    /// The enabled items of a menu and its submenus.
    static QList<QAction*> EnabledItems(QMenu& menu);

    /// Paints what has changed and closes the help window.
    void FinishStep();

    /// Each spectrum of the Spec List can be read, under the name that the list shows.
    void ExpectSpecListReadable();

    /// A button that has lost its window is never deleted.
    static void ExpectNoLostButtons();

    const QString unknownsFile;
    /// A GC-MS run of solvents, and an LC-MS/MS run in which caffeine is fragmented.
    const QString runFile;
    const QString tandemRunFile;

private:
    void LinkCompanionPrograms() const;
    void FillChromatogram();

    QTextBrowser browser;
    const QByteArray formerPath = qgetenv("PATH");
    const std::filesystem::path formerFolder = std::filesystem::current_path();
};

}  // namespace zarnms::test
