/*
 * Exercises the readers for JCAMP-DX, MGF, DTA, PKL, mzXML and mzData, the detection of a format,
 * and the text form of a TIC. Most tests build a small file in memory and pass it to Outcomes,
 * which gives one text per entry: its name if it was read, or the line and reason if it was
 * refused. ReadFirst and SpectrumFile::Read then show the contents of single entries. Two rules
 * recur: a bad entry must not cost its neighbours, and a short input must not unfold into a huge
 * amount of data.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/error.h"
#include "base/text.h"
#include "formats/spectrum_reader.h"
#include "formats/text/jcamp_ordinates.h"
#include "formats/tic.h"
#include "formats/xml/xml_scans.h"
#include "support/run_files.h"
#include "text_spectra.h"

namespace zarnms::formats {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(Jcamp, AllCompressedFormsGiveTheSameOrdinates) {
    // The first number of a line is its abscissa, not an ordinate. In "1AJT%jX", A is the value 1,
    // J adds 1, T makes that two steps, % adds 0, and jX takes away 1 six times, which ends at -3.
    // After a line that ends in differences, the next one repeats the last ordinate as a check:
    // the c of "10c" and the C of "3C%jX" add no point.
    const std::vector<std::string_view> tables[] = {
        {"1 1 2 3 3 2 1 0 -1 -2 -3"}, {"1+1+2+3+3+2+1+0-1-2-3"}, {"1ABCCBA@abc"}, {"1ABCTBA@abc"}, {"1AJJ%jjjjjj"},
        {"1AJT%jX", "10c"},           {"1AJT", "3C%jX"},
    };
    for (const auto& lines : tables)
        EXPECT_THAT(DecodeOrdinates(lines).values, ElementsAre(1, 2, 3, 3, 2, 1, 0, -1, -2, -3)) << lines.front();
}

// Java prints 12345678.0 as "1.2345678E7", without the exponent's sign that the standard asks for. Before a
// separator or the end of the line that is an exponent; before another value, "E" starts a squeezed one.
TEST(Jcamp, OrdinatesMayHaveAnExponentWithoutItsSign) {
    // In "1.5E0J0" a J follows, so E0 is the squeezed value 50 and J0 adds 10. In "15E2" the
    // number before the E has no decimal point, so even at the end of the line E2 is the value 52.
    // The abscissa takes no exponent either: "40.5E0" is abscissa 40.5 and ordinate 50.
    const std::pair<std::string_view, std::vector<double>> cases[] = {
        {"40.0 1.2345678E7 0.0 2.5E6", {12345678, 0, 2500000}},
        {"40 1.25E2,2.5e1;1.5E+2", {125, 25, 150}},
        {"40 1.5E0J0", {1.5, 50, 60}},
        {"40 15E2", {15, 52}},
        {"40.5E0", {50}},
    };
    for (const auto& [line, values] : cases)
        EXPECT_THAT(DecodeOrdinates({line}).values, testing::ElementsAreArray(values)) << line;
}

TEST(Jcamp, ADuplicateCountUnfoldsToAThousandPointsForEachByteOfTheTableAtMostAndSixteenOtherThanZero) {
    // The line end counts as a byte, so "1@S000" has seven and may unfold to 7000 points. S000
    // stands for a count of 1000, which includes the value that it repeats.
    EXPECT_EQ(DecodeOrdinates({"1@S000"}).values.size(), 1000U) << "a thousand zeros in seven bytes";
    // Eight bytes allow 8000 points, and S0000 asks for 10000.
    EXPECT_THAT([] { DecodeOrdinates({"1@S0000"}); },
                testing::ThrowsMessage<zarnms::Error>(HasSubstr("more than 8000 points")));
    EXPECT_EQ(DecodeOrdinates({"1AS1"}).values.size(), 11U) << "eleven ones in five bytes";
    // Points other than zero have the tighter limit, 7 * 16 = 112, because they can become peaks
    // while zeros do not.
    EXPECT_THAT([] { DecodeOrdinates({"1AS000"}); },
                testing::ThrowsMessage<zarnms::Error>(HasSubstr("more than 112 points other than zero")));
    // A repeated difference of 1 gives a new value at each step, so it must come under the same
    // limit as a repeated value.
    EXPECT_THAT([] { DecodeOrdinates({"1AJS000"}); },
                testing::ThrowsMessage<zarnms::Error>(HasSubstr("points other than zero")))
        << "a run of differences";
}

TEST(Jcamp, ReadsLinkedBlocksAndRefusesTheBadOnes) {
    const std::string text =
        "##TITLE=all\n##DATA TYPE=LINK\n"
        "##TITLE=even\n##DATA TYPE=MASS SPECTRUM\n##FIRSTX=40\n##LASTX=43\n##NPOINTS=4\n##XYDATA=(X++(Y..Y))\n40@E@A0\n"
        "##END=\n"
        "##TITLE=miscounted\n##FIRSTX=40\n##LASTX=43\n##NPOINTS=4\n##XYDATA=(X++(Y..Y))\n40 150 25 0 3 7\n##END=\n"
        "##TITLE=light\n##DATA TYPE=INFRARED SPECTRUM\n##PEAK TABLE=(XY..XY)\n900,1\n##END=\n"
        "##TITLE=damaged\n##XYDATA=(X++(Y..Y))\n1AJ\n2CJ\n##END=\n"
        "##TITLE=endless\n##XYDATA=(X++(Y..Y))\n1AS999999999999\n##END=\n"
        "##TITLE=scaled $$ remark\n##XFACTOR=0.5\n##XYPOINTS=(XY..XY)\n82,1 $$ remark\n##END=\n##END=\n";
    EXPECT_THAT(
        Outcomes("a.jdx", text),
        ElementsAre("even", "11: the table holds 5 values, more than the 4 of its NPOINTS",
                    HasSubstr("not a mass spectrum"), HasSubstr("check value"), HasSubstr("more than"), "scaled"));
    const SpectrumFile file("a.jdx", text);
    EXPECT_EQ(PeakText(file.Read(0)), "41 500, 43 999");
    // Refused blocks keep their index, so "scaled" is entry 5. Its m/z is 82 * 0.5 = 41, and the
    // remark after $$ belongs neither to the title nor to the peak.
    EXPECT_EQ(PeakText(file.Read(5)), "41 999");
}

// Every m/z or intensity depends on its factor, so one that cannot be read refuses the block, where it once stood as 1.
TEST(Jcamp, AFactorThatCannotBeReadRefusesTheBlock) {
    const auto block = [](std::string_view labels) {
        return fmt::format("##TITLE=A\n{}\n##PEAK TABLE=(XY..XY)\n82,1 84,2\n##END=\n", labels);
    };
    // A decimal comma is accepted, so 82 and 84 become 41 and 42. A factor left empty counts as
    // not given and leaves the values as they stand, unlike one that holds something unreadable.
    const std::pair<const char*, const char*> cases[] = {
        {"##XFACTOR=0,5", "41 500, 42 999"},
        {"##XFACTOR=\n##YFACTOR=2", "82 500, 84 999"},
        {"##XFACTOR=abc", "1: ##XFACTOR=abc is not a factor above 0"},
        {"##YFACTOR=0", "1: ##YFACTOR=0 is not a factor above 0"},
        {"##XFACTOR=-1", "1: ##XFACTOR=-1 is not a factor above 0"},
    };
    for (const auto& [labels, outcome] : cases) {
        const std::vector<std::string> outcomes = Outcomes("a.jdx", block(labels));
        ASSERT_EQ(outcomes.size(), 1u) << labels;
        // The outcome "A" is the block's title and means that it was read, so its peaks are
        // compared. Any other outcome is the reason for the refusal.
        EXPECT_EQ(outcomes[0] == "A" ? PeakText(ReadFirst("a.jdx", block(labels))) : outcomes[0], outcome) << labels;
    }
    // A step may be negative, for a table that runs downwards, so the message excludes only 0
    // where those of the factors ask for a value above 0.
    EXPECT_THAT(Outcomes("a.jdx", "##TITLE=A\n##DELTAX=x\n##XYDATA=(X++(Y..Y))\n40 150 25\n##END=\n"),
                ElementsAre("1: ##DELTAX=x is not a factor other than 0"));
}

TEST(Jcamp, PagesRepeatTheirBlocksHeaderOnlySoFar) {
    // Builds an NTUPLES block with a header of the given number of lines and one peak per page, at
    // m/z 41 for page 1, 42 for page 2 and so on.
    const auto block = [](std::string_view title, std::size_t headerLines, int pages) {
        std::string text = fmt::format("##TITLE={}\n##DATA TYPE=MASS SPECTRUM\n##NTUPLES=MASS SPECTRUM\n", title);
        for (std::size_t i = 0; i < headerLines; ++i)
            text += fmt::format("##$NOTE{}=a note that every page repeats\n", i);
        for (int page = 1; page <= pages; ++page)
            text += fmt::format("##PAGE=T={}\n##DATA TABLE=(XY..XY), PEAKS\n{},1\n", page, 40 + page);
        return text + "##END NTUPLES=MASS SPECTRUM\n##END=\n";
    };
    // The second block's header of 0.4 MB, read again for each of its 100 pages, would come to 40 MB.
    const std::vector<std::string> outcomes = Outcomes("a.jdx", block("run", 2, 2) + block("long", 10'000, 100));
    // Each refused page still counts as an entry: 2 pages of the short block and 100 of the long
    // one. The limit is applied to each block by itself, so the short one is read although the
    // file also holds the long one.
    ASSERT_EQ(outcomes.size(), 102U);
    EXPECT_THAT(std::vector(outcomes.begin(), outcomes.begin() + 2), ElementsAre("run (T=1)", "run (T=2)"));
    EXPECT_THAT(std::vector(outcomes.begin() + 2, outcomes.end()),
                testing::Each(HasSubstr("the 100 pages of its NTUPLES block")));
}

TEST(Jcamp, EachPageIsReadWithTheLabelsOfItsBlockWhichItsOwnHide) {
    const std::string text =
        "##TITLE=run $$ cut\n##DATA TYPE=MASS SPECTRUM\n##NTUPLES=MASS SPECTRUM\n##$NAME=run $$ whole\n"
        "##VAR_NAME=MASS, INTENSITY, RETENTION TIME\n##SYMBOL=X, Y, T\n##UNITS=M/Z, RELATIVE ABUNDANCE, MINUTES\n"
        "##FACTOR=1, 1, 1\n##MOLFORM=C2 H6 O\n##$SOLVENT=water\n"
        "##PAGE=T=1.5\n##DATA TABLE=(XY..XY), PEAKS\n41,2\n"
        "##PAGE=T=2.5\n##FACTOR=2, 1, 1\n##$SOLVENT=air\n##DATA TABLE=(XY..XY), PEAKS\n43,2\n"
        "##END NTUPLES=MASS SPECTRUM\n##END=\n";
    // The values of ##FACTOR go with the columns of ##SYMBOL, so the second page's "2, 1, 1"
    // doubles m/z alone, from 43 to 86. T is declared as the retention time in minutes, which is
    // how ##PAGE=T=1.5 becomes a field.
    const SpectrumFile file("a.jdx", text);
    ASSERT_EQ(file.Count(), 2U);
    const Spectrum first = file.Read(0);
    const Spectrum second = file.Read(1);
    for (const Spectrum* page : {&first, &second}) {
        // The name comes from ##$NAME in preference to ##TITLE, and the $$ in it starts no remark
        // as it would in the title.
        EXPECT_EQ(page->name, "run $$ whole");
        EXPECT_EQ(page->formula, "C2H6O");
        // Both pages keep the block's solvent in the comment. The second page's own solvent is
        // added there beside it, while its ##FACTOR replaces that of the block.
        EXPECT_THAT(page->comment, HasSubstr("SOLVENT=water"));
    }
    EXPECT_EQ(first.experimental.Get(Experimental::RetentionTime), "1.5");
    EXPECT_EQ(second.experimental.Get(Experimental::RetentionTime), "2.5");
    EXPECT_EQ(PeakText(first), "41 999") << "the block's factor";
    EXPECT_EQ(PeakText(second), "86 999") << "the page's own factor";
    // What a page sets for itself must not leak into the pages before it.
    EXPECT_THAT(first.comment, testing::Not(HasSubstr("air")));
    EXPECT_THAT(second.comment, HasSubstr("SOLVENT=air"));
}

TEST(Mgf, AppliesGlobalKeysAndSurvivesAnUnclosedEntry) {
    const std::string text =
        "CHARGE=2-\nBEGIN IONS\nTITLE=cut\n50 1\n"
        "BEGIN IONS\nTITLE=a=b\nPEPMASS=406.28 1200\nRTINSECONDS=90\n50.5 1 1+\nEND IONS\n";
    EXPECT_THAT(Outcomes("a.mgf", text), ElementsAre("2: the entry has no \"END IONS\" line", "a=b"));
    const Spectrum spectrum = SpectrumFile("a.mgf", text).Read(1);
    EXPECT_EQ(spectrum.precursorMz, 406.28);
    // The charge is given once above the entries, and its sign sets the polarity. The time of 90
    // seconds is kept as 1.5 minutes, and the third column of the peak line does not stop the peak
    // from being read.
    EXPECT_EQ(spectrum.Charge(), 2);
    EXPECT_EQ(spectrum.polarity, Polarity::Negative);
    EXPECT_EQ(spectrum.experimental.Get(Experimental::RetentionTime), "1.5");
}

// Read without its precursor, an entry would come in as a spectrum of another kind, with the value in its comment.
TEST(Mgf, APrecursorThatCannotBeReadIsToldAtItsLine) {
    // N/A and 0 are ways to say that the precursor is unknown, so those entries are read without
    // one. An intensity after the m/z is no fault, and the message quotes only the first word,
    // without the blanks before it.
    EXPECT_THAT(Outcomes("a.mgf",
                         "BEGIN IONS\nTITLE=text\nPEPMASS=abc\n50 1\nEND IONS\n"
                         "BEGIN IONS\nTITLE=unknown\nPEPMASS=N/A\n50 1\nEND IONS\n"
                         "BEGIN IONS\nTITLE=zero\nPEPMASS=0\n50 1\nEND IONS\n"
                         "BEGIN IONS\nTITLE=comma\nPEPMASS=406,28 1200\n50 1\nEND IONS\n"
                         "BEGIN IONS\nTITLE=later\nPEPMASS=  x1 1200\n50 1\nEND IONS\n"
                         "BEGIN IONS\nTITLE=negative\nPEPMASS=-406.28\n50 1\nEND IONS\n"
                         "BEGIN IONS\nTITLE=beyond\nPEPMASS=2e6\n50 1\nEND IONS\n"),
                ElementsAre("3: \"PEPMASS=abc\" gives no precursor m/z", "unknown", "zero", "comma",
                            "23: \"PEPMASS=x1\" gives no precursor m/z",
                            "28: \"PEPMASS=-406.28\" gives no precursor m/z between 1 and 1000000",
                            "33: \"PEPMASS=2e6\" gives no precursor m/z between 1 and 1000000"));
}

TEST(Mgf, GivesItsGlobalKeysToEachEntryOnlySoFar) {
    // An instrument of 0.1 MB, given to each of 400 entries, would come to 40 MB.
    std::string text =
        "INSTRUMENT=" + std::string(100'000, 'x') + "\nBEGIN IONS\nTITLE=own\nINSTRUMENT_TYPE=qtof\n50 1\nEND IONS\n";
    for (int entry = 1; entry < 400; ++entry)
        text += "BEGIN IONS\n50 1\nEND IONS\n";
    const std::vector<std::string> outcomes = Outcomes("a.mgf", text);
    ASSERT_EQ(outcomes.size(), 400U);
    EXPECT_EQ(outcomes.front(), "own");
    // The other 399 entries are refused one by one, so the count and the order of the entries stay
    // those of the file.
    EXPECT_THAT(std::vector(outcomes.begin() + 1, outcomes.end()),
                testing::Each(HasSubstr("outside the entries, given to each of the file's 400 entries")));
}

TEST(Mgf, AnIonWithoutAnIntensityCountsAsMuchAsEveryOtherSuchIon) {
    // An ion without an intensity counts as 1. If that holds for the whole list, each peak is the
    // strongest and becomes 999; beside an ion of 999 it stays at 1. Text in place of an intensity
    // is a fault, and so is a negative m/z.
    const std::pair<const char*, const char*> cases[] = {
        {"100.5\n200.25\r\n300", "100.5 999, 200.25 999, 300 999"},
        {"100.5\n200.25 999", "100.5 1, 200.25 999"},
        {"100.5\n200.25 abc", "\"200.25 abc\" is not a peak"},
        {"100.5\nabc", "\"abc\" is not a peak"},
        {"-100.5\n200.25", "\"-100.5\" is not a peak"},
    };
    for (const auto& [ions, outcome] : cases) {
        std::string found;
        // The file holds one entry, so one of the two callbacks sets the text. The reason in a
        // SkippedEntry comes without the line number that Outcomes puts before it.
        SpectrumFile("a.mgf", fmt::format("BEGIN IONS\nPEPMASS=400.2\n{}\nEND IONS\n", ions))
            .ReadEach(
                {}, [&](std::size_t, Spectrum&& spectrum) { found = PeakText(spectrum); },
                [&](const SkippedEntry& entry) { found = entry.reason; });
        EXPECT_EQ(found, outcome) << ions;
    }
}

TEST(DtaAndPkl, PartTheirEntries) {
    // In a PKL file a line of three numbers starts an entry, with or without an empty line before
    // it. The empty line before the last peak therefore parts nothing, and the peak stays with the
    // second entry.
    EXPECT_THAT(Outcomes("a.pkl", "500.2 10 2\n100 1\n600.2 10 2\n100 1\n\n100 1\n"), ElementsAre("a #1", "a #2"));
    // A peak before the first precursor line is an entry of its own that is refused, so the good
    // one after it is numbered 2.
    EXPECT_THAT(Outcomes("a.pkl", "100 1\n500.2 10 2\n100 1\n"),
                ElementsAre("1: \"100 1\" does not describe a precursor", "a #2"));
    EXPECT_THAT(Outcomes("a.dta", "1000 2\n100 1\n\n\n900 1\n100 1\n"), ElementsAre("a #1", "a #2"));
}

// A DTA file may hold several spectra, each after an empty line and starting with its [M+H]+ and charge. An empty
// line left elsewhere, within a list of peaks, parts nothing.
TEST(DtaAndPkl, AnEmptyLinePartsSpectraOnlyBeforeALineThatStartsOne) {
    // In "200 2.5" the second number is no whole charge, so the line is a peak. A whole number
    // alone does not make a start: "200 7", followed by 300, goes on with the list, while "600.3
    // 2", followed by the lower 150, starts a spectrum. Several empty lines in a row part only
    // once, those at the start or end of the file add no entry, and a line that holds only a CR
    // counts as empty.
    const std::pair<const char*, std::vector<std::size_t>> cases[] = {
        {"1000.5 2\n100 1.5\n\n200 2.5\n300 3.5\n", {3}},
        {"1000.5 2\n100 5\n\n200 7\n300 9\n", {3}},
        {"1000.5 2\n100 5\n200 7\n\n300 9\n\n", {3}},
        {"\n1000.5 2\n100 5\n\n\n900.4 1\n150 3\n\n", {1, 1}},
        {"1000.5 2\n100 5\n\r\n900.4 3\n150 3\n\n200 3\n", {1, 2}},
        {"1000.5 2\n100 5\n\n1001.5 2\n200 7\n1002.1 9\n", {1, 2}},
        {"1000.5 2\n100 5\n\n600.3 2\n150 3\n900 4\n", {1, 2}},
    };
    // The number of peaks in each spectrum shows where the file was parted, as a line wrongly
    // taken for a start would be missing from the count. No entry may be refused here.
    for (const auto& [text, peaks] : cases) {
        std::vector<std::size_t> found;
        SpectrumFile("a.dta", text)
            .ReadEach(
                {}, [&](std::size_t, Spectrum&& spectrum) { found.push_back(spectrum.accuratePeaks.size()); },
                [&](const SkippedEntry& entry) { ADD_FAILURE() << text << entry.reason; });
        EXPECT_EQ(found, peaks) << text;
    }
    const SpectrumFile file("a.dta", "1000.5 2\n100 5\n\n900.4 1\n150 3\n");
    // At charge 1 the [M+H]+ mass that opens a DTA spectrum is its precursor m/z, with nothing to
    // convert.
    EXPECT_EQ(file.Read(1).precursorMz, 900.4);
}

TEST(DtaAndPkl, JoinedDtaFilesGiveEachSpectrumUnderItsFilesName) {
    const std::string line(35, '=');
    const std::string text = fmt::format(
        "{0} \"run.0002.0002.2.dta\" {0}\n1000.5 2\n100 5\n200 7\n{0} \"run.0003.0003.3.DTA\" {0}\n\n1400.2 3\n"
        "1500 3\n\n{0}\n900.4 1\n150 3\n",
        line);
    // A separator gives the quoted file name without its extension, in either letter case. One
    // without a name still starts a spectrum, which is then called after the file and its
    // position. Empty lines next to a separator are passed over and add no entry.
    EXPECT_THAT(Outcomes("a.dta", text), ElementsAre("run.0002.0002.2", "run.0003.0003.3", "a #3"));
    const SpectrumFile file("a.dta", text);
    EXPECT_EQ(file.Read(1).accuratePeaks.size(), 1u);
    EXPECT_EQ(file.Read(1).Charge(), 3);
    EXPECT_EQ(file.Read(2).precursorMz, 900.4);
}

TEST(MzXml, ADamagedScanCostsOnlyItself) {
    const std::string good = "<peaks precision='32'>QsgAAD+AAAA=</peaks>";
    const std::string text = fmt::format(
        "<mzXML><msRun>\n<!-- <scan num='0'> -->\n<scan num='1' retentionTime='PT1M30S'>{0}\n"
        "<scan num='2'><peaks>Qsg</oops></scan></scan>\n<scan num='3'><peaks>QsgAAA==</peaks></scan>\n"
        "<scan num='4'><peaks compressionType='zlib'>QsgAAA==</peaks></scan>\n<scan num='5'/>\n<scan num='6'>{0}",
        good);
    // The scan inside the XML comment is not counted. Scan 2 lies within scan 1, yet its
    // mismatched tag refuses scan 2 alone. Scan 6 is read although the file ends before its end
    // tag, since its peaks are complete.
    EXPECT_THAT(Outcomes("a.mzxml", text),
                ElementsAre("Scan 1 (1.500 min)", HasSubstr("4: malformed XML"), HasSubstr("0 intensities"),
                            HasSubstr("damaged"), HasSubstr("no peaks"), "Scan 6"));
    EXPECT_EQ(PeakText(ReadFirst("a.mzxml", text)), "100 999");
}

/// The bytes of values of a type, in network order or not.
template <typename Real>
std::string RealBytes(std::initializer_list<Real> values, bool network) {
    std::string bytes;
    for (const Real value : values) {
        std::string one(sizeof(Real), '\0');
        std::memcpy(one.data(), &value, sizeof(Real));
        // The bytes need turning when the wanted order is not the machine's own. Network order is
        // big-endian, so that is the case when both sides are true, on a little-endian machine,
        // and when both are false, on a big-endian one.
        if (network == (std::endian::native == std::endian::little))
            std::ranges::reverse(one);
        bytes += one;
    }
    return bytes;
}

// An m/z that a writer held as a 32-bit real comes with the digits it wrote, not with those that the real adds.
TEST(MzXml, ReadsArraysOfEitherPrecisionAndByteOrderPackedOrNot) {
    constexpr const char* asWritten = "41.0265 100, 543.2109 999";
    constexpr const char* inDoubles = "41.0265 100, 543.210987 999";
    // An mzXML array holds m/z and intensity by turns, so these four values are two peaks.
    const std::string singles = RealBytes<float>({41.0265F, 100, 543.2109F, 999}, true);
    const std::string doubles = RealBytes<double>({41.0265, 100, 543.210987, 999}, false);
    const struct {
        const char* attributes;
        std::string base64;
        const char* peaks;
    } cases[] = {
        {"precision='32' byteOrder='network'", test::ToBase64(singles), asWritten},
        {"precision='32' byteOrder='network' compressionType='zlib'", test::ToBase64(test::Compressed(singles)),
         asWritten},
        {"precision='32' byteOrder='little'", test::ToBase64(RealBytes<float>({41.0265F, 100, 543.2109F, 999}, false)),
         asWritten},
        {"precision='64' byteOrder='little' compressionType='zlib'", test::ToBase64(test::Compressed(doubles)),
         inDoubles},
        {"precision='64' byteOrder='network' compressionType='none'",
         test::ToBase64(RealBytes<double>({41.0265, 100, 543.210987, 999}, true)), inDoubles},
        // 32-bit values that a converter copied into a 64-bit array.
        {"precision='64' byteOrder='network'", test::ToBase64(RealBytes<double>({41.0265F, 100, 543.2109F, 999}, true)),
         asWritten},
    };
    // The digits of 543.210987 do not fit a 32-bit real, so a 64-bit array must give them back in
    // full. Only where the 64-bit values are exactly those of 32-bit reals, as in the last case,
    // do they come shortened to the digits first written.
    for (const auto& [attributes, base64, peaks] : cases) {
        const std::string text = fmt::format(
            "<mzXML><msRun><scan num='1' peaksCount='2'><peaks {} pairOrder='m/z-int'>{}</peaks></scan></msRun>"
            "</mzXML>",
            attributes, base64);
        EXPECT_EQ(PeakText(ReadFirst("a.mzxml", text)), peaks) << attributes;
    }
}

// Some converters leave the polarity to the instrument's filter line, and some spell it out.
TEST(XmlScans, ThePolarityMayComeFromTheFilterLine) {
    // The attributes go into the scan's own tag, so a case can give a polarity, a filter line or
    // both.
    const auto mzXml = [](std::string_view attributes) {
        return fmt::format(
            "<mzXML><msRun><scan num='1' {}><peaks precision='32'>QsgAAD+AAAA=</peaks></scan></msRun>"
            "</mzXML>",
            attributes);
    };
    const auto mzData = [](std::string_view parameters) {
        return fmt::format(
            "<mzData><spectrumList><spectrum id='1'><spectrumDesc><spectrumSettings><spectrumInstrument>{}"
            "</spectrumInstrument></spectrumSettings></spectrumDesc>"
            "<mzArrayBinary><data precision='32' endian='big' length='1'>QsgAAA==</data></mzArrayBinary>"
            "<intenArrayBinary><data precision='32' endian='big' length='1'>QAAAAA==</data></intenArrayBinary>"
            "</spectrum></spectrumList></mzData>",
            parameters);
    };
    const struct {
        const char* fileName;
        std::string text;
        Polarity polarity;
    } cases[] = {
        {"a.mzxml", mzXml("filterLine='FTMS - p ESI Full ms [100.00-1000.00]'"), Polarity::Negative},
        {"a.mzxml", mzXml("polarity='any' filterLine='- c ESI d Full ms2 445.35@cid35.00'"), Polarity::Negative},
        {"a.mzxml", mzXml("polarity='+' filterLine='- c ESI Full ms'"), Polarity::Positive},
        {"a.mzxml", mzXml("polarity='negative'"), Polarity::Negative},
        {"a.mzxml", mzXml("polarity=' Neg ' filterLine='+ c ESI Full ms'"), Polarity::Negative},
        {"a.mzxml", mzXml("polarity='Positive'"), Polarity::Positive},
        {"a.mzdata", mzData("<cvParam name='Filter' value='- c NSI Full ms [ 400.00-1800.00]'/>"), Polarity::Negative},
        {"a.mzdata",
         mzData("<cvParam name='Filter' value='- c NSI Full ms'/><cvParam name='Polarity' value='positive'/>"),
         Polarity::Positive},
    };
    // A stated polarity goes before the filter line, whatever its letter case, blanks or
    // abbreviation. One that names no polarity, such as "any", leaves the decision to the filter
    // line.
    for (const auto& [fileName, text, polarity] : cases)
        EXPECT_EQ(ReadFirst(fileName, text).polarity, polarity) << text;
    EXPECT_EQ(PolarityOfFilterLine("ITMS + c ESI Full ms"), Polarity::Positive);
    // The hyphen in the range 110-905 is no sign of polarity, so a line without a sign gives no
    // answer rather than Negative.
    EXPECT_EQ(PolarityOfFilterLine("Full ms2 445.35@cid35.00 [110-905]"), std::nullopt);
}

// A value that is no number is kept in the comment and told of, where it once became 0 without a word; a precursor
// m/z that is none refuses the scan, which would otherwise come in as a spectrum of another kind.
TEST(XmlScans, AValueThatIsNoNumberIsKeptInTheCommentAndToldOf) {
    // The defaults of both helpers describe a sound scan, so each case brings in only the value
    // under test.
    const auto mzXml = [](std::string_view attributes, std::string_view precursor = "445.12") {
        return fmt::format(
            "<mzXML><msRun><scan num='1' msLevel='2' {}><precursorMz precursorCharge='2'>{}</precursorMz>"
            "<peaks precision='32'>QsgAAD+AAAA=</peaks></scan></msRun></mzXML>",
            attributes, precursor);
    };
    const auto mzData = [](std::string_view ion, std::string_view settings = "") {
        return fmt::format(
            "<mzData><spectrumList><spectrum id='1'><spectrumDesc><spectrumSettings><spectrumInstrument msLevel='2'>{}"
            "</spectrumInstrument></spectrumSettings><precursorList><precursor msLevel='1' spectrumRef='0'>"
            "<ionSelection>{}</ionSelection></precursor></precursorList></spectrumDesc>"
            "<mzArrayBinary><data precision='32' endian='big' length='1'>QsgAAA==</data></mzArrayBinary>"
            "<intenArrayBinary><data precision='32' endian='big' length='1'>QAAAAA==</data></intenArrayBinary>"
            "</spectrum></spectrumList></mzData>",
            settings, ion);
    };
    const std::string mz = "<cvParam name='MassToChargeRatio' value='445.12'/>";
    const struct {
        const char* fileName;
        std::string text;
        const char* comment;
        const char* unread;
    } cases[] = {
        {"a.mzxml", mzXml("retentionTime='PTabcS'"), "retentionTime=PTabcS",
         "retention time: \"retentionTime=PTabcS\" is not a duration"},
        {"a.mzxml", mzXml("collisionEnergy='high' retentionTime='PT90S'"), "collisionEnergy=high",
         "collision energy: \"collisionEnergy=high\" is not a number"},
        {"a.mzdata", mzData(mz + "<cvParam name='ChargeState' value='two'/>"), "ChargeState=two",
         "charge: \"ChargeState=two\" is not a number"},
        {"a.mzdata", mzData(mz, "<cvParam name='TimeInMinutes' value='a b'/>"), "TimeInMinutes=\"a b\"",
         "retention time: \"TimeInMinutes=\"a b\"\" is not a number"},
        {"a.mzdata", mzData(mz, "<cvParam name='TimeInSeconds' value='90'/>"), "", ""},
    };
    // The comment keeps the value under the name it has in the file, in quotes if it holds a
    // blank. The precursor must still be read in each case, and in the last one, where the time is
    // a number, neither a comment nor a message may appear.
    for (const auto& [fileName, text, comment, unread] : cases) {
        const Spectrum spectrum = ReadFirst(fileName, text);
        EXPECT_EQ(spectrum.precursorMz, 445.12) << text;
        EXPECT_EQ(spectrum.comment, comment) << text;
        EXPECT_EQ(UnreadText(spectrum), unread) << text;
    }
    // In these formats "n/a" refuses the scan, whereas an MGF entry with PEPMASS=N/A is read as
    // one without a precursor.
    EXPECT_THAT(Outcomes("a.mzxml", mzXml("", "n/a")), ElementsAre("1: \"precursorMz=n/a\" gives no precursor m/z"));
    EXPECT_THAT(Outcomes("a.mzdata", mzData("<cvParam name='MassToChargeRatio' value='x'/>")),
                ElementsAre("1: \"MassToChargeRatio=x\" gives no precursor m/z"));
}

// Some writers put every element in a namespace of their own, with its prefix.
TEST(XmlScans, ReadElementsThatCarryANamespacePrefix) {
    const std::string peaks = "<x:peaks precision='32'>QsgAAD+AAAA=</x:peaks>";
    // The second scan is nested in the first, so the prefix must be recognized on inner elements
    // and on end tags too.
    const std::string mzXml = "<x:mzXML xmlns:x='urn:x'><x:msRun><x:scan num='1' retentionTime='PT1M30S'>" + peaks +
                              "<x:scan num='2'>" + peaks + "</x:scan></x:scan></x:msRun></x:mzXML>";
    EXPECT_THAT(Outcomes("a.mzxml", mzXml), ElementsAre("Scan 1 (1.500 min)", "Scan 2"));
    EXPECT_EQ(PeakText(ReadFirst("a.mzxml", mzXml)), "100 999");
    const std::string mzData =
        "<d:mzData xmlns:d='urn:d'><d:spectrumList><d:spectrum id='1'>"
        "<d:mzArrayBinary><d:data precision='32' endian='big' length='1'>QsgAAA==</d:data></d:mzArrayBinary>"
        "<d:intenArrayBinary><d:data precision='32' endian='big' length='1'>QAAAAA==</d:data></d:intenArrayBinary>"
        "</d:spectrum></d:spectrumList></d:mzData>";
    EXPECT_THAT(Outcomes("a.mzdata", mzData), ElementsAre("Scan 1"));
}

// The place is counted from the start of the file, whether the whole document is parsed or one scan of it.
TEST(XmlScans, NameTheLineAndColumnOfAFault) {
    const std::string text =
        "<mzXML><msRun>\n"
        "  <scan num='1'><peaks>QsgA</oops></scan>\n"
        "  <scan num='2'>\n"
        "    <peaks precision='32' a='1' a='2'>QsgAAD+AAAA=</peaks></scan>\n"
        "</msRun></mzXML>\n";
    EXPECT_THAT(Outcomes("a.mzxml", text), ElementsAre("2: malformed XML at line 2, column 30: mismatched tag",
                                                       "3: malformed XML at line 4, column 33: duplicate attribute"));
    // Parsed as one document, the file stops at its first fault instead of passing over a scan,
    // but the place named is the same.
    EXPECT_THAT([&] { ReadMzXmlScans(text, [](Scan&&) {}); },
                testing::ThrowsMessage<zarnms::Error>("malformed XML at line 2, column 30: mismatched tag"));
}

// The last scan of a file cut short ends within its arrays or a tag: that is told as such, not as the mismatch of an
// end tag that the file never had.
TEST(XmlScans, SayThatTheLastScanOfAFileCutShortEndsWithinAnElement) {
    const std::string whole = "<mzXML><msRun>\n<scan num='1'><peaks precision='32'>QsgAAD+AAAA=</peaks></scan>\n";
    // The cuts fall within the text of the array, within an attribute and within the end tag. The
    // last is refused although its array is complete, because the peaks element was never closed.
    for (const std::string cut : {"<scan num='2'><peaks precision='32'>QsgAAD", "<scan num='2'><peaks precision='3",
                                  "<scan num='2'><peaks precision='32'>QsgAAD+AAAA=</pea"}) {
        EXPECT_THAT(Outcomes("a.mzxml", whole + cut),
                    ElementsAre("Scan 1", "3: malformed XML: the scan ends within an element, as one cut short does"))
            << cut;
    }
    const std::string mzData =
        "<mzData><spectrumList><spectrum id='1'><mzArrayBinary><data precision='32' endian='big' length='1'>QsgA";
    // The message names the element that the format uses, a spectrum here and a scan in mzXML.
    EXPECT_THAT(Outcomes("a.mzdata", mzData),
                ElementsAre("1: malformed XML: the spectrum ends within an element, as one cut short does"));
}

// A byte order mark before the declaration and a namespace prefix on the root do not hide the format, and a text that
// merely names a root is no XML.
TEST(DetectFormat, KnowsXmlByTheRuleOfItsReaders) {
    const std::string mark = "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\n";
    const std::string mzXml =
        "<mzXML><msRun><scan num='1'><peaks precision='32'>QsgAAD+AAAA=</peaks></scan></msRun></mzXML>";
    const std::string prefixedMzXml =
        "<mzx:mzXML xmlns:mzx='urn:x'><mzx:msRun><mzx:scan num='1'><mzx:peaks precision='32'>QsgAAD+AAAA="
        "</mzx:peaks></mzx:scan></mzx:msRun></mzx:mzXML>";
    const std::string mzData =
        "<mzData><spectrumList><spectrum id='1'>"
        "<mzArrayBinary><data precision='32' endian='big' length='1'>QsgAAA==</data></mzArrayBinary>"
        "<intenArrayBinary><data precision='32' endian='big' length='1'>QAAAAA==</data></intenArrayBinary>"
        "</spectrum></spectrumList></mzData>";
    // The end tags are first set aside as \1, as otherwise replacing "<" would turn "</" into
    // "<ns0:/". Once they are back with the prefix, the root receives the declaration that the
    // prefix needs.
    const std::string prefixedMzData =
        ReplaceAll(ReplaceAll(ReplaceAll(ReplaceAll(mzData, "</", "\1"), "<", "<ns0:"), "\1", "</ns0:"), "<ns0:mzData>",
                   "<ns0:mzData xmlns:ns0='urn:d'>");
    const std::pair<std::string, std::string_view> cases[] = {
        {mzXml, "mzXML"},
        {mark + mzXml, "mzXML"},
        {prefixedMzXml, "mzXML"},
        {mark + prefixedMzXml, "mzXML"},
        {mzData, "mzData"},
        {mark + mzData, "mzData"},
        {prefixedMzData, "mzData"},
        {mark + prefixedMzData, "mzData"},
        {"Name: from <mzData> and <ns0:msRun>\nNum Peaks: 1\n100 999\n", "MSP"},
        {"\xEF\xBB\xBFName: <mzXML>\nNum Peaks: 1\n100 999\n", "MSP"},
    };
    // The extension xml does not say which of the two formats a file has, so the content decides.
    // SpectrumFile must come to the same format as DetectFormat and then read the one entry, which
    // shows that the reader copes with the mark and the prefix as well.
    for (const auto& [text, format] : cases) {
        EXPECT_EQ(DetectFormat("a.xml", text).name, format) << text;
        const SpectrumFile file("a.xml", text);
        EXPECT_EQ(std::pair(file.Format().name, file.Count()), std::pair(format, std::size_t{1})) << text;
        EXPECT_EQ(PeakText(file.Read(0)), "100 999") << text;
    }
}

// Each scan announces the point m/z 100, intensity 2, or two points.
TEST(XmlScans, ReadTheAnnouncedValuesAndRefuseArraysThatFallShortOrInflateBeyond) {
    // The lengths are given because these strings hold zero bytes, at which a string made from the
    // bare literal would end.
    const std::string mz("\x42\xC8\0\0", 4), intensity("\x40\0\0\0", 4), surplus("\x3F\x80\0\0", 4);
    // Four megabytes of zeros compress to very little, which makes a small array that inflates far
    // beyond its own size.
    const std::string zeros(4 << 20, '\0');
    const auto mzXml = [](std::string_view count, std::string_view compression, std::string_view bytes) {
        return fmt::format("<mzXML><msRun><scan num='1' {}><peaks precision='32' {}>{}</peaks></scan></msRun></mzXML>",
                           count, compression, test::ToBase64(bytes));
    };
    const auto mzData = [](std::string_view count, std::string_view mzBytes, std::string_view intensityBytes) {
        // The name is used for both the start and the end tag, so "mz" and "inten" give the two
        // arrays of an mzData spectrum. In this format the length counts the values of one array,
        // while the peaksCount of mzXML counts pairs.
        constexpr std::string_view array =
            "<{0}ArrayBinary><data precision='32' endian='big' {1}>{2}</data></{0}ArrayBinary>";
        return fmt::format(
            fmt::runtime("<mzData><spectrumList><spectrum id='1'>{}{}</spectrum></spectrumList></mzData>"),
            fmt::format(fmt::runtime(array), "mz", count, test::ToBase64(mzBytes)),
            fmt::format(fmt::runtime(array), "inten", count, test::ToBase64(intensityBytes)));
    };
    const std::string zlib = "compressionType='zlib'";
    // A peaksCount of 2 needs 4 values. Bytes left over in a plain array are ignored, even if they
    // make up only part of a value, as in the first mzData case. A packed array that goes on
    // beyond the announced values is refused, and where no count is given, the limit is 8 times
    // its packed size.
    const std::pair<std::string, const char*> cases[] = {
        {mzXml("peaksCount='1'", "", mz + intensity + surplus), "Scan 1"},
        {mzXml("peaksCount='1'", zlib, test::Compressed(mz + intensity)), "Scan 1"},
        {mzXml("peaksCount='2'", "", mz + intensity), "holds 2 of the 4 values"},
        {mzXml("peaksCount='1'", zlib, test::Compressed(mz + intensity + zeros)),
         "more values than its scan announces"},
        {mzXml("", zlib, test::Compressed(mz + intensity + zeros)), "inflate to more than 8 times"},
        {mzData("length='1'", mz + surplus.substr(2), intensity + surplus), "Scan 1"},
        {mzData("length='2'", mz + surplus, intensity), "holds 1 of the 2 values"},
    };
    for (const auto& [text, outcome] : cases) {
        const std::string format = text.starts_with("<mzXML") ? "a.mzxml" : "a.mzdata";
        EXPECT_THAT(Outcomes(format.c_str(), text), ElementsAre(HasSubstr(outcome))) << text.substr(0, 120);
    }
    EXPECT_EQ(PeakText(ReadFirst("a.mzxml", cases[0].first)), "100 999");
    // The indexes pick the two cases with left-over bytes, so they must move along if the cases
    // are reordered. The surplus must not show up as another peak.
    EXPECT_EQ(PeakText(ReadFirst("a.mzdata", cases[5].first)), "100 999");
}

TEST(DetectFormat, GoesByTheExtensionAndThenByTheContent) {
    // The extension decides for .MzData even with no content, and for .pkl against content that
    // looks like MGF. The name Clipboard.mspec does not settle it: text that begins with a JCAMP
    // label is read as JCAMP-DX. BEGIN IONS counts in any letter case and after other keys, but
    // not within the value of a Name line.
    const char* cases[][3] = {
        {"a.MzData", "", "mzData"},
        {"a.pkl", "BEGIN IONS", "PKL"},
        {"a.txt", "COM=x\nbegin ions", "MGF"},
        {"Clipboard.mspec", "##TITLE=x", "JCAMP-DX"},
        {"a.xml", "<mzXML><msRun>", "mzXML"},
        {"a", "Name: BEGIN IONS", "MSP"},
    };
    for (const auto& [name, text, format] : cases)
        EXPECT_EQ(DetectFormat(name, text).name, format) << name;
}

// Whatever a packed file is named for, it holds no spectra that a reader could take.
TEST(SpectrumFile, RefusesAPackedFileWhateverItsName) {
    for (const char* name : {"a.msp", "a.mgf", "a.jdx", "a.pkl", "a.dta", "a.mzXML"}) {
        // The constructor itself must throw, so that the user gets the advice to unpack the file
        // instead of a complaint about each entry.
        EXPECT_THAT([&] { SpectrumFile(name, std::string("\x1F\x8B\x08\x08rest", 8)); },
                    testing::ThrowsMessage<zarnms::Error>(HasSubstr("is compressed with gzip. Unpack it")))
            << name;
        EXPECT_THAT([&] { SpectrumFile(name, std::string("PK\x03\x04\x14\x08", 6)); },
                    testing::ThrowsMessage<zarnms::Error>(HasSubstr("is compressed with zip")))
            << name;
    }
}

TEST(Tic, ReadsWhatItWritesAndPassesOverLinesItCannotUse) {
    const std::vector<TicPoint> points{{1, 0.25, 1500}, {2, 0.5, 2.5e7}};
    const std::string text = ToTic(points);
    // The texts are compared rather than the points, so what matters is that writing what was read
    // changes nothing.
    EXPECT_EQ(ToTic(FromTic(text)), text);
    // The first added line has a time that is no number. The second has three good numbers but no
    // line end, and it adds no point either.
    EXPECT_EQ(ToTic(FromTic(text + "3\tx\t1\r\n4\t0.75\t9")), text);
    EXPECT_THAT(FromTic("1\t0.25\t1500\n"), testing::IsEmpty()) << "the first line is the header";
}

}  // namespace
}  // namespace zarnms::formats
