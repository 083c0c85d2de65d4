#pragma once

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QStringList>

namespace zarnms {

/// The lines of a text, none wider than `width`. They break where a chemical name may: before a blank, an opening
/// bracket or a hyphen, and after a full stop, a comma, a closing bracket, an asterisk or a hyphen; failing that,
/// anywhere. Each line runs as far as it may, so a hyphen that fits ends its line.
QStringList WrapTextToWidth(const QFontMetrics& metrics, int width, const QString& text);
/// The same of a line of text, in at most `mostLines` lines: the last of them goes on with the rest of the text as it
/// stands, cut with an ellipsis at the width.
QStringList WrapTextToLines(const QFontMetrics& metrics, int width, const QString& text, qsizetype mostLines);

enum class CaptionPlace { Bottom, Top };

struct Caption {
    QString text;
    /// Otherwise the text stays on one line and is cut at the edge.
    bool wrap = false;
    /// Kept free at the right of the plot.
    int rightMargin = 0;
    CaptionPlace place = CaptionPlace::Bottom;
};

struct CaptionLayout {
    QStringList lines;
    /// Just around the text; empty when there is none.
    QRect captionRect;
    /// What is left for the plot.
    QRect spectrumRect;
};

/// Divides a rectangle between a caption and a plot. Both parts are empty when the caption alone is too tall.
CaptionLayout LayoutCaption(const QFontMetrics& metrics, const QRect& rect, const Caption& caption,
                            bool printing = false);
CaptionLayout LayoutCaption(const QPainter& painter, const QRect& rect, const Caption& caption);

void DrawCaption(QPainter& painter, const CaptionLayout& layout, const QColor& color);

}  // namespace zarnms
