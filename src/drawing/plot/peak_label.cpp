/*
 * Splits the label of a peak into main text, superscript, subscript and suffix, then measures,
 * places and draws it. SetText must run before GetExtent, and Box and Draw need its result stored
 * in `extent` as well as the stick's end in `x` and `y`. Measuring and drawing share the fonts and
 * cached widths of one LabelFonts, so that the parts fill the box reserved for them.
 */
#include "drawing/plot/peak_label.h"

#include <algorithm>

#include "drawing/painting.h"

namespace zarnms {
namespace {

/// Ion numbers and charges are three quarters of the label's size and a pixel more; suffixes four fifths of it.
constexpr double scriptSize = 0.75;
constexpr double suffixSize = 0.8;
// As fractions of the main font's height.
constexpr double subscriptDrop = 0.2;
constexpr double superscriptRise = 0.4;
constexpr double scriptedHeight = 1.35;

// The index after the run that begins at `start`: `start` itself when nothing belongs, the text's
// length when all the rest does.
template <typename Predicate>
qsizetype EndOfRun(const QString& text, qsizetype start, Predicate belongs) {
    return std::find_if_not(text.begin() + start, text.end(), belongs) - text.begin();
}

bool IsDigit(QChar character) {
    return character.isDigit();
}

// A font set in pixels has no positive point size, so the extra pixel is added in the unit that
// the font uses. At 96 dots per inch a pixel is 0.75 points, and a 12-point font gives 12 * 0.75 +
// 0.75 = 9.75 points.
QFont ScriptFont(const QPainter& painter) {
    constexpr double pointsPerInch = 72;
    QFont font = ScaledFont(painter.font(), scriptSize);
    const double pixel = PixelSize(painter);
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() + pixel * pointsPerInch / painter.device()->logicalDpiY());
    } else {
        font.setPixelSize(font.pixelSize() + static_cast<int>(pixel));
    }
    return font;
}

}  // namespace

LabelFont::LabelFont(const QPainter& painter, const QFont& font) : font(font), metrics(MetricsOn(painter, font)) {}

double LabelFont::Width(const QString& text) const {
    double total = 0;
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        // One character beyond ASCII drops the sum so far, and the text is measured as a whole.
        if (code >= widths.size()) {
            return metrics.horizontalAdvance(text);
        }
        double& width = widths[code];
        if (width == 0) {
            width = metrics.horizontalAdvance(character);
        }
        total += width;
    }
    return total;
}

LabelFonts::LabelFonts(const QPainter& painter)
    : main(painter, painter.font()),
      script(painter, ScriptFont(painter)),
      suffix(painter, ScaledFont(painter.font(), suffixSize)) {}

QString CPeakLabel::GetText(LabelOptions options) const {
    if (!options.mz && !options.name && !options.value) {
        return {};
    }
    if (annotation.isEmpty()) {
        return mzText;
    }
    return options.mz ? annotation + u' ' + mzText : annotation;
}

// "y5^2 175.119" gives the superscript 2 and returns "y5 175.119". A caret without digits is
// removed too, and leaves the superscript empty.
QString CPeakLabel::SplitCharge(QString text) {
    const qsizetype caret = text.indexOf(u'^');
    if (caret < 0) {
        return text;
    }
    const qsizetype end = EndOfRun(text, caret + 1, IsDigit);
    superscript = text.sliced(caret + 1, end - caret - 1);
    return text.remove(caret, end - caret);
}

void CPeakLabel::SetText(LabelOptions options) {
    mainText = GetText(options);
    // A label may be filled again with other options, and the early return below must not leave
    // old parts behind.
    superscript = subscript = suffix = QString();
    if (annotation.isEmpty() || !options.mz) {
        return;
    }
    // A formula, a number of molecules or the precursor ("p-H2O") is no ion of a series. Any other text is taken as
    // one: a text that opens with no letter, such as "[M+H]+", is all suffix.
    if (const QChar first = annotation.at(0); first.isDigit() || first.isUpper() || first == u'p') {
        return;
    }
    const QString ion = SplitCharge(mainText);
    // "y5 175.119" becomes the main text y, the subscript 5 and the suffix " 175.119", with its
    // leading blank.
    const qsizetype lettersEnd = EndOfRun(ion, 0, [](QChar character) { return character.isLetter(); });
    const qsizetype numberEnd = EndOfRun(ion, lettersEnd, IsDigit);
    mainText = ion.first(lettersEnd);
    subscript = ion.sliced(lettersEnd, numberEnd - lettersEnd);
    suffix = ion.sliced(numberEnd);
}

QSizeF CPeakLabel::GetExtent(const LabelFonts& fonts) const {
    double width = fonts.main.Width(mainText);
    double height = fonts.main.metrics.height();
    if (HasScripts()) {
        // The two scripts stand one above the other, so only the wider one takes up room.
        width += std::max(fonts.script.Width(superscript), fonts.script.Width(subscript));
        height *= scriptedHeight;
    }
    return {suffix.isEmpty() ? width : width + fonts.suffix.Width(suffix), height};
}

QRectF CPeakLabel::Box(double baseline) const {
    // Coordinates grow downward: a hanging stick has its end below the baseline, and the box
    // starts there instead of ending there.
    return {QPointF(x - extent.width() / 2, y > baseline ? y : y - extent.height()), extent};
}

void CPeakLabel::Draw(QPainter& painter, const LabelFonts& fonts, double baseline) const {
    const double height = fonts.main.metrics.height();
    const double drop = HasScripts() ? subscriptDrop * height : 0;
    // Text is drawn from its own baseline, which lies above the box's bottom by the descent, and
    // by the drop that a subscript needs.
    QPointF origin = Box(baseline).bottomLeft() - QPointF(0, fonts.main.metrics.descent() + drop);
    painter.drawText(origin, mainText);
    if (!HasScripts() && suffix.isEmpty()) {
        return;
    }
    origin.rx() += fonts.main.Width(mainText);
    painter.setFont(fonts.script.font);
    painter.drawText(origin + QPointF(0, drop), subscript);
    painter.drawText(origin - QPointF(0, superscriptRise * height), superscript);
    origin.rx() += std::max(fonts.script.Width(superscript), fonts.script.Width(subscript));
    painter.setFont(fonts.suffix.font);
    painter.drawText(origin, suffix);
    // The next label's Draw expects the main font in the painter.
    painter.setFont(fonts.main.font);
}

}  // namespace zarnms
