/*
 * Wraps items into rows with one routine, `Arrange`, that both measures and places.
 * `heightForWidth` runs it without moving anything and `setGeometry` runs it on the real
 * rectangle, so the height asked for matches the rows that are then laid out at that width. Items
 * that report themselves empty, such as hidden widgets, take no room.
 */
#include "shell/dialogs/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace zarnms {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setSpacing(spacing);
    setContentsMargins(spacing, spacing, spacing, spacing);
}

FlowLayout::~FlowLayout() {
    // The layout owns the items it holds; one handed out by `takeAt` belongs to the caller.
    qDeleteAll(items);
}

void FlowLayout::addItem(QLayoutItem* item) {
    items.push_back(item);
}

int FlowLayout::count() const {
    return static_cast<int>(items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < count() ? items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return Arrange({0, 0, width, 0}, false);
}

QSize FlowLayout::minimumSize() const {
    QSize least;
    for (const QLayoutItem* item : items) {
        if (!item->isEmpty())
            least = least.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return least + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    QSize row;
    for (const QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // Spacing goes only between items: widths 40 and 60 with a spacing of 5 make 105.
        row = {row.width() + (row.width() > 0 ? spacing() : 0) + size.width(), std::max(row.height(), size.height())};
    }
    const QMargins margins = contentsMargins();
    return row + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
    const QRect room = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : items) {
        if (!item->isEmpty())
            shown.push_back(item);
    }
    int top = room.top();
    for (auto first = shown.begin(); first != shown.end();) {
        // A row takes at least one item, however narrow the room.
        auto end = first + 1;
        int width = (*first)->sizeHint().width();
        int height = (*first)->sizeHint().height();
        // In a room of 100 with a spacing of 5, widths 40, 50 and 30 break after the second: 95
        // fits, 130 does not.
        for (; end != shown.end() && width + spacing() + (*end)->sizeHint().width() <= room.width(); ++end) {
            width += spacing() + (*end)->sizeHint().width();
            height = std::max(height, (*end)->sizeHint().height());
        }
        if (place) {
            int left = room.left();
            for (auto item = first; item != end; ++item) {
                // An item wider than the room is narrowed to it. One 20 high in a row of 30 starts
                // 5 lower.
                const QSize size = (*item)->sizeHint().boundedTo({room.width(), height});
                (*item)->setGeometry({QPoint(left, top + (height - size.height()) / 2), size});
                left += size.width() + spacing();
            }
        }
        top += height + spacing();
        first = end;
    }
    const QMargins margins = contentsMargins();
    // The last row added a spacing too many. Two rows of 20 with spacing and margins of 5 advance
    // by 50, which gives 45 + 10 = 55. Without items, the maximum leaves just the margins.
    return std::max(top - spacing(), room.top()) - room.top() + margins.top() + margins.bottom();
}

}  // namespace zarnms
