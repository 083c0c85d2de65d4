#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

#include <vector>

namespace zarnms {

/// The characters that begin the charge of an atom label or a formula.
inline constexpr QStringView chargeCharacters = u"^.:+-";

/// A formula laid out in a font: its digits are subscripts, and from the first raising character on all is a
/// superscript, as is a mass number at the start. A shift of 0 gives plain text.
class FormulaText {
public:
    FormulaText(const QPainter& painter, const QFont& font, const QString& text, double shift,
                QStringView raising = chargeCharacters);

    double Width() const { return width; }
    /// The width of the first `count` characters.
    double WidthOfFirst(qsizetype count) const;

    /// Draws in the painter's pen, from the left end of the base line.
    void Draw(QPainter& painter, QPointF origin) const;

private:
    struct Run {
        QString text;
        bool script = false;
        QPointF offset;
    };

    QFont font;
    QFont scriptFont;
    std::vector<Run> runs;
    /// Where each character ends.
    std::vector<double> ends;
    double width = 0;
};

/// Draws a `FormulaText` in the painter's font and pen. `topLeft` is that of the line without its scripts.
void DrawFormulaText(QPainter& painter, QPointF topLeft, double shift, const QString& text,
                     QStringView raising = chargeCharacters);

}  // namespace zarnms
