#pragma once

#include <QAbstractScrollArea>
#include <QItemSelectionModel>
#include <QPointer>

#include <optional>

#include "display/views/wheel_steps.h"
#include "drawing/structure/structure_drawing.h"
#include "drawing/view_style.h"
#include "shell/views/document_view.h"

namespace zarnms {

class CAnyViewProp;

/// A scrolling grid with one structure drawing for each row of a model. It keeps nothing for a row and touches only
/// those that it shows. Select All and printing are bound.
///
/// The grid tells its document nothing: whoever owns the selection model watches its current row.
class CStructListView : public QAbstractScrollArea, public DocumentView {
    Q_OBJECT

public:
    static constexpr int noItem = -1;

    struct GridSize {
        int rows = 1;
        int columns = 1;

        int Cells() const { return rows * columns; }
    };

    /// Shows the rows of that selection model's model, and selects through it. Call it once.
    void ShareRows(QItemSelectionModel& selection);

    int ItemCount() const;
    int CurrentItem() const;

    /// The item in the first cell. It is also the value of the scroll bar.
    int TopItem() const;
    void SetTopItem(int item);
    void EnsureVisible(int item);

    GridSize GetGridSize() const;
    /// In the viewport; empty for an item that is not shown.
    QRect GetCellRect(int item) const;
    int HitTest(const QPoint& point) const;

    std::unique_ptr<CPrintJob> MakePrintJob();

signals:
    void DoubleClicked(int item);

    /// The user has clicked into the grid.
    void MouseActivated();

protected:
    explicit CStructListView(CZarnmsDocument& document);

    /// Takes the font and the colours. A cell is an inch wide, and `structureSize` percent more.
    void SetLook(const CAnyViewProp& properties, int structureSize);

    /// Printing is black and white.
    virtual void DrawCell(QPainter& painter, int item, const QRect& rect, ColorMode colors) = 0;

    /// Plain text.
    virtual QString GetToolTipText(int item) const = 0;

    /// What a drag out of the grid carries. By default nothing can be dragged.
    virtual Locators DraggedSpectra() const { return {}; }

    /// The usual content of a cell: the caption, and below it the structure or else the formula.
    void DrawCaptionedStructure(QPainter& painter, const QRect& rect, ColorMode colors, const QString& caption,
                                const CaptionedMolecule& structure, const QString& formula) const;

    void OnMouseActivate() override { emit MouseActivated(); }
    void OnThemeChanged() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class PrintJob;

    GridSize GridSizeFor(const QSize& area, int dotsPerInch, int lineHeight, bool printing) const;
    QColor Color(ColorId id) const;
    bool IsSelected(int item) const;

    void UpdateScrollRange();
    int TopAfterScrolling(int lines) const;
    void OnScrollAction(int action);

    void Select(int first, int last, QItemSelectionModel::SelectionFlags how);
    void SelectOnly(int item);
    void SetCurrentItem(int item);
    void DrawMarks(QPainter& painter, int item, const QRect& cell) const;

    QPointer<QItemSelectionModel> selection;
    /// Where a Shift-click selects from.
    QPersistentModelIndex anchor;
    /// While the left button is down on an item.
    std::optional<QPoint> pressedAt;
    /// A plain click on a selected item leaves the others selected until it proves not to be a drag.
    int itemToSelectOnRelease = noItem;
    WheelSteps wheel;

    int structureSize = 0;
    /// The record as it was given, and its colours as they suit the present palette.
    std::shared_ptr<const CAnyViewProp> look;
    ViewColorList colors;
};

/// The lines of a caption as a cell of that width shows them, each cut short with an ellipsis where it does not fit.
/// The lines are those that CR LF separates; a caption of one line that is too wide goes on over a second line, broken
/// between words where it can be, since a compound's name cut after a dozen letters seldom names it.
QStringList CaptionLines(const QString& text, const QFont& font, QPaintDevice* device, int width);

/// Draws a caption at the top of a cell in its `CaptionLines` and returns the height used.
int DrawStructureCaption(QPainter& painter, const QRect& cell, const QColor& color, const QString& text);

}  // namespace zarnms
