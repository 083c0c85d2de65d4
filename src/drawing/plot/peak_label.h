#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

#include "drawing/plot/peak_annotation.h"

namespace zarnms {

/// A font with the widths of its characters at hand, since a plot measures a label for every peak.
class LabelFont {
public:
    LabelFont(const QPainter& painter, const QFont& font);

    double Width(const QString& text) const;

    const QFont font;
    const QFontMetricsF metrics;

private:
    /// By ASCII code; 0 until first asked for.
    mutable std::array<double, 128> widths{};
};

/// The painter's font, and the smaller ones for the scripts and the suffix of an ion label.
struct LabelFonts {
    explicit LabelFonts(const QPainter& painter);

    LabelFont main;
    LabelFont script;
    LabelFont suffix;
};

/// Which spectrum of a pair a peak is of.
enum class PeakSide { First = 1, Second, Both };

/// In a hybrid comparison a part of a peak moves to another m/z.
enum class ShiftKind { None = 0, ShiftedPart = 4, ShiftedFrom = 8 };

/// One stick of a plot, with its label.
struct CPeakLabel {
    /// The whole text of the label. A peak without annotation shows its m/z when any option is on.
    QString GetText(LabelOptions options) const;
    /// Fills the four parts. Only an ion such as y5^2 with its m/z has more than the main text.
    void SetText(LabelOptions options);

    QSizeF GetExtent(const LabelFonts& fonts) const;
    /// Where the label stands: above the top of the stick, or below a stick that hangs from the baseline.
    QRectF Box(double baseline) const;
    /// Draws in the painter's pen, whose font must be the main one.
    void Draw(QPainter& painter, const LabelFonts& fonts, double baseline) const;

    /// On the axis: less the reference mass of a neutral-loss plot.
    double mz = 0;
    /// Negative for a stick that hangs from the baseline.
    double intensity = 0;
    QString mzText;
    QString annotation;
    PeakSide side = PeakSide::First;
    ShiftKind shiftKind = ShiftKind::None;
    IonClass ionClass = IonClass::Plain;
    std::optional<PeakColor> annotationColor;
    /// -1 or 1 where two sticks at one m/z stand side by side.
    int nudge = 0;
    bool aboveThreshold = false;

    /// The free end of the stick.
    double x = 0;
    double y = 0;
    /// The peak is taller than the range.
    bool clipped = false;
    /// The label is drawn.
    bool visible = false;

    QString mainText;
    QString superscript;
    QString subscript;
    QString suffix;
    /// What `GetExtent` gave.
    QSizeF extent{0, 0};

private:
    /// Takes a "^" and the digits after it out of the text; they become the superscript.
    QString SplitCharge(QString text);
    bool HasScripts() const { return !superscript.isEmpty() || !subscript.isEmpty(); }
};

}  // namespace zarnms
