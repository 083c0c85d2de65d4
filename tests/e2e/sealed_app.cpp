/*
 * Runs the application cut off from the desktop and walks through its menus. The constructor
 * writes the input files and redirects links, program lookup, printing and the working folder; the
 * destructor puts back the folder, PATH and link handling. GiveEveryMenuItem hands one menu item
 * at a time to the caller, and FillWindows restores the data before each pass, because an item may
 * have emptied a list or switched windows. The remaining checks look for unreadable list entries
 * and stray widgets.
 */
#include "e2e/sealed_app.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <set>

#include "base/files.h"
#include "deconv/ui/results_document.h"
#include "display/compare/compare_document.h"
#include "e2e/solvent_run.h"
#include "e2e/tandem_run.h"
#include "librarian/exchange/import.h"
#include "search/other/other_search_document.h"
#include "shell/commands/chromatogram_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/views/document_view.h"
#include "shell/workbench.h"
#include "support/locations.h"

namespace zarnms::test {
namespace {

constexpr const char* addressSchemes[] = {"http", "https", "file"};

}  // namespace

SealedApp::SealedApp()
    : unknownsFile(FromPath(
          folder.Write("unknowns.msp", std::string(unknownToluene) + '\n' + std::string(unknownTandemCaffeine)))),
      runFile(FromPath(folder.Write("runs/solvents.cdf", SolventRun()))),
      tandemRunFile(FromPath(folder.Write("runs/caffeine.mzML", LcRun(caffeine)))) {
    // Qt now passes links of these schemes to `browser` instead of the desktop. The handlers apply
    // to the whole process, so the destructor has to remove them.
    for (const char* scheme : addressSchemes)
        QDesktopServices::setUrlHandler(scheme, &browser, "setSource");
    // Nothing here creates this folder, so a program started by bare name is not found through
    // PATH.
    qputenv("PATH", (folder / "no programs").c_str());
    qputenv("CUPS_SERVER", "/dev/null");
    fs::current_path(folder.Path());
    LinkCompanionPrograms();
    user.otherwise = [](QDialog& dialog) { dialog.repaint(); };
}

// The working folder is left before the base class destroys `folder`, and the link handlers go
// while `browser` still exists.
SealedApp::~SealedApp() {
    fs::current_path(formerFolder);
    qputenv("PATH", formerPath);
    for (const char* scheme : addressSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void SealedApp::LinkCompanionPrograms() const {
    for (const char* program :
         {"RunKelpa/RunKelpa", "Pelvorn/Pelvorn64", "Pelvorn/hybrun", "RunDravo/RunDravo", "RunDravo/cluster"}) {
        // A symlink needs its parent folder. An existing one is no error, which matters because
        // two of the folders hold two programs each.
        fs::create_directories((folder / program).parent_path());
        fs::create_symlink(ProgramFolder() / program, folder / program);
    }
}

// Refills only what is empty, so it can be called before every step, and ends on the window that
// was active at the start.
void SealedApp::FillWindows() {
    const WindowId active = app->ActiveDocument()->Id();
    const SpectrumLocator toluene = FindSpectrumById(app->Engine().Libraries(), "mainlib", tolueneId).value();
    // Missing hits or a missing history is enough to search again. The cast to a reference throws
    // if the window is not a hit list.
    const auto isEmpty = [this](WindowId window) {
        const auto& document = dynamic_cast<const HitListDocument&>(*app->FindDocument(window));
        return document.Hits().RowCount() == 0 || document.History().Entries().empty();
    };
    // A list of 0, 1 or 2 entries is topped up; one of 3 is left alone.
    if (app->SpecList()->GetCount() <= 2) {
        ASSERT_TRUE(ImportSpectraFile(*app, unknownsFile, {.withoutDialog = true, .automaticSearch = false}));
        app->SpecList().AddToSpecList(std::array{FindSpectrumById(app->Engine().Libraries(), "userlib", 1).value()},
                                      false);
    }
    if (isEmpty(WindowId::LibrarySearch))
        app->SearchSpectra({toluene}, SearchKind::Spectrum);
    if (isEmpty(WindowId::OtherSearch)) {
        user.Expect([](QDialog& dialog) {
            Enter(dialog, "Enter CAS registry number:", "108-88-3");
            dialog.accept();
        });
        Trigger(cmd::searchCas);
    }
    if (app->Document<CCompareDoc>().Spectra().empty())
        app->SendToCompare({toluene}, nullptr);
    FillChromatogram();
    app->Activate(active);
}

void SealedApp::FillChromatogram() {
    // The window is looked up first, so the document is asked for its run only where a
    // chromatogram window exists.
    if (!app->FindDocument(WindowId::Chromatogram) || app->Document<CDravoDoc>().LoadedRun())
        return;
    AnalyzeRun(!OffersEi(app->Options().mode));
    EXPECT_TRUE(app->Document<CDravoDoc>().LoadedRun()) << messages.texts.join('\n').toStdString();
}

// An empty `file` stands for the prepared run of the chosen kind. The dialog handlers hold their
// own copy of the name.
void SealedApp::AnalyzeRun(bool tandem, const QString& file) {
    app->Activate(WindowId::Chromatogram);
    if (!tandem) {
        user.Expect([this, file](QDialog& dialog) {
            Enter(dialog, "Analysis", "Analyze NO RI");
            Enter(dialog, "Input File", file.isEmpty() ? runFile : file);
            // FillChromatogram checks for the loaded run as soon as this function returns, so the
            // analysis must not go on in the background.
            ButtonNamed(dialog, "Run in background").setChecked(false);
            Click(dialog, "OK");
        });
        Trigger(cmd::analyzeEi);
    } else {
        app->Engine().Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::MsMsRun);
        user.Expect([this, file](QDialog& dialog) {
            Enter(dialog, "Input File", file.isEmpty() ? tandemRunFile : file);
            ButtonNamed(dialog, "Run in background").setChecked(false);
            Click(dialog, "OK");
        });
        Trigger(cmd::analyzeTandem);
    }
}

// The pointers stay owned by the frame and are good only until a command rebuilds or deletes its
// widgets.
std::vector<QWidget*> SealedApp::ShownViews() const {
    std::vector<QWidget*> views;
    for (QWidget* widget : app->ActiveDocument()->Frame().findChildren<QWidget*>()) {
        if (widget->isVisible() && (dynamic_cast<DocumentView*>(widget) || qobject_cast<QTreeView*>(widget)))
            views.push_back(widget);
    }
    return views;
}

void SealedApp::WithContextMenu(QWidget& view, const std::function<void(QMenu&)>& use) {
    // Owns the timer call: if no menu opens an event loop, the call is dropped when this object
    // dies, before its reference to `use` dangles.
    QObject whileOpen;
    QTimer::singleShot(0, &whileOpen, [&use] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Closed first, so that a dialog opened by `use` does not have to compete with an open
            // popup.
            menu->close();
            use(*menu);
        }
    });
    // A scroll area handles context menu events that arrive at its viewport, so the event is sent
    // there.
    auto* scrolling = qobject_cast<QAbstractScrollArea*>(&view);
    QContextMenuEvent event(QContextMenuEvent::Mouse, {}, view.mapToGlobal(QPoint()));
    QApplication::sendEvent(scrolling ? scrolling->viewport() : &view, &event);
}

// Each pass gives at most one item and then starts again from filled windows and a fresh list of
// views, since the item may have changed either. The walk of a window ends with the first pass
// that finds nothing new. `done` belongs to one window, so the same item is given again in the
// next.
void SealedApp::GiveEveryMenuItem(const std::function<void(CZarnmsDocument&, QAction&, const QString&)>& give,
                                  const MenuWalkSights& sights) {
    for (const auto& document : app->Windows().Documents()) {
        CZarnmsDocument& window = *document;
        std::set<QString> done;
        // Gives the first item that was not given before, from a menu called `name`. False when there is none.
        const auto giveNext = [&](QMenu& menu, const QString& name) {
            sights.menu(window, menu, name);
            for (QAction* action : EnabledItems(menu)) {
                const QString item = name + '/' + action->text();
                // The key is the menu name and the item text, without any submenu name, so equal
                // texts within one menu count once. It is stored before the item runs, and exit is
                // skipped because it would end the walk.
                if (item.contains("E&xit") || !done.insert(item).second)
                    continue;
                give(window, *action, item);
                return true;
            }
            return false;
        };
        for (bool more = true; more;) {
            more = false;
            FillWindows();
            app->Activate(window.Id());
            app->Table().Update();
            sights.window(window);
            for (QWidget* view : ShownViews()) {
                // Selects a row where none is selected, so that items that depend on a selection
                // can be enabled.
                if (auto* list = qobject_cast<QAbstractItemView*>(view);
                    list && !list->selectionModel()->hasSelection())
                    QTest::keyClick(list, Qt::Key_Down);
                window.SetActiveView(view);
                app->Table().Update();
                sights.view(window, *view);
                // The callback runs before WithContextMenu returns; if no menu appears, `more`
                // stays false and the next view is tried.
                WithContextMenu(*view, [&](QMenu& menu) { more = giveNext(menu, view->metaObject()->className()); });
                if (more)
                    break;
            }
            sights.menuBar();
            for (const QAction* title : app->Frame().menuBar()->actions()) {
                if (more)
                    break;
                // The menu is never really opened, so the signal is sent by hand for code that
                // fills or updates it on showing.
                emit title->menu()->aboutToShow();
                more = title->isVisible() && giveNext(*title->menu(), title->text());
            }
        }
    }
}

// Submenus are flattened into their items and not listed themselves; a hidden or disabled submenu
// drops everything below it.
QList<QAction*> SealedApp::EnabledItems(QMenu& menu) {
    QList<QAction*> items;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        items += action->menu() ? EnabledItems(*action->menu()) : QList{action};
    }
    return items;
}

void SealedApp::FinishStep() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->findChild<QTextBrowser*>() && window != &app->Frame())
            window->close();
    }
    QApplication::processEvents();
    // processEvents leaves objects marked by deleteLater alone, so their deletion is forced here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stops at the first entry that cannot be read, but reports each wrong name and goes on.
void SealedApp::ExpectSpecListReadable() {
    for (int row = 0; row < app->SpecList()->GetCount(); ++row) {
        const auto& entry = app->SpecList()->GetAt(row);
        const auto spectrum = ReadSpectrum(app->Engine(), entry.locator, {.molecule = false});
        ASSERT_TRUE(spectrum) << entry.name.toStdString();
        EXPECT_EQ((*spectrum)->name, entry.name);
    }
}

// A button created without a parent becomes a window of its own, so it shows up among the
// top-level widgets.
void SealedApp::ExpectNoLostButtons() {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            ADD_FAILURE() << "a lost button: " << button->text().toStdString();
    }
}

}  // namespace zarnms::test
