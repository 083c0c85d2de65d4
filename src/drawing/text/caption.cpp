/*
 * Breaks a text into lines that fit a pixel width and divides a rectangle between those lines and
 * a plot. `LayoutCaption` flattens the caption to one line of text, wraps or elides it and
 * measures the result; `DrawCaption` later paints the stored lines. Both steps need the same font,
 * since the layout keeps strings and rectangles but no metrics.
 */
#include "drawing/text/caption.h"

#include <algorithm>

#include "drawing/painting.h"

namespace zarnms {
namespace {

constexpr int captionIndent = 4;

// `position` counts the characters before the break and must be at least 1, because the character
// before it is read. The end of the text is tested first, which keeps `text[position]` in range.
bool MayBreakAt(const QString& text, qsizetype position) {
    if (position == text.size() || QStringView(u" ([-").contains(text[position]) ||
        QStringView(u".,)]*").contains(text[position - 1])) {
        return true;
    }
    // After a hyphen too, which then ends its line as a typesetter leaves it ("2,4-" above "DINITROPHENOL"), where a
    // part of the name follows it; not within a sign in brackets, such as the "(-)" of an enantiomer.
    return text[position - 1] == u'-' && text[position].isLetterOrNumber() && position >= 2 &&
           !QStringView(u"([").contains(text[position - 2]);
}

/// The furthest end of a line from `start` that fits and is allowed; `start` when there is none.
qsizetype LineEnd(const QFontMetrics& metrics, int width, const QString& text, qsizetype start, bool anywhere) {
    qsizetype end = start;
    for (qsizetype next = start + 1; next <= text.size(); ++next) {
        // Widths are measured at allowed breaks alone, and the search stops at the first that is
        // too wide. "2,4-DINITROPHENOL" may break at 2, 3, 4 and its end, so with room for six
        // characters the line ends at 4.
        if (anywhere || MayBreakAt(text, next)) {
            if (metrics.horizontalAdvance(text.sliced(start, next - start)) > width) {
                break;
            }
            end = next;
        }
    }
    return end;
}

}  // namespace

QStringList WrapTextToWidth(const QFontMetrics& metrics, int width, const QString& text) {
    QStringList lines;
    for (QString rest : text.split(u'\n')) {
        // A lone character stays whole even if it is too wide, and `end` is at least 1, so each
        // pass shortens `rest` and the loop ends.
        while (rest.size() > 1 && metrics.horizontalAdvance(rest) > width) {
            qsizetype end = LineEnd(metrics, width, rest, 0, false);
            if (end == 0) {
                end = std::max<qsizetype>(1, LineEnd(metrics, width, rest, 0, true));
            }
            lines += rest.first(end);
            rest = rest.sliced(end).trimmed();
        }
        lines += rest;
    }
    return lines;
}

QStringList WrapTextToLines(const QFontMetrics& metrics, int width, const QString& text, qsizetype mostLines) {
    mostLines = std::max<qsizetype>(mostLines, 1);
    QStringList lines = WrapTextToWidth(metrics, width, text);
    if (lines.size() > mostLines) {
        // The wrapping dropped the blanks where it broke.
        qsizetype used = 0;
        // Finds where the last line starts in the original text. "alpha beta gamma", broken at
        // each blank and limited to two lines, gives 5 + 1 = 6, so the last line is cut from "beta
        // gamma".
        for (qsizetype line = 0; line + 1 < mostLines; ++line) {
            used += lines[line].size();
            while (used < text.size() && text[used].isSpace())
                ++used;
        }
        lines.resize(mostLines);
        lines.back() = metrics.elidedText(text.sliced(used), Qt::ElideRight, width);
    }
    return lines;
}

CaptionLayout LayoutCaption(const QFontMetrics& metrics, const QRect& rect, const Caption& caption, bool printing) {
    CaptionLayout layout;
    const int room = rect.width() - 2 * captionIndent;
    if (!caption.text.isEmpty() && room > 0) {
        // Line breaks in the caption become blanks and so never force a new line; a CR LF pair
        // leaves one blank.
        const QString oneLine = QString(caption.text).replace(u'\n', u' ').remove(u'\r');
        layout.lines = caption.wrap ? WrapTextToWidth(metrics, room, oneLine)
                                    : QStringList{metrics.elidedText(oneLine, Qt::ElideRight, room)};
    }
    const int height = static_cast<int>(layout.lines.size()) * metrics.height();
    if (height > rect.height()) {
        return {};
    }
    int width = 0;
    for (const QString& line : layout.lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }

    const bool atTop = caption.place == CaptionPlace::Top;
    // A print keeps half a line free between caption and plot. In a height of 100 with one line of
    // 16, the plot gets 84 on screen and 76 in print.
    const int plotHeight = std::max(0, rect.height() - height - (printing ? metrics.height() / 2 : 0));
    layout.captionRect = {rect.x() + captionIndent, atTop ? rect.y() : rect.y() + rect.height() - height, width,
                          height};
    layout.spectrumRect = {rect.x(), atTop ? rect.y() + rect.height() - plotHeight : rect.y(),
                           std::max(0, rect.width() - caption.rightMargin), plotHeight};
    return layout;
}

CaptionLayout LayoutCaption(const QPainter& painter, const QRect& rect, const Caption& caption) {
    return LayoutCaption(painter.fontMetrics(), rect, caption, IsPrinting(painter));
}

void DrawCaption(QPainter& painter, const CaptionLayout& layout, const QColor& color) {
    const PainterScope scope(painter);
    painter.setPen(color);
    const QFontMetrics metrics = painter.fontMetrics();
    // `drawText` takes a point on the base line, hence the ascent; the steps of `height()` match
    // what the layout reserved.
    QPoint origin = layout.captionRect.topLeft() + QPoint(0, metrics.ascent());
    for (const QString& line : layout.lines) {
        painter.drawText(origin, line);
        origin.ry() += metrics.height();
    }
}

}  // namespace zarnms
