#pragma once

#include <QPainter>
#include <QStringList>

#include "drawing/text/info_text_writer.h"

namespace zarnms {

/// The distance between the lines that `DrawInfoTextPage` draws.
int InfoTextLineHeight(const QFontMetrics& metrics);

/// Ten pairs to a line where they fit, else five, and never more than fit.
int PrintedPeakColumns(const PeakColumnWidths& widths, int pageWidth);

/// The plain lines of the writer, without the blank lines that end them: on paper they would only push the footer
/// of a text that just fills its last page onto a page of its own.
QStringList PrintedLines(const CInfoTextWriter& writer);

/// Draws plain lines of a `CInfoTextWriter` from `first` on, as many as fit, in the painter's font and pen.
/// Returns how many it drew.
int DrawInfoTextPage(QPainter& painter, const QRect& rect, const PeakColumnWidths& widths, const QStringList& lines,
                     int first);

}  // namespace zarnms
