/*
 * Checks the text about a compound, both as plain lines for paper and as a rich document for the
 * screen, and the wrapping and placing of captions. CInfoTextWriter collects the text of a
 * spectrum and yields it through GetLines or Finish; DrawInfoTextPage then paints as many of the
 * plain lines as a page holds. Control characters at the start of a line or before a value tell
 * the page how to set it, so they appear in the expected strings. Widths are computed from the
 * font in use and not written as pixels, since fonts differ between machines.
 */
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gmock/gmock.h>

#include "common/spectrum/tagged_fields.h"
#include "common/view/list_view_props.h"
#include "drawing/text/caption.h"
#include "drawing/text/compound_text.h"
#include "drawing/text/info_text_page.h"
#include "drawing/view_style.h"
#include "samples.h"
#include "support/qt/printers.h"

namespace zarnms::test {
namespace {

using testing::ElementsAre;

QFontMetrics Metrics() {
    return QFontMetrics(SansFont(10));
}

// The width of 2000 is ample for the lines compared here, so wrapping does not get into the
// expected text.
QStringList PlainLines(const CSpectrum& spectrum, const CompoundTextOptions& options, const CompoundFacts& facts = {}) {
    CInfoTextWriter writer(Metrics(), 2000);
    writer.AddCompoundInfo(spectrum, options, facts);
    return writer.GetLines();
}

TEST(CompoundText, HasEveryBlockInOrder) {
    CSpectrum spectrum = SpectrumOf({{91, 999}, {92, 600}});
    CSpectrumData& data = spectrum.MakeUnique();
    data.name = "Toluene";
    data.formula = "C7H8";
    data.nominalMass = 92;
    // Stored as a plain number and shown with its hyphens: 108883 becomes 108-88-3.
    data.casNumber = 108883;
    data.registryNumber = 77;
    data.compoundId = 5;
    data.compoundHash = "abc";
    data.contributor = "A. Lab";
    // "CE" is among the tags given in the facts, so "CE=20" is taken out of the comment and gets a
    // line of its own; "pure" is what remains as the comment.
    data.comment = "CE=20 pure";
    data.synonyms = {"Toluol"};
    data.taggedFields = {MakeTaggedField(TaggedField::Notes, "dry"), MakeTaggedField(TaggedField::PrecursorType, "M+")};
    data.retentionIndexes = {{'S', 763, 0, 0}};
    // The first reference is empty and is passed over, so "Set" is numbered 1. The tab in it parts
    // the dataset from the contributor.
    const CompoundFacts facts{"mainlib",         {"CE"}, {"checked"}, {"", "Set\tMe"},
                              {{"TSCA", "yes"}}, "750",  "760",       "<b>1.</b> 763"};

    // The \f stands before a formula, the \r before a row of peaks and the \v before a retention
    // index row. The bold tags in the last fact are gone from the plain text.
    EXPECT_EQ(PlainLines(spectrum, {}, facts).join(u'\n').toStdString(),
              "Name: Toluene\nPrecursor type: M+\nFormula: \fC7H8\n"
              "MW: 92 CAS#: 108-88-3 ZARN#: 77 ID#:  N/A DB: mainlib\nCompound_ID: 5\nCompound_Hash: abc\n"
              "Contributor: A. Lab\nCE: 20 \nComment: pure\nNotes: dry\nStatus Log: \nchecked\n"
              "References \n1. Dataset: Set\nContributor: Me\n\n2 largest peaks: \n\r\t91\t999 |\t92\t600 |\n"
              "Synonyms: \n1. Toluol\nOther DBs: \n-----TSCA----- \nyes\n\n"
              "Experimental RI median±deviation (#data) \n\vDefinition:        \t763\n\n"
              "Estimated semi-standard non-polar retention index (n-alkane scale): \n750\n"
              "AI predicted semi-standard non-polar retention index (n-alkane scale): \n760\n"
              "Retention index. \n1. 763");
}

TEST(CompoundText, ListsPeaksAboveTheNoise) {
    CompoundTextOptions options{.compound = false,
                                .tenPeaks = false,
                                .intensityList = true,
                                .synonyms = false,
                                .columns = 2,
                                .byRows = false,
                                .noiseThreshold = 99};
    const CSpectrum spectrum =
        AccurateSpectrumOf({{"1", "98.6", {}, {}}, {"2", "98.4", {}, {}}, {"3", "999", {}, {}}, {"4", "100", {}, {}}});
    // With byRows off, the peaks run down the columns: 1 and 3 fill the first and 4 begins the
    // second, so the first row reads 1, 4.
    EXPECT_THAT(PlainLines(spectrum, options),
                ElementsAre("3 m/z Values and Intensities (1 low intensity peak is not shown): ",
                            "\r\t1\t98.6 |\t4\t100 |", "\r\t3\t999 |", ""));
    // An annotated peak gets a line of its own, padded with spaces, in place of the tabbed pairs.
    // Index 1 skips the heading.
    EXPECT_EQ(PlainLines(AccurateSpectrumOf({{"1234.56789", "999", "y1", {}}}), options)[1],
              "1234.56789       999    y1");
    options.tenPeaks = true;
    options.noiseThreshold = 0;
    // A single peak of intensity 0 yields neither a list nor a heading, even with no threshold.
    EXPECT_THAT(PlainLines(SpectrumOf({{1, 0}}), options), ElementsAre(""));
}

TEST(CompoundText, TextOfASpectrumIsNeverMarkup) {
    CSpectrum spectrum = SpectrumOf({{91, 999}});
    // Holds HTML, RTF and the control characters that have a meaning in the lines. Each control
    // character must turn into a space, or the name could pass for a formula or a row of peaks.
    spectrum.MakeUnique().name = "<b>{\\rtf1 &amp;\f\r1";
    spectrum.MakeUnique().formula = "CH4";
    EXPECT_EQ(PlainLines(spectrum, {}).front(), "Name: <b>{\\rtf1 &amp;  1");

    auto writer = CInfoTextWriter::InitRichText({});
    writer.AddCompoundInfo(spectrum, {}, {});
    QTextDocument document;
    writer.Finish(document);
    EXPECT_EQ(document.firstBlock().text(), "Name: <b>{\\rtf1 &amp;  1");
    // Only the writer's own label is underlined. The name beside it keeps its tags as visible
    // characters.
    EXPECT_TRUE(document.find("Name:").charFormat().fontUnderline());
    EXPECT_FALSE(document.find("rtf").charFormat().fontUnderline());
    // The formula is still set with a lowered 4, so plain treatment of the name does not cost the
    // formatting.
    EXPECT_EQ(document.find("4").charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
}

TEST(CompoundText, APageTakesTheLinesThatFit) {
    Canvas canvas({300, 200});
    // Room for three lines and two pixels more, too little for a fourth.
    const QRect page(10, 10, 280, 3 * InfoTextLineHeight(canvas.painter.fontMetrics()) + 2);
    const QStringList lines{"Formula: \fC7H8", "\r\t91\t999 |\t92\t600 |", "\r", "last"};
    const PeakColumnWidths widths = GetPeakColumnWidths(Metrics(), {});
    EXPECT_EQ(DrawInfoTextPage(canvas.painter, page, widths, lines, 0), 3);
    // The peak row has two pairs, and its closing bar marks the right edge of the second.
    EXPECT_NEAR(canvas.Ink().right(), page.x() + 2 * widths.pair, 3);
    EXPECT_EQ(DrawInfoTextPage(canvas.painter, page, widths, lines, 3), 1);
    EXPECT_EQ(DrawInfoTextPage(canvas.painter, page, widths, lines, 4), 0);
}

TEST(CompoundText, ExperimentalRetentionIndexesBeginPastTheWidestLabelOnScreenAndOnPaper) {
    CSpectrum spectrum = SpectrumOf({{91, 999}});
    spectrum.MakeUnique().retentionIndexes = {{'M', 2887, 0, 0}, {'U', 2887, 0, 0}};
    const CompoundTextOptions options{.compound = false, .tenPeaks = false, .intensityList = false, .synonyms = false};
    const QString value = "2887±N/A (0)";
    const QString widestLabel = "Semi-standard non-polar:";

    auto writer = CInfoTextWriter::InitRichText({});
    writer.AddCompoundInfo(spectrum, options, {});
    QTextDocument document;
    writer.Finish(document);
    document.setTextWidth(2000);
    std::vector<double> onScreen;
    for (const char* label : {"Semi-standard non-polar:", "Unspecified:"}) {
        const QTextBlock block = document.find(label).block();
        // The document is laid out lazily; asking for the rectangle of the block makes sure that
        // its lines exist before they are read.
        document.documentLayout()->blockBoundingRect(block);
        ASSERT_TRUE(block.text().endsWith(value)) << label;
        onScreen.push_back(block.layout()->lineAt(0).cursorToX(block.text().indexOf(value)));
    }
    EXPECT_GT(onScreen[0], QFontMetrics(document.defaultFont()).horizontalAdvance(widestLabel));
    // Both values begin at the same x, although "Unspecified:" is much the shorter label.
    EXPECT_EQ(onScreen[0], onScreen[1]);

    const QStringList lines = PlainLines(spectrum, options);
    std::vector<int> onPaper;
    for (const char* label : {"Semi-standard non-polar:", "Unspecified:"}) {
        const auto line = std::ranges::find_if(lines, [&](const QString& text) { return text.contains(label); });
        ASSERT_NE(line, lines.end()) << label;
        Canvas canvas({800, 100});
        canvas.painter.setFont(SansFont(10));
        // The page is one line high, so exactly the wanted line is painted, and its ink can be
        // measured alone.
        const QRect page(0, 0, 800, InfoTextLineHeight(Metrics()));
        ASSERT_EQ(DrawInfoTextPage(canvas.painter, page, {}, lines, static_cast<int>(line - lines.begin())), 1);
        // The two lines end in the same value, so equal right edges mean equal beginnings.
        onPaper.push_back(canvas.Ink().right());
    }
    EXPECT_GT(onPaper[0], Metrics().horizontalAdvance(widestLabel + value));
    EXPECT_NEAR(onPaper[0], onPaper[1], 1);
}

TEST(CompoundText, PrintedPeakLinesTakeTenPairsOrFiveButNoMoreThanFit) {
    const PeakColumnWidths widths{30, 20, 60};
    // Half a pair is added to each width and must not count. Room for 9 pairs gives 5, room for 3
    // gives 3, and even with no room for one the answer is 1, so that a caller always has a
    // column.
    for (const auto& [pairsOnPage, pairsOnLine] : {std::pair{12, 10}, {10, 10}, {9, 5}, {5, 5}, {3, 3}, {0, 1}})
        EXPECT_EQ(PrintedPeakColumns(widths, pairsOnPage * widths.pair + widths.pair / 2), pairsOnLine) << pairsOnPage;
}

TEST(Caption, NamesBreakAtTheirPunctuation) {
    const int width = Metrics().horizontalAdvance("Benzene, 1,2");
    // The width is just that of "Benzene, 1,2", so the hyphen no longer fits and opens the next
    // line.
    EXPECT_EQ(WrapTextToWidth(Metrics(), width, "Benzene, 1,2-dimethyl(oxo)").join('|'),
              "Benzene, 1,2|-dimethyl|(oxo)");
    // A hyphen that fits ends its line, rather than opening the next as a sign would.
    const QString name = "2,4-DINITROPHENOL";
    EXPECT_EQ(WrapTextToWidth(Metrics(), Metrics().horizontalAdvance("DINITROPHENOL"), name).join('|'),
              "2,4-|DINITROPHENOL");
    EXPECT_EQ(WrapTextToWidth(Metrics(), Metrics().horizontalAdvance("Menthol"), "(-)-Menthol").join('|'),
              "(-)-|Menthol");

    const QString unbroken(60, u'C');
    const QStringList lines = WrapTextToWidth(Metrics(), width, unbroken);
    // A name without punctuation is cut wherever the width ends, and the pieces joined again must
    // give the whole name.
    EXPECT_EQ(lines.join(""), unbroken);
    EXPECT_LE(Metrics().horizontalAdvance(lines.front()), width);
}

TEST(Caption, TakesTheTopOrTheBottomUnlessTooTall) {
    const QRect rect(10, 20, 200, 100);
    const int height = Metrics().height();
    // The number 15 in the caption takes that much from the width, 200 - 15 = 185, and the one
    // line of text takes its height from the bottom.
    EXPECT_EQ(LayoutCaption(Metrics(), rect, {"Name", false, 15}).spectrumRect, QRect(10, 20, 185, 100 - height));
    EXPECT_EQ(LayoutCaption(Metrics(), rect, {"Name", false, 0, CaptionPlace::Top}).spectrumRect,
              QRect(10, 20 + height, 200, 100 - height));
    EXPECT_EQ(LayoutCaption(Metrics(), rect, {}).spectrumRect, rect);
    const CaptionLayout tooTall = LayoutCaption(Metrics(), rect, {QString(500, u'C'), true});
    // When the text leaves no room, both rectangles come back empty and nothing is squeezed in.
    EXPECT_TRUE(tooTall.spectrumRect.isEmpty() && tooTall.captionRect.isEmpty());
}

}  // namespace
}  // namespace zarnms::test
