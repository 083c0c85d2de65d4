#pragma once

#include <QIcon>

#include <map>

#include "display/grid/list_tabs_window.h"
#include "search/model/hit_group_list.h"

// The two views of a hit list. They hold no hits.

namespace zarnms {

class CHitsCB;
struct CaptionedMolecule;

/// The compound from which a row's hit was made, when that was by a kind of derivatisation in the mask.
[[nodiscard]] std::optional<CaptionedMolecule> DerivativePrecursorOf(const CHitGroupList& groups, int row,
                                                                     std::uint32_t mask);

/// A line for each hit. A click on the sign before a group of replicates opens or closes it.
class CHitsNamesView final : public CHitsSpecListNamesView {
    Q_OBJECT

public:
    CHitsNamesView(CZarnmsDocument& document, CHitsCB& hits);

    void InsertColumns() override;

    /// The spectra of the selected rows, top to bottom.
    Locators SelectedSpectra() const;

private:
    QString GetColumnTitle(int code) const override;
    QString GetCellText(int row, int code) const override;
    QVariant GetCellData(int row, int code, int role) const override;
    std::optional<Sorted> SortByColumn(int code, int currentRow) override;
    int DefaultWidth(int code) const override;
    Locators DraggedSpectra() const override { return SelectedSpectra(); }
    void mousePressEvent(QMouseEvent* event) override;

    CHitsCB& hits;
    std::map<HitRowKind, QIcon> icons;
};

/// A cell with the structure of each hit, and a box in its corner that opens or closes a group of replicates.
class CHitsStructsView final : public CHitsSpecListStructsView {
    Q_OBJECT

public:
    CHitsStructsView(CZarnmsDocument& document, const CHitsCB& hits, const CHitsNamesView& names);

    /// Number, library and name, and on a second line the scores; each as far as the list has the column.
    QString GetCaption(int row) const;

    QRect ExpandBoxRect(const QRect& cell) const;

private:
    void DrawCell(QPainter& painter, int row, const QRect& rect, ColorMode colors) override;
    QString GetToolTipText(int row) const override;
    Locators DraggedSpectra() const override { return names.SelectedSpectra(); }
    void mousePressEvent(QMouseEvent* event) override;

    const CHitsCB& hits;
    const CHitsNamesView& names;
};

}  // namespace zarnms
