#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QTextOption>

#include <array>
#include <span>
#include <vector>

#include "common/spectrum/spectrum_data.h"

class QTextDocument;

namespace zarnms {

class CSpectTextViewProp;
class CSpectrum;
struct CompoundFacts;
struct CompoundTextOptions;

/// What follows it in a plain line is a formula.
inline constexpr QChar formulaMarker = u'\f';
/// Begins a plain line of peaks, each of them a TAB, the m/z, a TAB, the intensity and the divider.
inline constexpr QChar peakLineMarker = u'\r';
inline constexpr QStringView peakDivider = u" |";
/// Begins a plain line of an experimental retention index: its label, a TAB and its value, which begins at
/// `RetentionValueStop`.
inline constexpr QChar retentionLineMarker = u'\v';

struct PeakColumnWidths {
    int mz = 0;
    int intensity = 0;
    /// Both columns and the divider.
    int pair = 0;
};

/// Wide enough for every one of the peaks.
PeakColumnWidths GetPeakColumnWidths(const QFontMetrics& metrics, std::span<const AnnotatedPeak> peaks);

/// Past the widest label of an experimental retention index by a gap, so that the values line up in any font, as the
/// blanks of the labels line them up in a font of one width.
int RetentionValueStop(const QFontMetrics& metrics);

/// Collects the compound text line by line, as styled runs for a text view or as plain lines for `DrawInfoTextPage`.
/// Only `AddMarkup` gives any character of its text a meaning.
class CInfoTextWriter {
public:
    /// A writer of plain lines that are wrapped to `width` in the printer's font.
    CInfoTextWriter(const QFontMetrics& metrics, int width);

    /// A writer of rich text in the font and colours of a text view.
    static CInfoTextWriter InitRichText(const CSpectTextViewProp& settings);

    /// Everything known about a spectrum; see compound_text.h.
    void AddCompoundInfo(const CSpectrum& spectrum, const CompoundTextOptions& options, const CompoundFacts& facts);

    void AddText(const QString& text);
    /// A blank follows the title.
    void AddTitle(const QString& text);
    /// A number that leads an item: in the colour of titles, but not underlined. A blank keeps it from being
    /// read as the first locant of a name.
    void AddItemNumber(int number);
    void AddFormula(const QString& formula);
    /// Text with the tags <b>, <i>, <sup> and <sub>.
    void AddMarkup(const QString& text);
    void AddTab(int position, QTextOption::TabType type = QTextOption::LeftTab);
    /// One column of a peak line; the two numbers end at the two positions.
    void AddPeakPair(const QString& mz, const QString& intensity, int mzEnd, int intensityEnd);
    void EndLine(bool wrap = true);

    /// The peaks in lines of `columns` pairs, running along the lines or else down the columns.
    void WritePeakLines(std::span<const AnnotatedPeak> peaks, int columns, bool byRows);
    /// A line for each peak, with its annotation.
    void WriteAnnotatedPeaks(std::span<const AnnotatedPeak> peaks);
    /// The line of an experimental retention index, whose value begins at `RetentionValueStop`.
    void WriteRetentionIndex(const RetentionIndexEntry& entry);

    /// Replaces the document's content and default font by the ended lines.
    void Finish(QTextDocument& document) const;
    /// The ended lines, wrapped and with the markers above.
    QStringList GetLines() const;

private:
    enum class Role { Plain, Title, Mz, Intensity };

    struct Style {
        Role role = Role::Plain;
        bool underline = false;
        bool bold = false;
        bool italic = false;
        bool superscript = false;
        bool subscript = false;
    };

    struct Run {
        QString text;
        Style style;
    };

    struct Line {
        std::vector<Run> runs;
        QList<QTextOption::Tab> tabs;
        bool wrap = true;
    };

    void Add(const QString& text, const Style& style);
    void AddMarker(QChar marker);

    QFontMetrics metrics;
    int width = 0;
    bool rich = false;
    QFont font;
    /// By role.
    std::array<QColor, 4> colors;
    Line line;
    std::vector<Line> body;
};

}  // namespace zarnms
