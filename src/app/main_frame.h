#pragma once

#include <QMainWindow>

#include <functional>
#include <utility>
#include <vector>

#include "common/view/window_placement.h"
#include "shell/commands/menu.h"

class QLabel;
class QTabWidget;

namespace zarnms {

class CZarnmsDocument;
class ElidedLabel;
class SharedState;

/// The one main window: menus, tool bar and status bar around the documents' frames, which are its tabs.
class CMainFrame final : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(SharedState& workbench);

    void AddSheet(CZarnmsDocument& document);

    /// The documents are about to go, and their frames with them.
    void ReleaseSheets();

    CZarnmsDocument* ActiveDocument() const { return active; }
    void Activate(CZarnmsDocument& document);

    /// Shows the title and the menus of the program mode and the active window.
    void UpdateTitleAndMenus();

    void SetStatusText(const QString& text);

    /// The placement, the bars and the active window, to and from the program options and the profile.
    void StoreArrangement();
    void RestoreArrangement();

    /// Shows the window, also when it is minimised, and asks for the focus.
    void BringToFront();

    /// Asked when the window is about to close, which it does only on true.
    void SetClosingCheck(std::function<bool()> check) { closingCheck = std::move(check); }

signals:
    /// A menu of the bar has been filled with the commands on offer, and is about to be shown.
    void MenuFilled(QMenu& menu);

    /// The window closes, and the program ends.
    void Closing();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void FillMenu(QMenu& menu, const Menu& items);
    void AddWindowList(QMenu& menu);
    void OnSheetChanged(int index);
    void UpdateTitle();
    void UpdateStatusPanes();
    void ApplyPlacement(const WindowPlacement& placement);
    QSize FirstSize() const;
    void BoundStatusBar();
    QMargins FrameMargins() const;

    SharedState& workbench;
    QTabWidget* tabs;
    ElidedLabel* messagePane;
    std::vector<QLabel*> statusPanes;
    std::vector<std::pair<QMenu*, const Menu*>> menus;
    std::vector<CZarnmsDocument*> sheets;
    std::function<bool()> closingCheck;
    CZarnmsDocument* active = nullptr;
};

}  // namespace zarnms
