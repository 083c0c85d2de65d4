#pragma once

#include <QLayout>
#include <QList>

namespace zarnms {

/// Lays its items out in a row that goes on in a further row where the room ends, as words wrap, so that a bar in a
/// narrow window still shows each of its controls whole. Each row is centred on its tallest item.
class FlowLayout final : public QLayout {
public:
    FlowLayout(QWidget* parent, int spacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    /// The widest item, since any narrower would cut it.
    QSize minimumSize() const override;
    /// All items in one row.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    /// Places the items in the rectangle when asked to, and tells the height that they take.
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items;
};

}  // namespace zarnms
