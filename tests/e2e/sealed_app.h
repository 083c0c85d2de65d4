#pragma once

#include <QTextBrowser>

#include <functional>

#include "e2e/running_app.h"

class QAction;
class QMenu;

namespace zarnms {
class CZarnmsDocument;
}

namespace zarnms::test {

/// What a walk of the menus looks at on its way, before it gives an item: each window as it is activated, each
/// view as it is made active, the menu bar after the views, and each menu by the name of its view or title.
struct MenuWalkSights {
    std::function<void(CZarnmsDocument&)> window = [](CZarnmsDocument&) {};
    std::function<void(CZarnmsDocument&, QWidget&)> view = [](CZarnmsDocument&, QWidget&) {};
    std::function<void()> menuBar = [] {};
    std::function<void(CZarnmsDocument&, QMenu&, const QString&)> menu = [](CZarnmsDocument&, QMenu&, const QString&) {
    };
};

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

    /// Gives every enabled item of each window's context menus and menu bar once (Exit never) to `give`, with the
    /// window and the item's name (its menu's, a slash and its text), one at a time: the windows are filled and the
    /// window is activated anew before each, as an item may have changed what they show.
    void GiveEveryMenuItem(const std::function<void(CZarnmsDocument&, QAction&, const QString&)>& give,
                           const MenuWalkSights& sights = {});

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
