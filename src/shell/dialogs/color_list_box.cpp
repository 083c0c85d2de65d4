/*
 * Shows named colours as list rows and lets the user change them. SetColor keeps each row's colour
 * in Qt::UserRole and its swatch in the icon, so the two agree only if changes go through it. A
 * double click or the space bar leads to OpenWell, which shows the pop-up, turns to the full
 * colour dialog if asked, and stores the result.
 */
#include "shell/dialogs/color_list_box.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <array>

#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

constexpr QSize swatchSize(26, 14);

QIcon Swatch(const QColor& color) {
    QPixmap pixmap(swatchSize);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // A one-pixel pen draws a pixel beyond the rectangle's size, so 25 by 13 outlines the full 26
    // by 14 swatch.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    QIcon icon(pixmap);
    // Without a pixmap for the selected state, the style would tint the swatch in a selected row
    // and falsify its colour.
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

/// A pop-up of common colours, with a way to all the others.
class CPopupColor final : public QDialog {
public:
    // Starting from the current colour means that dismissing the pop-up changes nothing.
    CPopupColor(QWidget* parent, const QColor& current) : QDialog(parent, Qt::Popup), chosen(current) {
        constexpr int columns = 4;
        constexpr std::array common{Qt::black,  Qt::darkGray,   Qt::lightGray, Qt::white,      Qt::red,  Qt::darkRed,
                                    Qt::green,  Qt::darkGreen,  Qt::blue,      Qt::darkBlue,   Qt::cyan, Qt::darkCyan,
                                    Qt::yellow, Qt::darkYellow, Qt::magenta,   Qt::darkMagenta};
        auto* grid = new QGridLayout;
        for (const QColor color : common) {
            auto* button = new QToolButton;
            button->setAutoRaise(true);
            button->setIcon(Swatch(color));
            button->setIconSize(swatchSize);
            connect(button, &QToolButton::clicked, this, [this, color] { Choose(color); });
            // The count is read before the button is added: the fifth finds 4 and goes to row 1,
            // column 0.
            grid->addWidget(button, grid->count() / columns, grid->count() % columns);
        }
        setLayout(Column({grid, Button("&Other...", [this] { Choose(QColor()); })}));
    }

    /// Invalid when the user wants a colour that is not among these.
    QColor chosen;

private:
    void Choose(const QColor& color) {
        chosen = color;
        accept();
    }
};

}  // namespace

QPoint WellPosition(const QRect& item, const QSize& well, const QRect& screen) {
    QPoint place(item.left(), item.bottom() + 1);
    // QRect::bottom is the last row inside, hence the + 1. On a screen of rows 0 to 1079, a
    // 100-high well below an item at 1000 to 1019 would end at 1120, so it opens at 900 instead.
    if (place.y() + well.height() > screen.bottom() + 1 && item.top() - well.height() >= screen.top())
        place.setY(item.top() - well.height());
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // forbids; a well larger than the screen starts at its left or top edge.
    const QPoint farthest(std::max(screen.left(), screen.right() + 1 - well.width()),
                          std::max(screen.top(), screen.bottom() + 1 - well.height()));
    return {std::clamp(place.x(), screen.left(), farthest.x()), std::clamp(place.y(), screen.top(), farthest.y())};
}

CColorListBoxEx::CColorListBoxEx() {
    setIconSize(swatchSize);
    setToolTip("Double-click a colour to change it");
    connect(this, &QListWidget::itemDoubleClicked, this, &CColorListBoxEx::OpenWell);
}

void CColorListBoxEx::AddColor(const QString& name, const QColor& color) {
    addItem(name);
    SetColor(count() - 1, color);
}

QColor CColorListBoxEx::Color(int row) const {
    return item(row)->data(Qt::UserRole).value<QColor>();
}

void CColorListBoxEx::SetColor(int row, const QColor& color) {
    item(row)->setData(Qt::UserRole, color);
    item(row)->setIcon(Swatch(color));
}

void CColorListBoxEx::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space)
        OpenWell();
    else
        QListWidget::keyPressEvent(event);
}

void CColorListBoxEx::OpenWell() {
    const int row = currentRow();
    if (row < 0)
        return;
    CPopupColor well(this, Color(row));
    // The size must be settled first, as WellPosition computes with it.
    well.adjustSize();
    const QRect item = visualItemRect(currentItem()).translated(viewport()->mapToGlobal(QPoint()));
    well.move(WellPosition(item, well.size(), screen()->availableGeometry()));
    // The result of exec is not needed, as chosen tells the outcome: a valid colour to store, or
    // an invalid one to open the full dialog.
    well.exec();
    const QColor color = well.chosen.isValid() ? well.chosen : QColorDialog::getColor(Color(row), this);
    // Cancelling the full dialog yields an invalid colour, and the row keeps its own.
    if (color.isValid())
        SetColor(row, color);
}

}  // namespace zarnms
