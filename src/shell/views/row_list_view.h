#pragma once

#include <QTreeView>

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/view/column_state.h"
#include "shell/views/document_view.h"

namespace zarnms {

/// A table that holds no text: it asks the derived view for each cell that it shows. Columns are known by codes, whose
/// widths and order outlive a change of columns. Select All, copying and exporting rows, and printing are bound.
///
/// Another view of the same rows, such as a structure grid, shares `model()` and `selectionModel()`, and so needs no
/// bookkeeping of its own: the list reports the current row to the document whichever of the two is shown.
class CRowListView : public QTreeView, public DocumentView {
    Q_OBJECT

public:
    static constexpr int noRow = -1;

    int RowCount() const;

    /// Starts afresh, with nothing selected. The document is not told.
    void SetRowCount(int count);
    void InsertRows(int first, int count);

    /// When the current row is among them, the document is told of the row that takes its place.
    void DeleteRows(int first, int count);

    /// The same for rows in any places, ascending, in linear time.
    void DeleteRows(std::span<const int> rows);

    /// The rows say something else now.
    void RefreshRows();

    int CurrentRow() const { return currentIndex().row(); }
    bool HasSelection() const { return selectionModel()->hasSelection(); }
    /// Ascending.
    std::vector<int> SelectedRows() const;

    /// Makes the row the current and only selected one and scrolls to it. The document is told, also when the row was
    /// current before; of a row that does not exist it is told as `noRow`.
    void SelectOnly(int row);
    /// As `SelectOnly` of the first row, with the `count - 1` rows below it selected too.
    void SelectFirst(int count);
    /// True while the document is told of a row that the program selected, by `SelectOnly` or `SelectFirst`, rather
    /// than one that the user chose.
    bool SelectsForTheProgram() const { return selectingForTheProgram; }

    /// Replaces the columns, each with the width and the place that its code had before.
    void SetColumns(std::vector<int> codes);

    ColumnState GetColumnState() const;
    void SetColumnState(const ColumnState& state);

    std::unique_ptr<CPrintJob> MakePrintJob() const;

    /// Brings the row of the index into sight by scrolling up or down only; sideways the list stays where it is.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    struct Sorted {
        bool descending = false;
        /// Where the current row went.
        int row = 0;
    };

    explicit CRowListView(CZarnmsDocument& document);

    virtual QString GetColumnTitle(int code) const = 0;
    virtual QString GetCellText(int row, int code) const = 0;

    /// For a role other than the text, such as a colour or, in the first column, an icon.
    virtual QVariant GetCellData(int /*row*/, int /*code*/, int /*role*/) const { return {}; }

    /// Nothing when the list cannot be sorted by that column.
    virtual std::optional<Sorted> SortByColumn(int /*code*/, int /*currentRow*/) { return std::nullopt; }

    /// The width of a column that the user has not sized. By default its title decides.
    virtual int DefaultWidth(int code) const;

    /// Room for a formula of thirteen characters, such as C21H28Cl2N2O2, with the cell's margins.
    int FormulaWidth() const;

    /// What a drag out of the list carries. By default nothing can be dragged.
    virtual Locators DraggedSpectra() const { return {}; }

    /// Until the user orders the columns, the name moves ahead of those that would push it out of sight. Unless the
    /// user has widened it, it gives way to the column after it, so that none is cut by the right edge
    /// (`NameWidthInRoom`).
    void KeepNameInSight() { keepsNameInSight = true; }

    void SetLook(const QFont& font, const QColor& background, const QColor& text);

    /// The code of the column that stands first, and the part of a row in which its icon is drawn.
    int FirstColumnCode() const;
    QRect IconRect(int row) const;

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void startDrag(Qt::DropActions actions) override;
    void keyboardSearch(const QString&) override {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Model;

    int WantedWidth(int code) const;
    std::vector<int> WantedCodes() const;
    /// Those of the columns of `codes`, from left to right.
    std::vector<int> WantedWidths(const std::vector<int>& codes) const;
    std::vector<int> AppliedWidthsInOrder() const;
    void ApplyColumnState();
    void RestoreSelection(int current, std::span<const int> selected);

    std::vector<int> DisplayedCodes() const;
    std::vector<QStringList> TextOfRows(std::span<const int> rows, const std::vector<int>& codes) const;
    std::vector<QStringList> SelectionWithTitles() const;
    void OnHeaderClick(int column);
    void ExportSelection();
    /// Keeps the columns and the header's sort arrow.
    void ResetRows(int count);

    Model* rows;
    ColumnState columnState;
    /// By column, to tell which of them the user has sized since.
    std::vector<int> appliedWidths;
    /// From left to right, to tell whether the user has moved any since.
    std::vector<int> appliedCodes;
    std::pair<int, Qt::SortOrder> sortIndicator{-1, Qt::AscendingOrder};
    bool notifying = true;
    bool selectingForTheProgram = false;
    bool keepsNameInSight = false;
};

/// The width that the names take among columns of the given widths, `name` being theirs, in a list `room` wide, so that
/// no column is cut by the right edge: they give way, down to `least`, to the column next to them, and to the columns
/// beyond only the room that they leave at their own width; a column that does not fit starts at the edge. Their own
/// width when everything fits, or when the columns before them fill the list.
int NameWidthInRoom(std::span<const int> widths, std::size_t name, int room, int least);

/// The runs of consecutive rows, each as its first and last row, of rows in ascending order.
std::vector<std::pair<int, int>> ConsecutiveRuns(std::span<const int> rows);

}  // namespace zarnms
