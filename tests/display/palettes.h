#pragma once

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>

#include "common/view/view_color.h"
#include "drawing/view_style.h"

namespace zarnms::test {

/// What the colours of the views must reach on their ground: the least that the default colours are made to reach.
constexpr double legibleContrast = 2.5;

/// A dark desktop theme that, like many, names its grounds and texts and leaves links, hints, selections and lines
/// dark, for the whole of its life.
class DarkDesktop {
public:
    DarkDesktop() {
        QPalette dark = light;
        const QColor ground(27, 30, 32);
        for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
            dark.setColor(role, ground);
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            dark.setColor(role, QColor(252, 252, 252));
        dark.setColor(QPalette::Link, Qt::darkBlue);
        dark.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
        dark.setColor(QPalette::Highlight, QColor(20, 30, 70));
        dark.setColor(QPalette::Mid, QColor(38, 41, 44));
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
    }
    ~DarkDesktop() {
        QApplication::setPalette(light);
        QCoreApplication::processEvents();
    }
    DarkDesktop(const DarkDesktop&) = delete;
    DarkDesktop& operator=(const DarkDesktop&) = delete;

private:
    const QPalette light = QApplication::palette();
};

struct OnADarkDesktop {
    DarkDesktop desktop;
};

/// The widget less a margin, where no frame is drawn.
inline QRect Inside(const QWidget& widget) {
    constexpr int margin = 6;
    return widget.rect().adjusted(margin, margin, -margin, -margin);
}

inline double ContrastOf(const QColor& a, const QColor& b) {
    return Contrast(ToViewColor(a), ToViewColor(b));
}

/// The contrasts against the ground of the pixels of a part of the widget that are not the ground.
struct Inks {
    double strongest = 1;
    double faintest = 1;
};

inline Inks InksOf(QWidget& widget, const QColor& ground, QRect part = {}) {
    constexpr double sameAsGround = 1.05;
    const QImage image = widget.grab(part.isNull() ? widget.rect() : part).toImage();
    Inks inks{.strongest = 1, .faintest = 21};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double contrast = ContrastOf(ground, image.pixelColor(x, y));
            if (contrast > sameAsGround) {
                inks.strongest = std::max(inks.strongest, contrast);
                inks.faintest = std::min(inks.faintest, contrast);
            }
        }
    }
    return inks;
}

}  // namespace zarnms::test
