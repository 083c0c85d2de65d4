/*
 * Lays out a formula as runs of characters at one height and draws them from a base line. The
 * constructor does all the measuring, with the metrics of the painter it is given, so `Draw` only
 * switches fonts and adds offsets.
 */
#include "drawing/text/formula_drawing.h"

#include <algorithm>

#include "drawing/painting.h"

namespace zarnms {
namespace {

constexpr double scriptSize = 0.78;
constexpr QChar minusSign(0x2212);
constexpr QChar radicalDot(0x2022);

}  // namespace

FormulaText::FormulaText(const QPainter& painter, const QFont& font, const QString& text, double shift,
                         QStringView raising)
    : font(font), scriptFont(ScaledFont(font, scriptSize)) {
    const QFontMetricsF metrics = MetricsOn(painter, font);
    const QFontMetricsF scriptMetrics = MetricsOn(painter, scriptFont);
    // The smaller face would otherwise stand no higher than the capitals.
    const double rise = shift + metrics.capHeight() - scriptMetrics.capHeight();

    // Once `raised` is set it stays set, while `massNumber` ends at the first character that is
    // not a digit. In "13C2+" the 13 is raised, the 2 lowered and the plus raised. Negative `y` is
    // upwards.
    bool raised = false;
    bool massNumber = shift != 0 && !raising.isEmpty();
    for (QChar character : text) {
        raised = shift != 0 && (raised || raising.contains(character));
        massNumber = massNumber && character.isDigit();
        const double y = raised || massNumber ? -rise : character.isDigit() ? shift : 0;
        if (raised && character == u'-') {
            character = minusSign;
        } else if (raised && character == u'.') {
            character = radicalDot;
        }
        if (!raised || character != u'^') {
            if (runs.empty() || runs.back().offset.y() != y) {
                runs.push_back({{}, y != 0, {width, y}});
            }
            runs.back().text += character;
            width += (y != 0 ? scriptMetrics : metrics).horizontalAdvance(character);
        }
        // Also recorded for a "^" that is not drawn, so that `ends` keeps the indices of the
        // original text.
        ends.push_back(width);
    }
}

// A count beyond the text gives the full width, and one of 0 or less gives 0.
double FormulaText::WidthOfFirst(qsizetype count) const {
    count = std::min<qsizetype>(count, std::ssize(ends));
    return count > 0 ? ends[count - 1] : 0;
}

void FormulaText::Draw(QPainter& painter, QPointF origin) const {
    const QFont original = painter.font();
    for (const Run& run : runs) {
        painter.setFont(run.script ? scriptFont : font);
        painter.drawText(origin + run.offset, run.text);
    }
    painter.setFont(original);
}

void DrawFormulaText(QPainter& painter, QPointF topLeft, double shift, const QString& text, QStringView raising) {
    const QPointF origin = topLeft + QPointF(0, MetricsOn(painter, painter.font()).ascent());
    FormulaText(painter, painter.font(), text, shift, raising).Draw(painter, origin);
}

}  // namespace zarnms
