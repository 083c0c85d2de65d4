#pragma once

#include "search/names/name_views.h"
#include "shell/windows/tabbed_window.h"

namespace zarnms {

/// The tabs "Names" and "Structures". Both scroll through the whole name index, and both keep the selected name in
/// view: scrolling takes the selection along. Either's scroll bar counts names, so one set of movements serves the two.
class CIncrListsTabsWnd final : public CTabbedWnd {
public:
    explicit CIncrListsTabsWnd(CSeekerINCR_Doc& document);

    CIncrementalView& List() const { return *list; }
    CIncrementalStructsView& Grid() const { return *grid; }
    QAbstractScrollArea& ActivePage() const;

    /// Shows the names from `top` on with one selected. The document is not told.
    void SetListPosition(int top, int row);

    /// Takes the press or release of an arrow key, Page Up, Page Down, Home or End.
    void OnKey(const QKeyEvent& event);

protected:
    void OnActivateTab(QWidget* shown, QWidget* left) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Move(int key);
    /// How many names the active page has room for, which the scroll bar's page does not tell when it holds them all.
    int RoomForNames() const;
    /// Selects a row as the user's choice, and scrolls from `top` by as many whole lines as it takes to show it.
    void MoveTo(int top, int row);
    void ShowCurrentRow();
    void OnScrolled();
    void OnSelectionMoved();

    CSeekerINCR_Doc& document;
    CIncrementalView* list;
    CIncrementalStructsView* grid;
    /// A page that has not been laid out yet cannot scroll there.
    int wantedTop = 0;
    bool reporting = true;
    /// Spectra are not read for the names that go by meanwhile.
    bool keyHeld = false;
};

}  // namespace zarnms
