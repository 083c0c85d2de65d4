#pragma once

#include <QTest>
#include <QWidget>

namespace zarnms::test {

/// The point at these fractions of the widget's width and height.
inline QPoint PointIn(const QWidget& widget, double x, double y) {
    return {qRound(x * widget.width()), qRound(y * widget.height())};
}

/// Drags over the view as it is drawn now.
inline void Drag(QWidget& view, QPointF from, QPointF to) {
    QCoreApplication::processEvents();
    view.repaint();
    QTest::mousePress(&view, Qt::LeftButton, {}, PointIn(view, from.x(), from.y()));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, PointIn(view, to.x(), to.y()));
}

}  // namespace zarnms::test
