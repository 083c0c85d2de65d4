#include "app/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>

#include "app/menus.h"
#include "app/mode_choice.h"
#include "common/engine_client/search_engine.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/dialogs/elided_label.h"
#include "shell/feedback/about.h"
#include "shell/icons.h"
#include "shell/shared_state.h"
#include "shell/structure_exchange.h"
#include "shell/window_routes.h"
#include "shell/windows/document.h"
#include "shell/windows/tool_bar.h"
#include "shell/windows/work_sheet.h"

namespace zarnms {
namespace {

constexpr const char* barSection = "BAR";
constexpr const char* barStateKey = "State";
constexpr int statusPaneMargin = 6;
// What the message pane keeps room for however narrow the window: a progress text of the start. It would otherwise
// give all of its room to the panes after it.
constexpr const char* messagePaneSize = "Updating structures indexes";
// The texts that the panes after the message are sized for. A pane stays in place, empty, while it has nothing to
// show, and only a longer text widens it.
constexpr std::array statusPaneSizes{"Type of Search:Neutral Loss", "Displayed:Neutral Loss", "Rev ", "9999",
                                     "Penalize"};

QList<QRect> AvailableScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    return areas;
}

bool OffersAny(const CommandTable& table, const Menu& items) {
    return std::ranges::any_of(items, [&table](const MenuItem& item) {
        return item.command ? table.IsOffered(*item.command) : OffersAny(table, item.items);
    });
}

}  // namespace

CMainFrame::CMainFrame(SharedState& workbench)
    : workbench(workbench), tabs(new QTabWidget), messagePane(new ElidedLabel) {
    setWindowIcon(Icon("zarnms"));
    resize(FirstSize());

    tabs->setDocumentMode(true);
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    // A dragged spectrum reaches another window by resting on its tab.
    tabs->tabBar()->setAcceptDrops(true);
    tabs->tabBar()->setChangeCurrentOnDrag(true);
    setCentralWidget(tabs);
    connect(tabs, &QTabWidget::currentChanged, this, &CMainFrame::OnSheetChanged);

    CreateMenus();
    auto* tools = new CZarnmsToolBar("Main Toolbar");
    workbench.Table().Populate(*tools, MainToolBar());
    addToolBar(tools);
    workbench.Table().InstallShortcuts(*this);

    messagePane->setIndent(statusPaneMargin);
    messagePane->setMinimumWidth(messagePane->fontMetrics().horizontalAdvance(messagePaneSize) + 2 * statusPaneMargin);
    statusBar()->addWidget(messagePane, 1);
    for (const char* size : statusPaneSizes) {
        QLabel* pane = statusPanes.emplace_back(new QLabel);
        pane->setTextFormat(Qt::PlainText);
        pane->setContentsMargins(statusPaneMargin, 0, statusPaneMargin, 0);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(size) + 2 * statusPaneMargin);
        statusBar()->addPermanentWidget(pane);
    }
    // The status bar lays its panes out without bounding its own size, so the window would shrink below them and
    // lay the texts of the panes over one another. Its layout is made anew as its size grip comes and goes, and as a
    // pane takes a longer text.
    statusBar()->installEventFilter(this);
    BoundStatusBar();
    SetStatusText({});
    connect(&workbench.Table(), &CommandTable::Updated, this, &CMainFrame::UpdateStatusPanes);

    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (active)
            active->Frame().OnActivate(state == Qt::ApplicationActive);
    });
}

void CMainFrame::CreateMenus() {
    for (const MenuItem& item : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(item.text);
        connect(menu, &QMenu::aboutToShow, this, [this, menu, &item] { FillMenu(*menu, item.items); });
        menus.emplace_back(menu, &item.items);
    }
}

void CMainFrame::FillMenu(QMenu& menu, const Menu& items) {
    menu.clear();
    qDeleteAll(menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));

    Menu shown = items;
    InsertAfter(shown, cmd::defaultStructureEditor, CustomEditorItems(workbench.Engine().WorkFolder()));
    workbench.Table().Update();
    workbench.Table().Populate(menu, shown);
    if (items.front().command == cmd::defaultLayout)
        AddWindowList(menu);
    emit MenuFilled(menu);
}

void CMainFrame::AddWindowList(QMenu& menu) {
    menu.addSeparator();
    int number = 0;
    for (CZarnmsDocument* document : sheets) {
        QAction* action = menu.addAction(QString("&%1 %2").arg(++number).arg(document->Frame().SheetTitle()));
        action->setCheckable(true);
        action->setChecked(document == active);
        connect(action, &QAction::triggered, this, [this, document] { Activate(*document); });
    }
}

void CMainFrame::AddSheet(CZarnmsDocument& document) {
    CZarnWorkSheet& sheet = document.Frame();
    sheets.push_back(&document);
    connect(&sheet, &QWidget::windowTitleChanged, this, &CMainFrame::UpdateTitle);
    tabs->addTab(&sheet, sheet.SheetTitle());
}

void CMainFrame::ReleaseSheets() {
    tabs->disconnect(this);
    active = nullptr;
    sheets.clear();
}

void CMainFrame::Activate(CZarnmsDocument& document) {
    tabs->setCurrentWidget(&document.Frame());
}

void CMainFrame::OnSheetChanged(int index) {
    if (active)
        active->Frame().OnActivate(false);
    active = sheets.at(index);
    QWidget* view = active->ActiveView();
    (view ? view : &active->Frame())->setFocus();
    active->Frame().OnActivate(true);
    // A tool's hint belongs to the window left: the mouse that rested on the tool while a key showed another window
    // never leaves it, so nothing else takes the hint away.
    statusBar()->clearMessage();
    // The panes belong to the window shown, also when the command that showed it goes on to open a dialog, behind
    // which the commands are not asked anew.
    UpdateStatusPanes();

    UpdateTitleAndMenus();
    workbench.Routes().UpdateStructureWindow();
}

void CMainFrame::UpdateTitleAndMenus() {
    UpdateTitle();
    for (const auto& [menu, items] : menus) {
        const bool listsWindows = items->front().command == cmd::defaultLayout;
        menu->menuAction()->setVisible(listsWindows || OffersAny(workbench.Table(), *items));
    }
    workbench.Table().ScheduleUpdate();
}

void CMainFrame::UpdateTitle() {
    const QString shown = active ? active->Frame().windowTitle() : QString();
    setWindowTitle(programTitle + ModeSuffix(workbench.Options().mode) + (shown.isEmpty() ? "" : " - [" + shown + "]"));
}

void CMainFrame::SetStatusText(const QString& text) {
    statusBar()->clearMessage();
    messagePane->SetFullText(text);
}

void CMainFrame::UpdateStatusPanes() {
    QStringList texts = active ? active->StatusPanes() : QStringList();
    texts.resize(static_cast<qsizetype>(statusPanes.size()));
    for (QLabel* pane : statusPanes)
        pane->setText(texts.takeFirst());
}

void CMainFrame::StoreArrangement() {
    using enum WindowPlacement::Show;
    const QRect normal = normalGeometry();
    workbench.Options().placement = {.valid = true,
                                     .show = windowState() & Qt::WindowMaximized ? Maximized : Normal,
                                     .normalRect = normal.isValid() ? normal : geometry()};
    workbench.Options().activeFrame = std::max(tabs->currentIndex(), 0);
    workbench.UserProfile().SetString(barSection, barStateKey, saveState().toBase64());
}

void CMainFrame::RestoreArrangement() {
    ApplyPlacement(workbench.Options().placement);
    restoreState(QByteArray::fromBase64(workbench.UserProfile().GetString(barSection, barStateKey).toLatin1()));
    const int sheet = workbench.Options().activeFrame;
    tabs->setCurrentIndex(sheet >= 0 && sheet < tabs->count() ? sheet : 0);
}

QSize CMainFrame::FirstSize() const {
    constexpr double firstShareOfScreen = 0.9;
    return screen()->availableSize() * firstShareOfScreen;
}

void CMainFrame::ApplyPlacement(const WindowPlacement& placement) {
    const bool maximized = !placement.valid || placement.show == WindowPlacement::Show::Maximized;
    if (!maximized)
        setWindowState(Qt::WindowNoState);
    // The window cannot be made smaller than its bars need, so a smaller size comes from a damaged profile, or from
    // a version whose bars needed less. It would open the window at its least size, which no user chose; it opens at
    // the size of a first start instead, where it was.
    QRect normal = placement.normalRect;
    const QSize least = layout()->totalMinimumSize();
    if (normal.width() < least.width() || normal.height() < least.height())
        normal.setSize(FirstSize());
    // The placement may come from a larger screen, or from one that has gone.
    if (placement.valid && !isMaximized())
        setGeometry(FitOnScreens(normal, AvailableScreenAreas(), FrameMargins()));
    if (maximized)
        setWindowState(Qt::WindowMaximized);
}

QMargins CMainFrame::FrameMargins() const {
    const QRect frame = frameGeometry();
    const QRect inside = geometry();
    if (frame != inside)
        return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                frame.bottom() - inside.bottom()};
    // Until it is shown the window has no frame, and the title bar is the part that must stay in reach.
    return {0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0};
}

void CMainFrame::BringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CMainFrame::BoundStatusBar() {
    // Never less than it was, so that the least size stays the same as the size grip comes and goes, and a size that
    // the user chose is not taken for a damaged one at the next start.
    QStatusBar* bar = statusBar();
    const int least = bar->layout() ? bar->layout()->minimumSize().width() : bar->minimumSizeHint().width();
    bar->setMinimumWidth(std::max(bar->minimumWidth(), least));
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusBar() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        BoundStatusBar();
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::event(QEvent* event) {
    // Behind a dialog the commands are not asked anew until it closes, and the command that opened it may have
    // changed what the panes tell, such as the search shown.
    if (event->type() == QEvent::WindowBlocked)
        UpdateStatusPanes();
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closingCheck && !closingCheck()) {
        event->ignore();
        return;
    }
    emit Closing();
    event->accept();
}

}  // namespace zarnms
