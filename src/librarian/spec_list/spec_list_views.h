#pragma once

#include "display/grid/list_tabs_window.h"

// The two tabs of a `CSpecListTabsWnd`, which keeps their rows in step with the Spec List.
namespace zarnms {

class CNamesView final : public CHitsSpecListNamesView {
public:
    explicit CNamesView(CZarnmsDocument& document);

    void InsertColumns() override;

    Locators SelectedSpectra() const;

private:
    QString GetColumnTitle(int code) const override;
    QString GetCellText(int row, int code) const override;
    int DefaultWidth(int code) const override;
    std::optional<Sorted> SortByColumn(int code, int currentRow) override;
    Locators DraggedSpectra() const override { return SelectedSpectra(); }
};

class CSpecListStructsView final : public CHitsSpecListStructsView {
public:
    /// `names` is the list whose selection the grid shares.
    explicit CSpecListStructsView(const CNamesView& names);

    /// The list number and the source, where the names list shows them, and the name.
    QString GetCaption(int item) const;

private:
    void DrawCell(QPainter& painter, int item, const QRect& rect, ColorMode colors) override;
    QString GetToolTipText(int item) const override { return GetCaption(item); }
    Locators DraggedSpectra() const override { return names.SelectedSpectra(); }

    const CNamesView& names;
};

}  // namespace zarnms
