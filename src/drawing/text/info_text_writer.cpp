/*
 * Collects styled runs in the current line, which `EndLine` moves to the body; a line that is not
 * ended appears in no output. The same calls serve two outputs: `Finish` turns the body into
 * blocks of a text document with tab stops and formats, and `GetLines` joins the runs to strings
 * and wraps them. A plain writer also records marker characters, by which `DrawInfoTextPage`
 * recognizes formulas, peaks and retention indexes, while a rich one leaves them out.
 */
#include "drawing/text/info_text_writer.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "common/view/list_view_props.h"
#include "drawing/text/caption.h"
#include "drawing/view_style.h"

namespace zarnms {
namespace {

constexpr qsizetype minMzDigits = 4;
constexpr qsizetype minIntensityDigits = 3;
constexpr int plainNumberWidth = 8;

/// Line feeds and TABs lay the text out; other control characters could be taken for markers.
QString WithoutControls(QString text) {
    // Done first, since the loop would turn the carriage return into a blank at the end of the
    // line.
    text.replace("\r\n", "\n");
    for (QChar& character : text) {
        if (character < u' ' && character != u'\n' && character != u'\t') {
            character = u' ';
        }
    }
    return text;
}

}  // namespace

PeakColumnWidths GetPeakColumnWidths(const QFontMetrics& metrics, std::span<const AnnotatedPeak> peaks) {
    qsizetype mzDigits = minMzDigits;
    qsizetype intensityDigits = minIntensityDigits;
    for (const AnnotatedPeak& peak : peaks) {
        mzDigits = std::max(mzDigits, peak.mz.size());
        intensityDigits = std::max(intensityDigits, peak.intensity.size());
    }
    // If a digit is 8 wide and a blank or bar 4, peaks of at most 4 and 3 characters give 36, 28
    // and a pair of 72, which is the distance from one pair to the next.
    const int mz = metrics.horizontalAdvance(QString(mzDigits, u'0') + u' ');
    const int intensity = metrics.horizontalAdvance(QString(intensityDigits, u'0') + u' ');
    return {mz, intensity, mz + intensity + metrics.horizontalAdvance(peakDivider.toString())};
}

int RetentionValueStop(const QFontMetrics& metrics) {
    int widest = 0;
    for (const QString& label : RetentionIndexEntry::Labels()) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
    }
    return widest + metrics.horizontalAdvance("    ");
}

CInfoTextWriter::CInfoTextWriter(const QFontMetrics& metrics, int width) : metrics(metrics), width(width) {}

CInfoTextWriter CInfoTextWriter::InitRichText(const CSpectTextViewProp& settings) {
    const QFont font = ToQFont(settings.font);
    const CSpectTextViewProp themed = Themed(settings);
    // Width 0, as only `GetLines` wraps by it; a text document wraps its own blocks.
    CInfoTextWriter writer(QFontMetrics(font), 0);
    writer.rich = true;
    writer.font = font;
    // In the order of `Role`, whose value is the index into this array in `Finish`.
    writer.colors = {ToQColor(themed.Color(ColorId::PlainText)), ToQColor(themed.Color(ColorId::Titles)),
                     ToQColor(themed.Color(ColorId::Masses)), ToQColor(themed.Color(ColorId::Abundances))};
    return writer;
}

void CInfoTextWriter::Add(const QString& text, const Style& style) {
    if (!text.isEmpty()) {
        line.runs.push_back({WithoutControls(text), style});
    }
}

// Bypasses `Add`, whose `WithoutControls` would turn the marker into a blank.
void CInfoTextWriter::AddMarker(QChar marker) {
    if (!rich) {
        line.runs.push_back({marker, {}});
    }
}

void CInfoTextWriter::AddText(const QString& text) {
    Add(text, {});
}

void CInfoTextWriter::AddTitle(const QString& text) {
    Add(text, {.role = Role::Title, .underline = true});
    AddText(" ");
}

void CInfoTextWriter::AddItemNumber(int number) {
    Add(QString::number(number) + ". ", {.role = Role::Title});
}

void CInfoTextWriter::AddFormula(const QString& formula) {
    AddMarker(formulaMarker);
    for (const QChar character : formula) {
        // C6H12 becomes five runs with 6, 1 and 2 lowered. `GetLines` ignores the styles and joins
        // them to C6H12 again.
        Add(character, {.subscript = character.isDigit()});
    }
}

void CInfoTextWriter::AddMarkup(const QString& text) {
    static const QRegularExpression tags("<(/?)(b|i|sup|sub)>");
    Style style;
    qsizetype start = 0;
    for (const QRegularExpressionMatch& tag : tags.globalMatch(text)) {
        Add(text.sliced(start, tag.capturedStart() - start), style);
        const QString name = tag.captured(2);
        // A reference into the running style, so that different nested tags combine. Depth is not
        // counted: the first closing tag ends its setting, and a tag left open lasts to the end of
        // the text.
        bool& setting = name == "b"     ? style.bold
                        : name == "i"   ? style.italic
                        : name == "sup" ? style.superscript
                                        : style.subscript;
        setting = tag.capturedLength(1) == 0;
        start = tag.capturedEnd();
    }
    Add(text.sliced(start), style);
}

void CInfoTextWriter::AddTab(int position, QTextOption::TabType type) {
    // Only `Finish` uses the position. A plain line keeps just the TAB character, and whatever
    // draws it has to work out the stop anew.
    line.tabs.append(QTextOption::Tab(position, type));
    AddText("\t");
}

void CInfoTextWriter::AddPeakPair(const QString& mz, const QString& intensity, int mzEnd, int intensityEnd) {
    const QString divider = peakDivider.toString();
    AddTab(mzEnd, QTextOption::RightTab);
    Add(mz, {.role = Role::Mz});
    // A right tab aligns all the text up to the next TAB or the end of the line, divider included.
    // The stop therefore lies a divider's width further right, and the number itself ends at
    // `intensityEnd`.
    AddTab(intensityEnd + metrics.horizontalAdvance(divider), QTextOption::RightTab);
    Add(intensity, {.role = Role::Intensity});
    AddText(divider);
}

void CInfoTextWriter::EndLine(bool wrap) {
    line.wrap = wrap;
    body.push_back(std::exchange(line, {}));
}

void CInfoTextWriter::WritePeakLines(std::span<const AnnotatedPeak> peaks, int columns, bool byRows) {
    const PeakColumnWidths widths = GetPeakColumnWidths(metrics, peaks);
    const int count = static_cast<int>(peaks.size());
    columns = std::max(columns, 1);
    const int rows = (count + columns - 1) / columns;
    for (int row = 0; row < rows; ++row) {
        AddMarker(peakLineMarker);
        for (int column = 0; column < columns; ++column) {
            // 7 peaks in 3 columns take 3 rows. Down the columns, row 0 gets peaks 0, 3 and 6 and
            // row 1 gets 1 and 4. Pairs are missing only at the end of a row, which matters
            // because `DrawPeakLine` places them by counting.
            const int index = byRows ? row * columns + column : column * rows + row;
            if (index < count) {
                const int mzEnd = column * widths.pair + widths.mz;
                AddPeakPair(peaks[index].mz, peaks[index].intensity, mzEnd, mzEnd + widths.intensity);
            }
        }
        EndLine(false);
    }
}

void CInfoTextWriter::WriteAnnotatedPeaks(std::span<const AnnotatedPeak> peaks) {
    const PeakColumnWidths widths = GetPeakColumnWidths(metrics, peaks);
    for (const AnnotatedPeak& peak : peaks) {
        if (rich) {
            Add(peak.mz, {.role = Role::Mz});
            AddTab(widths.mz);
            Add(peak.intensity, {.role = Role::Intensity});
            AddTab(widths.mz + widths.intensity);
        } else {
            // Blanks line up these columns in a font of one width. A number longer than 8
            // characters is not cut but pushes the rest of the line to the right.
            AddText(peak.mz.rightJustified(plainNumberWidth) + "  " + peak.intensity.rightJustified(plainNumberWidth) +
                    "    ");
        }
        AddText(peak.annotation);
        EndLine();
    }
}

void CInfoTextWriter::WriteRetentionIndex(const RetentionIndexEntry& entry) {
    const QString text = entry.Format();
    if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) {
        AddMarker(retentionLineMarker);
        AddText(text.first(tab));
        AddTab(RetentionValueStop(metrics));
        AddText(text.sliced(tab + 1));
    } else {
        AddText(text);
    }
    EndLine();
}

void CInfoTextWriter::Finish(QTextDocument& document) const {
    document.clear();
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const Line& ended : body) {
        QTextBlockFormat block;
        block.setTabPositions(ended.tabs);
        block.setNonBreakableLines(!ended.wrap);
        // A cleared document already has one empty block; inserting another for the first line
        // would leave a blank line on top.
        if (&ended == &body.front()) {
            cursor.setBlockFormat(block);
        } else {
            cursor.insertBlock(block, {});
        }
        for (const auto& [text, style] : ended.runs) {
            QTextCharFormat format;
            format.setForeground(colors[static_cast<std::size_t>(style.role)]);
            format.setFontUnderline(style.underline);
            format.setFontItalic(style.italic || font.italic());
            // Bold text does not get lighter than the view's font, such as one of weight 900.
            format.setFontWeight(style.bold ? std::max(QFont::Bold, font.weight()) : font.weight());
            format.setVerticalAlignment(style.superscript ? QTextCharFormat::AlignSuperScript
                                        : style.subscript ? QTextCharFormat::AlignSubScript
                                                          : QTextCharFormat::AlignNormal);
            cursor.insertText(text, format);
        }
    }
    cursor.endEditBlock();
}

QStringList CInfoTextWriter::GetLines() const {
    QStringList lines;
    for (const Line& ended : body) {
        QString text;
        for (const Run& run : ended.runs) {
            text += run.text;
        }
        // Without wrapping, a line feed inside the text still starts a new string, so that each
        // entry is a single line to draw.
        lines += ended.wrap && width > 0 ? WrapTextToWidth(metrics, width, text) : text.split(u'\n');
    }
    return lines;
}

}  // namespace zarnms
