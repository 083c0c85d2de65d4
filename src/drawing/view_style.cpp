/*
 * Converts stored fonts and colours to Qt's and back, and reads the colours of the application's
 * palette. The fonts made for Qt start from `SansFont`, so its families remain as fallbacks behind
 * a stored face. Colours lose their transparency on the way to `ViewColor`, which is why
 * `LegibleOn` blends them with the ground first.
 */
#include "drawing/view_style.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace zarnms {
namespace {

/// How much of a line's height its characters take in the usual text faces.
constexpr double charactersPerLineHeight = 0.87;
constexpr int minPoints = 4;
constexpr int maxPoints = 144;

}  // namespace

QColor ToQColor(ViewColor color) {
    return {color.Red(), color.Green(), color.Blue()};
}

ViewColor ToViewColor(const QColor& color) {
    return ViewColor::FromRgb(color.red(), color.green(), color.blue());
}

QFont SansFont(double points) {
    QFont font;
    font.setFamilies({"Arial", "Liberation Sans", "Nimbus Sans", "Helvetica"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QFont ToQFont(const ViewFont& font) {
    const ViewFont standard = ViewFont::Default();
    if (font == standard || font.faceName.isEmpty()) {
        QFont result = SansFont(-standard.points);
        result.setWeight(static_cast<QFont::Weight>(standard.weight));
        return result;
    }
    // A negative size is in points and a positive one is a line height: -10 gives 10 points, 16
    // gives 13.92. A size of 0 takes the default's.
    const int stored = font.points == 0 ? standard.points : font.points;
    const double points = stored < 0 ? -static_cast<double>(stored) : stored * charactersPerLineHeight;

    QFont result = SansFont(std::clamp<double>(points, minPoints, maxPoints));
    if (font.faceName != standard.faceName) {
        result.setFamilies(QStringList{font.faceName} + result.families());
    }
    // A weight of 0 or less keeps the normal weight of `SansFont`.
    if (font.weight > 0) {
        result.setWeight(static_cast<QFont::Weight>(std::min<int>(font.weight, QFont::Black)));
    }
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    return result;
}

ViewFont ToViewFont(const QFont& font) {
    ViewFont result;
    result.faceName = font.family().left(ViewFont::maxFaceNameLength);
    // Stored as a negative number, the form that `ToQFont` reads as points: 10.5 becomes -11. A
    // font sized in pixels reports -1 for its point size, so QFontInfo supplies one.
    result.points = -qRound(font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF());
    result.weight = font.weight();
    result.italic = font.italic();
    result.underline = font.underline();
    result.strikeOut = font.strikeOut();
    return result;
}

QColor LegibleOn(const QColor& ground, const QColor& color) {
    const double opacity = color.alphaF();
    // A channel of 0 over a ground of 255 at opacity 0.4 shows as 153.
    const auto over = [opacity](int own, int below) { return qRound(own * opacity + below * (1 - opacity)); };
    const QColor shown(over(color.red(), ground.red()), over(color.green(), ground.green()),
                       over(color.blue(), ground.blue()));
    return ToQColor(LegibleOn(ToViewColor(ground), ToViewColor(shown)));
}

ViewTheme CurrentTheme() {
    const QPalette palette = QGuiApplication::palette();
    return {ToViewColor(palette.color(QPalette::Base)), ToViewColor(palette.color(QPalette::Text))};
}

}  // namespace zarnms
