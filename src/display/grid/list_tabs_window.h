#pragma once

#include "common/view/list_view_props.h"
#include "display/grid/struct_list_view.h"
#include "shell/views/row_list_view.h"
#include "shell/windows/tabbed_window.h"

// What the Spec List and the hit lists have in common: rows shown as names and as structures, in a `CHitsViewProp`.
namespace zarnms {

class CHitsSpecListNamesView : public CRowListView {
    Q_OBJECT

public:
    const CHitsViewProp& Properties() const { return properties; }
    void ApplyProperties(const CHitsViewProp& changed);

    /// Shows the columns that the document has chosen, through `SetColumns`.
    virtual void InsertColumns() = 0;

signals:
    /// The user has clicked into the list.
    void MouseActivated();

protected:
    explicit CHitsSpecListNamesView(CZarnmsDocument& document) : CRowListView(document) {}

    void OnMouseActivate() override { emit MouseActivated(); }
    void OnThemeChanged() override { ApplyProperties(properties); }

private:
    CHitsViewProp properties;
};

class CHitsSpecListStructsView : public CStructListView {
    Q_OBJECT

public:
    const CHitsViewProp& Properties() const { return properties; }
    void SetProperties(const CHitsViewProp& changed);

protected:
    explicit CHitsSpecListStructsView(CZarnmsDocument& document) : CStructListView(document) {}

private:
    CHitsViewProp properties;
};

/// A pane with the tabs "Names" and "Structures" over the same rows and the same selection. Rows are changed and
/// selected through `Names()`, which is also the view that `OnSelectItem` names, whichever tab is in front.
///
/// A command that a derived pane binds serves both of its views.
class CListTabsWnd : public CTabbedWnd, public CommandTarget {
    Q_OBJECT

public:
    CHitsSpecListNamesView& Names() const { return *names; }
    CHitsSpecListStructsView& Structures() const { return *structures; }

    /// Unless it is forced, this leaves alone a view that would look the same. Forcing also renews the columns.
    void SetHitsProperties(const CHitsViewProp& properties, bool force);

    /// Each for both views.
    void SetContextMenu(const Menu& menu);
    void SetEmptyHint(const QString& text);

    /// Starts afresh with that many rows and the document's columns, and selects the first row.
    void Reload(int rowCount);

    /// As `CRowListView::SelectOnly`; the row is scrolled into view on both tabs.
    void SelectRow(int row);
    /// As `CRowListView::SelectFirst`.
    void SelectFirstRows(int count);
    int GetSelectedRow() const { return names->CurrentRow(); }

    /// Ascending.
    std::vector<int> GetSelection() const { return names->SelectedRows(); }
    bool HasSelection() const { return names->HasSelection(); }
    /// Cheap however many they are.
    int GetSelectedCount() const;

    /// Whether the widget is one of the two views.
    bool HasView(const QWidget* view) const { return view == names || view == structures; }

signals:
    // From either view.
    void RowDoubleClicked(int row);
    void MouseActivated();

protected:
    /// Takes both views over.
    CListTabsWnd(CHitsSpecListNamesView* names, CHitsSpecListStructsView* structures);

    void OnActivateTab(QWidget* shown, QWidget* left) override;
    /// A current row that was in sight stays so when the pane shrinks, as when the window is arranged anew.
    void resizeEvent(QResizeEvent* event) override;

private:
    bool IsCurrentRowShown() const;
    void ShowCurrentRow();

    CHitsSpecListNamesView* names;
    CHitsSpecListStructsView* structures;
};

}  // namespace zarnms
