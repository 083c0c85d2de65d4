/*
 * Checks the way of a run's results from its text files to the table the user sees. The first
 * tests give the readers text in memory, and the next give the peak statistics and the retention
 * index fit rows made by hand. Those on ResultLoading write whole sets of result files, load them
 * through the fixture's engine into its table, and compare the rows and the messages to the user.
 * Within one such test the files, the table and the messages stay from step to step, so a later
 * check rests on what was last written, loaded or cleared.
 */
#include <gmock/gmock.h>

#include "base/error.h"
#include "base/text.h"
#include "common/engine_client/library_maintenance.h"
#include "deconv/model/results_settings.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/table/component_statistics.h"
#include "deconv/model/table/result_readers.h"
#include "results/run_fixture.h"

namespace zarnms {
namespace {

using test::CellsOf;
using testing::ElementsAre;
using enum ResultColumn;

/// The tables below have commas for TABs.
std::string Table(const std::string& text) {
    // Commas go first, then each line feed gets a carriage return. So no cell may hold a comma of
    // its own, and the text passed in must end its lines with a bare line feed, or it would get
    // two carriage returns.
    return ReplaceAll(ReplaceAll(text, ",", "\t"), "\n", "\r\n");
}

// Ends with a line feed, so rows can follow at once. The remark above the column names must be
// skipped by the reader.
const std::string eiHeader =
    "> remark\nNum,Unknown,Rank,MF,Match no RI,R.Match,Id,Library,InChIKey,Prob(%),DotProd,Formula,Name\n";
// Has no line feed at its end, unlike eiHeader, so that a test can add columns to it; whoever adds
// rows must put the line feed in first.
const std::string tandemHeader =
    "Num,Rank,Score,Id,Library,Prec.Type,Instr.Type,Spec.Type,Name,Precursor m/z,Delta(m/z),"
    "charge_reassigned,Dot Product,retention_time,ms2_abundance,relative_abundance,scannum,Formula";

TEST(ResultReaders, ReadComponents) {
    // Six lines lead to two rows. Num 1 and Num 2 share SC120, and the twin with the lower match
    // and the lower RA goes; the hit of rank 2 goes, as does the line with too few fields. The
    // line that starts with "> end" closes the table, so the row below it is not read.
    const auto rows =
        ReadEiResults(Table(eiHeader +
                            "1,|SC120|RA5,1,700,0,0,1,mainlib,K,50,0,F,Weaker twin\n"
                            "2,|SC120|CN7|RT4.18|RA50|SN4|FR10-14,1,850,0,860,2,MainLib,K,61.9,870,C7H8,Toluene\n"
                            "2,|SC121,2,800,0,0,3,mainlib,K,5,0,F,Second hit\n"
                            "3,too few fields\n"
                            "4,|SC130|RA200|FR10,1,600,640,0,4,mainlib,K,5,0,F,Last\n"
                            "> end\n"
                            "5,|SC140,1,600,0,0,4,mainlib,K,5,0,F,After the end\n"))
            .eiRows;
    ASSERT_EQ(rows.size(), 2);
    const EiResultRow& row = rows[0];
    // The table spells the library MainLib, while the row holds the name in lower case.
    EXPECT_EQ(std::tie(row.name, row.library), std::tuple(QString("Toluene"), QString("mainlib")));
    // Num 2 becomes index 1, since indexes count from 0. A Match no RI of 0 leaves the 850 of MF
    // in its place, 61.9 is cut to 61 and not rounded, and FR10-14 counts both ends, which makes 5
    // scans.
    EXPECT_EQ(std::tie(row.spectrumIndex, row.cnValue, row.scoreNoRi, row.probability, row.widthScans, row.libraryRi),
              std::tuple(1, 7, 850, 61, 5, 0));
    // Abundances are scaled to the largest, here RA200 of the last component, so RA50 becomes 25.
    EXPECT_EQ(std::tie(row.retentionTime, row.relAbundance, row.background), std::tuple(4.18, 25, 20));
    // Without SN the background is 100, FR10 without a second scan is a width of 1, and a Match no
    // RI other than 0, here 640, is taken over the MF of 600.
    EXPECT_EQ(std::tie(rows[1].background, rows[1].widthScans, rows[1].scoreNoRi), std::tuple(100, 1, 640));

    // A text without column names and one with the columns of the other kind are both refused,
    // rather than read as a run without hits.
    EXPECT_THROW(ReadEiResults("> only a remark\n"), Error);
    EXPECT_THROW(ReadEiResults(Table(tandemHeader)), Error);
}

// Read loosely, "1.5" would give the hit of the line to spectrum 1, and "0" to none, without a word.
TEST(ResultReaders, RefuseALineThatNumbersNoSpectrum) {
    const auto messageOf = [](const std::string& number, const std::string& header, const std::string& line) {
        // A good line numbered 1 comes first, so the number under test stands on the second row
        // and is judged after a row has been accepted.
        const std::string text = Table(header + "1," + line + "\n" + number + "," + line + "\n");
        try {
            // The header chooses the reader by its text. Callers pass eiHeader unchanged, and any
            // other header goes to the tandem reader.
            if (header == eiHeader)
                static_cast<void>(ReadEiResults(text));
            else
                static_cast<void>(ReadTandemResults(text, DravoResultKind::Tandem));
        } catch (const Error& error) {
            return std::string(error.what());
        }
        // An empty string means that the reader took both lines.
        return std::string();
    };
    const std::string eiLine = "|SC130,1,600,640,0,4,mainlib,K,5,0,F,Last";
    const std::string tandemLine = "1,900,1,lib,[M+H]+,HCD,MS2,Name,200,0.001,1,0,1,10,0,11,F";
    // These cover a fraction, zero, a negative, an empty cell, trailing letters, an exponent and a
    // number too large for 32 bits. A conversion that stops at the first odd character would take
    // "1.5" and "1e3" as 1 and "2x" as 2.
    for (const char* number : {"1.5", "0", "-2", "", "2x", "1e3", "99999999999"}) {
        const std::string expected = fmt::format("Num \"{}\" is not a whole number of 1 or more", number);
        EXPECT_THAT(messageOf(number, eiHeader, eiLine), testing::HasSubstr(expected)) << number;
        EXPECT_THAT(messageOf(number, tandemHeader + "\n", tandemLine), testing::HasSubstr(expected)) << number;
    }
    // A space before the number does no harm.
    for (const char* number : {"2", " 2"}) {
        EXPECT_EQ(messageOf(number, eiHeader, eiLine), "") << number;
        EXPECT_EQ(messageOf(number, tandemHeader + "\n", tandemLine), "") << number;
    }
}

TEST(ResultReaders, TakeTheFirstBelievableHitOfASpectrum) {
    // The first hit of spectrum 1 is accepted with its isotope adduct, so the second is not looked
    // for. Spectrum 2 passes over [M+X]+ for the chloride of rank 2, whose "ms2" in small letters
    // counts as MS2. Spectrum 3 has just an MS3 hit, and so keeps a row without one.
    const DeconvResultTable table(ReadTandemResults(
        Table(tandemHeader + ",xic_primary,Prob(%),HScore,HInstr.Type\n"
                             "1,1,900,1,lib,[M+H+1i]+,HCD,MS2,Isotope,200,0.001,1,0,1,10,0,11,F,3,70.5,0,\n"
                             "1,2,800,2,lib,[M+H]+,HCD,MS2,Lower,200,0.001,1,0,1,10,0,11,F,3,20,0,\n"
                             "2,1,950,3,lib,[M+X]+,HCD,MS2,Odd adduct,200,0,1,0,2,40,0,12,F,3,80,0,\n"
                             "2,2,700,4,lib,[M+Cl]-,HCD,ms2,Chloride,200,0,1,0,2,40,0,12,F,3,10,0,\n"
                             "3,1,850,5,lib,[M+H]+,HCD,MS3,Later stage,0,0,1,0,3,20,0,13,F,0,90,600,Unspecified\n"),
        DravoResultKind::Tandem));
    EXPECT_TRUE(table.HasHybridColumns());
    // Score is that of the hit taken and UnfilteredScore the best before any was passed over: 700
    // against 950 for spectrum 2, and 0 against 850 for spectrum 3. A mass error of 0.001 at 200
    // is 5 ppm. Abundances of 10, 40 and 20 become 25, 100 and 50 percent of the largest. The
    // hybrid score of 600 stays though the row has no hit, while the instrument "Unspecified" is
    // shown as an empty cell.
    const std::map<ResultColumn, QStringList> expected{{Name, {"Isotope", "Chloride", ""}},
                                                       {PrecursorType, {"[M+H+1i]+", "[M+Cl]-", ""}},
                                                       {Score, {"900", "700", "0"}},
                                                       {UnfilteredScore, {"900", "950", "850"}},
                                                       {Probability, {"70", "10", "0"}},
                                                       {MassError, {"5.0", "0.0", "1000000.0"}},
                                                       {Abundance, {"25.0", "100", "50.0"}},
                                                       {SpectrumCount, {"2", "2", "1"}},
                                                       {Background, {"100.0", "100.0", "100.0"}},
                                                       {HybridScore, {"0", "0", "600"}},
                                                       {HybridInstrument, {"", "", ""}}};
    for (const auto& [column, cells] : expected)
        EXPECT_EQ(CellsOf(table, column), cells);
}

TEST(ResultReaders, TakeAnyPrecursorOfAPeptide) {
    // The peptide table names its column of hits differently and has no Formula, so both changes
    // are made to the tandem header.
    const std::string header = ReplaceAll(ReplaceAll(tandemHeader, "Name", "Name_for_Tolvane"), ",Formula", "");
    const std::string text = Table(header + "\n1,1,900,1,lib,[M+3H]3+,HCD,MS2,PEPTIDE/3,200,0,3,0,1,10,0,11\n");
    EXPECT_EQ(ReadTandemResults(text, DravoResultKind::Peptide).msmsRows.at(0).name, "PEPTIDE/3");
    // The same text is refused when read as the other kind, so the caller must pass the kind that
    // the run had.
    EXPECT_THROW(ReadTandemResults(text, DravoResultKind::Tandem), Error);
}

TEST(ComponentStatistics, DivideTheLargestPeakByTheMedian) {
    // The median of an even count is the whole part of the mean of the middle two: 10 and 15 give
    // 12, and 15 / 12 is 1.25, where 12.5 would give 1.2. A median of 0 divides as 1, so the ratio
    // is the peak itself, and a spectrum without peaks gets 1.
    const std::pair<std::vector<int>, double> cases[] = {
        {{10, 20, 30, 40}, 1.6}, {{10, 15}, 1.25}, {{0, 0, 999}, 999}, {{}, 1}};
    for (const auto& [abundances, ratio] : cases) {
        formats::Spectrum spectrum;
        for (const int abundance : abundances)
            spectrum.peaks.push_back({.abundance = abundance});
        EiResultRow row;
        ComputePeakStatistics(spectrum, row);
        EXPECT_DOUBLE_EQ(row.max2Med, ratio);
    }
}

TEST(ComponentStatistics, FitRetentionIndexesPastOutliers) {
    std::vector<EiResultRow> rows;
    // Gives a row enough peaks, score and abundance to take part in the fit, so that time and
    // library index alone decide what a test shows.
    const auto add = [&](double time, int libraryRi) {
        EiResultRow& row = rows.emplace_back();
        row.integerPeakCount = 10;
        row.retentionTime = time;
        row.libraryRi = libraryRi;
        row.score = row.scoreNoRi = 900;
        row.relAbundance = 100;
    };
    for (int i = 0; i < 3; ++i) {
        // Tried with no row, one and two, before the next is added: none of these is enough for a
        // fit.
        EXPECT_FALSE(FitRetentionIndex(rows));
        add(5, 475);
    }
    EXPECT_FALSE(FitRetentionIndex(rows)) << "all at one time";
    for (int time = 1; time <= 20; ++time) {
        // The points lie exactly on 100t - t*t, as do the three above: at 5 minutes it gives 475.
        add(time, 100 * time - time * time);
        // A hit whose library gives no index has 0 here. Were it taken for a real index, it would
        // drag the curve halfway down to zero.
        add(time, 0);
    }
    // The curve gives 900 at 10 minutes, so this hit is 1100 off. The narrow tolerance below holds
    // only if it is dropped from the fit, not merely outweighed.
    add(10, 2000);
    EXPECT_NEAR(FitRetentionIndex(rows).value().At(10), 900, 0.01);

    // The fit is a constant 1000. A hit 19 off keeps its 900 and one 20 off loses 20 points, so
    // the penalty starts at a step. An index of 0 means none is known and costs nothing, and a hit
    // 8000 off ends at 0, not below it.
    for (const auto& [libraryRi, score] : {std::pair(1019, 900), {1020, 880}, {0, 900}, {9000, 0}}) {
        add(1, libraryRi);
        ApplyRetentionIndexFit(rows.back(), {.c0 = 1000, .sigma = 5});
        EXPECT_EQ(rows.back().score, score);
    }
}

// A run whose well identified components all elute early is fitted by a parabola that bends down soon after them.
TEST(ComponentStatistics, EstimateIndexesOnlyWhereTheFitRises) {
    const auto fitOf = [](double curvature) {
        std::vector<EiResultRow> rows;
        for (int time = 1; time <= 15; ++time) {
            EiResultRow& row = rows.emplace_back();
            row.integerPeakCount = 10;
            row.retentionTime = time;
            // With a positive curvature c the parabola 100t - c*t*t rises until 50 / c minutes and
            // falls after that; with a negative one it rises throughout.
            row.libraryRi = static_cast<int>(100 * time - curvature * time * time);
            row.score = row.scoreNoRi = 900;
            row.relAbundance = 100;
        }
        return FitRetentionIndex(rows);
    };
    // The top lies at 50 / 5 = 10 minutes, within the 15 minutes of data, so the fit is good for
    // estimates just up to there.
    EXPECT_NEAR(fitOf(5).value().lastTime, 10, 1e-6) << "falls after 10 minutes";
    // Where the curve still rises at the last row, the time of that row is the limit, since
    // nothing supports the curve beyond it.
    EXPECT_EQ(fitOf(-5).value().lastTime, 15);

    const RetentionIndexFit fit = fitOf(3).value();
    // The top would be at 16.7 minutes, past the data, so the limit is again the last row at 15.
    EXPECT_EQ(fit.lastTime, 15);
    // At 25 minutes the parabola would give 625, and take 250 points off a hit of the index that the run has there.
    for (const auto& [time, libraryRi, estimate] : {std::tuple(15.0, 825, 825), {25.0, 2000, 0}}) {
        EiResultRow row{};
        row.retentionTime = time;
        row.libraryRi = libraryRi;
        row.score = 900;
        ApplyRetentionIndexFit(row, fit);
        EXPECT_EQ(row.estimatedRi, estimate) << time;
        EXPECT_EQ(row.score, 900) << time;
    }
}

// Gives each test one small run to load, which a test may then overwrite file by file.
struct ResultLoading : test::RunFixture {
    ResultLoading() {
        // The result name has ".tsv" in its middle and the extension is in capitals, so files must
        // be found by their last extension and without regard to case. Of the four lines, the one
        // in library "gone" and the one whose spectrum the next file does not hold drop out, which
        // leaves Toluene and Own.
        WriteResult("a.tsv.b.TSV", Table(eiHeader + "1,|SC5|RT1.5,1,900,0,0,2,mainlib,K,50,0,F,Toluene\n"
                                                    "2,|SC6,1,900,0,0,1,gone,K,50,0,F,No such library\n"
                                                    "2,|SC7,1,900,0,0,1,userlib,K,50,0,F,Own\n"
                                                    "3,|SC8,1,900,0,0,1,mainlib,K,50,0,F,No such spectrum\n"));
        // Two spectra, for SC5 and SC7. The quoted mark makes the second peak of SC5 an uncertain
        // one.
        WriteResult("a.tsv.b.elu",
                    "NAME: |SC5\nNUM PEAKS: 2\n91.05 3000\n92.06 1000 \"?\"\n\nNAME: |SC7\nNUM PEAKS: 1\n78 1\n\n");
        // The line with nothing but a scan number gives no point, while an exponent and a field
        // too many are accepted, so two points come of three lines.
        WriteResult("a.tsv.b.tic", "Scan\tRT\tTIC\r\n5\t1.5\t4000\r\n6\r\n7\t1.6\t1e3\tmore\r\n");
    }

    /// Makes the library, in place of any of its name, with spectrum `number` of mainlib as its ID 1.
    void MakeAnew(const QString& name, int number) {
        if (engine.Libraries().FindByName(name) >= 0) {
            // A failed assertion here leaves this helper and not the test that called it.
            ASSERT_TRUE(DeleteLibrary(engine, name));
        }
        ASSERT_TRUE(CreateLibrary(engine, name));
        CSpectrum spectrum = Read("mainlib", number);
        // The first spectrum of a new library gets ID 1, so a hit with ID 1 in the old library
        // still finds a spectrum, though another one.
        ASSERT_TRUE(AddSpectrumToLibrary(engine, spectrum, name));
        // Tests count messages, so what came before the load under test is dropped.
        messages.texts.clear();
    }

    RunRecord run{.inputPath = "/runs/a.cdf", .resultName = "a.tsv.b", .analysis = EiAnalysis::WithEstimation};
};

TEST_F(ResultLoading, JoinsComponentsWithTheirSpectraAndHits) {
    // The second pass loads over the table of the first, so it also shows that loading replaces
    // rows and does not add to them.
    for (const bool highResolution : {false, true}) {
        run.highResolution = highResolution;
        ASSERT_TRUE(Load(run));
        EXPECT_THAT(CellsOf(table, Name), ElementsAre("Toluene", "Own"));
        EXPECT_EQ(table.Tic().size(), 2);
        const EiResultRow& row = *table.EiRow(0);
        // Annotations of peaks are kept for high resolution alone, but the uncertainties below
        // come out the same either way.
        EXPECT_EQ(table.GetRowSpectrum(0)->annotatedPeaks.size(), highResolution ? 2 : 0);
        EXPECT_THAT(NamesOf({row.hit, table.SpectraInUse().at(0)}),
                    ElementsAre("Toluene", "Component at scan 5(1.500 min) in /runs/a.cdf"));
        EXPECT_EQ(table.GetRowSpectrum(0)->locator, table.SpectraInUse().at(0));
        // One of two peaks is uncertain, hence 50 percent; by abundance it is 1000 of 4000, hence
        // 25.
        EXPECT_EQ(row.pkUncertPct, 50);
        EXPECT_NEAR(row.abUncertPct, 25, 0.1);
        EXPECT_EQ(row.score, 900) << "there is too little for a fit";
    }
}

TEST_F(ResultLoading, RowsFollowTheLibraries) {
    ASSERT_TRUE(Load(run));
    // The calls return how many rows lost their hit. The row itself stays in the table.
    EXPECT_EQ(table.OnLibraryRemoved(test::SampleLibraries::mainIndex), 1);
    EXPECT_FALSE(table.Row(0)->HasHit());
    // Must be read after the removal: libraries behind the removed one move down by one index, and
    // the hit has to follow, or it would point into the wrong library.
    const SpectrumLocator own = table.Row(1)->hit;
    EXPECT_EQ(own.libraryIndex, test::SampleLibraries::userIndex - 1);
    EXPECT_EQ(table.OnSpectrumRemoved(own), 1);
    EXPECT_FALSE(table.Row(1)->HasHit());
}

TEST_F(ResultLoading, DuplicatesAreMergedUnderTheBestScoreAfterTheIndexPenalty) {
    // Four hits fix the index at 100 a minute. Between them two hits of one compound a second apart, which take no part
    // in the fit: the better match lies far off its index.
    WriteResult("m.TSV", Table("Num,Unknown,Rank,MF,Match no RI,R.Match,Id,Library,InChIKey,Prob(%),DotProd,Formula,"
                               "Name,RI\n"
                               "1,|SC20|RT2,1,900,0,0,2,mainlib,A-1,50,0,F,Two,200\n"
                               "2,|SC40|RT4,1,900,0,0,2,mainlib,B-1,50,0,F,Four,400\n"
                               "3,|SC60|RT6,1,900,0,0,2,mainlib,C-1,50,0,F,Six,600\n"
                               "4,|SC80|RT8,1,900,700,0,2,mainlib,P-1,50,0,F,Off its index,2000\n"
                               "5,|SC81|RT8.0167,1,850,700,0,2,mainlib,P-2,50,0,F,On its index,802\n"
                               "6,|SC100|RT10,1,900,0,0,2,mainlib,D-1,50,0,F,Ten,1000\n"));
    std::string spectra;
    for (const int scan : {20, 40, 60, 80, 81, 100}) {
        spectra += Sprintf("NAME: |SC%d\nNUM PEAKS: 10\n", scan).toStdString();
        for (int mz = 50; mz < 60; ++mz)
            spectra += Sprintf("%d %d\n", mz, mz * 10).toStdString();
        spectra += "\n";
    }
    WriteResult("m.elu", spectra);
    // The estimation must be on in the record, as the penalty under test comes from the run's own
    // fit.
    const RunRecord run{.inputPath = "/runs/m.cdf", .resultName = "m", .analysis = EiAnalysis::WithEstimation};
    constexpr double minute = 1;
    ASSERT_TRUE(LoadRunResults(table, engine, run, {}, minute, LoadMessages::None));
    // Before the filters both duplicates are still there. At 8 minutes the fit gives 800, so an
    // index of 2000 costs the 900 match its whole score, while 802 is near enough to keep 850.
    EXPECT_THAT(CellsOf(table, Score), ElementsAre("900", "900", "900", "0", "850", "900"));
    table.ApplyFilters(DravoResultsSettings(), 0);
    // P-1 and P-2 count as one compound, as their keys agree up to the hyphen. Merged before the
    // penalty, the row of 900 would have won and the compound been left with a score of 0.
    EXPECT_THAT(CellsOf(table, Name), ElementsAre("Two", "Four", "Six", "On its index", "Ten"));
    // 8.0167 minutes gives 801.67, which is cut to 801.
    EXPECT_THAT(CellsOf(table, EstimatedRi), ElementsAre("200", "400", "600", "801", "1000"));
    EXPECT_THAT(CellsOf(table, SpectrumCount), ElementsAre("1", "1", "1", "2", "1"));
}

TEST_F(ResultLoading, SaysWhatFailedAndKeepsTheTable) {
    ASSERT_TRUE(Load(run));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("a.tsv.b.elu lacks the spectrum of 1 row, which is left out."))
        << messages.texts[0].toStdString();
    // With LoadMessages::None a failure is told by the return value alone, so the count of
    // messages stays at 1.
    EXPECT_FALSE(LoadRunResults(table, engine, {.resultName = "absent"}, {}, 0, LoadMessages::None));
    EXPECT_EQ(messages.texts.size(), 1);
    WriteResult("a.tsv.b.elu", "");
    EXPECT_FALSE(Load(run));
    // The spectra are still empty at this point, yet the message is about the missing column: the
    // table is judged first.
    WriteResult("a.tsv.b.TSV", "Num\tRank\n");
    EXPECT_FALSE(Load(run));
    ASSERT_EQ(messages.texts.size(), 3);
    EXPECT_TRUE(messages.texts[1].contains("a.tsv.b.elu"));
    EXPECT_TRUE(messages.texts[2].contains("no column \"Id\""));
    // Both failed loads left the rows and spectra of the first in place, held in memory and not
    // read again from the file.
    EXPECT_EQ(table.GetRowSpectrum(1)->peaks.at(0).mz, 78) << "though its file has been emptied";
}

TEST_F(ResultLoading, SaysWhichFilesHaveBeenCutShort) {
    const std::string hits = Table(eiHeader +
                                   "1,|SC5|RT1.5,1,900,0,0,2,mainlib,K,50,0,F,Toluene\n"
                                   "2,|SC7,1,900,0,0,1,userlib,K,50,0,F,Own\n");
    const std::string spectra = "NAME: |SC5\nNUM PEAKS: 1\n91 3000\r\n\r\nNAME: |SC7\nNUM PEAKS: 2\n78 1\n79 2\r\n\r\n";
    const std::string tic = "Scan\tRT\tTIC\r\n5\t1.5\t4000\r\n7\t1.6\t1000\r\n";
    struct Case {
        std::string tsv, elu, tic;
        DravoResultKind kind = DravoResultKind::Ei;
        // Null stands for a whole run, which must load without a message.
        const char* said = nullptr;
        int rows = 2;
    };
    // The bad line has one field too few, and the blank line below it is not counted as damage.
    // The row after both must still be read, so the count stays at two.
    const std::string damaged = Table(eiHeader +
                                      "1,|SC5|RT1.5,1,900,0,0,2,mainlib,K,50,0,F,Toluene\n"
                                      "2,|SC6,1,900,0,0,1,mainlib,K,50,0 F,Lost a TAB\n"
                                      "\n"
                                      "2,|SC7,1,900,0,0,1,userlib,K,50,0,F,Own\n");
    // Each case damages one file and expects one message. A cut in the middle of a line is known
    // by the absent line end: "1000" cut to "10" is still a number. A cut between lines shows only
    // against another file, as when the spectra outnumber the table or the TIC stops before the
    // last component's scan. An unfinished last row or spectrum is dropped, as its values may be
    // cut too, which leaves one row where it belonged to the second component.
    const Case cases[] = {
        {hits, spectra, tic},
        {ReplaceAll(hits, "Toluene\r\n", "Toluene\r\n\r\n"), spectra, tic},
        {damaged, spectra, tic, DravoResultKind::Ei, "c.tsv has 1 line that is not whole, which is left out."},
        {ReplaceAll(damaged, "0 F\tLost a TAB", "0\tF\tGained one\t"), spectra, tic, DravoResultKind::Ei,
         "c.tsv has 1 line that is not whole"},
        {hits + "3,|SC9,1,900,0,0,1,mainlib,K,50,0,F,Tolu", spectra + "NAME: |SC9\nNUM PEAKS: 1\n92 1\n\n", tic,
         DravoResultKind::Ei, "c.tsv ends in the middle of a line"},
        {hits.substr(0, hits.size() - 1), spectra, tic, DravoResultKind::Ei, "c.tsv ends in the middle", 1},
        {hits, spectra + "NAME: |SC9\nNUM PEAKS: 1\n92 1\n\n", tic, DravoResultKind::Ei,
         "c.tsv ends at spectrum 2, though c.ELU has more"},
        {hits, spectra.substr(0, spectra.rfind("79 2") + 2), tic, DravoResultKind::Ei,
         "c.ELU ends in the middle of a line", 1},
        {hits, spectra.substr(0, spectra.rfind("79 2")), tic, DravoResultKind::Ei,
         "c.ELU ends within its last spectrum", 1},
        {hits, spectra.substr(0, spectra.find("NAME: |SC7")), tic, DravoResultKind::Ei,
         "c.ELU lacks the spectrum of 1 row", 1},
        {hits, spectra, tic.substr(0, tic.size() - 4), DravoResultKind::Ei, "c.TIC ends in the middle of a line"},
        {hits, spectra, tic.substr(0, tic.find("7\t")), DravoResultKind::Ei,
         "c.TIC ends before scan 7 of the last component"},
    };
    for (const Case& cut : cases) {
        messages.texts.clear();
        // The extensions differ in case on purpose, and the messages must give them as they are on
        // disk.
        WriteResult("c.tsv", cut.tsv);
        WriteResult("c.ELU", cut.elu);
        WriteResult("c.TIC", cut.tic);
        ASSERT_TRUE(Load({.resultName = "c", .kind = cut.kind}));
        EXPECT_EQ(table.CountVisible(), cut.rows) << cut.said;
        if (!cut.said) {
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("\n").toStdString();
            EXPECT_EQ(table.Tic().size(), 2);
            continue;
        }
        ASSERT_EQ(messages.texts.size(), 1) << cut.said;
        EXPECT_TRUE(messages.texts[0].contains(cut.said)) << messages.texts[0].toStdString();
        EXPECT_TRUE(messages.texts[0].contains("shows less than the run found"));
        // When the TIC is cut, just its first point is left; damage to the other files does not
        // touch it.
        EXPECT_EQ(table.Tic().size(), cut.tic == tic ? 2 : 1);
    }

    WriteResult("c.tsv", hits);
    // The TIC on disk is still the cut one of the last case, so the message may tell of more than
    // the record, and the check looks for that part alone.
    ASSERT_TRUE(Load({.resultName = "c", .fileCutShort = true}));
    EXPECT_TRUE(messages.texts.back().contains("c.run is not whole")) << messages.texts.back().toStdString();

    messages.texts.clear();
    WriteResult("c.tsv", hits.substr(0, hits.size() - 1));
    // The first load is silent and the second tells of the damage, which makes one message in all.
    for (const LoadMessages shown : {LoadMessages::None, LoadMessages::DamageOnly})
        ASSERT_TRUE(LoadRunResults(table, engine, {.resultName = "c"}, {}, 0, shown));
    EXPECT_EQ(messages.texts.size(), 1) << "when the results are reopened at the start";
}

// An ID that names no spectrum of its library, such as 0 or one deleted since the run, leaves its row out with a word:
// without one the run would seem to have found less than it did.
TEST_F(ResultLoading, TellsOfRowsWhoseHitsTheirLibrariesDoNotHold) {
    // Zero, a negative, the largest 32-bit number and one merely past the end of the library must
    // all be caught before the ID is used to fetch a spectrum.
    for (const char* id : {"0", "-1", "2147483647", "999999"}) {
        WriteResult("a.tsv.b.TSV",
                    Table(eiHeader + "1,|SC5|RT1.5,1,900,0,0,2,mainlib,K,50,0,F,Toluene\n2,|SC7,1,900,0,0," + id +
                          ",mainlib,K,50,0,F,Unheld\n"));
        messages.texts.clear();
        ASSERT_TRUE(Load(run));
        EXPECT_THAT(CellsOf(table, Name), ElementsAre("Toluene"));
        ASSERT_EQ(messages.texts.size(), 1) << id;
        EXPECT_EQ(messages.texts[0],
                  Sprintf("1 row of \"a.tsv.b\" names a hit that its library does not hold, ID %s of "
                          "mainlib, and is left out.",
                          id));
    }
}

// The IDs of a library deleted and made anew since the run name other spectra: its hits are left out, and the user is
// told which library; a run file that does not keep the identities, as one written before them, takes the new
// library's spectra as it always did.
TEST_F(ResultLoading, LeavesOutTheHitsOfALibraryMadeAnewSinceTheRun) {
    run.SetLibraries({"mainlib", "userlib"});
    // Copied before the identities are added, so it stands for a record without them. Taken one
    // line later it would test nothing.
    RunRecord before = run;
    run.KeepIdentities(engine.Libraries());
    // Made after KeepIdentities, so the name and the ID 1 still fit and the identity alone tells
    // the two libraries apart.
    MakeAnew("userlib", 1);

    ASSERT_TRUE(Load(run));
    EXPECT_THAT(CellsOf(table, Name), ElementsAre("Toluene"));
    // In one message with the spectrum that the fixture's components lack.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::AllOf(testing::HasSubstr("lacks the spectrum of 1 row"),
                               testing::EndsWith("\n\n\"a.tsv.b\" was searched in libraries that have since been "
                                                 "deleted and made anew, or replaced by others: userlib.\nTheir hits "
                                                 "are left out, as their IDs now name other spectra.")));
    messages.texts.clear();
    ASSERT_TRUE(Load(before));
    EXPECT_THAT(CellsOf(table, Name), ElementsAre("Toluene", "Own"));
    EXPECT_EQ(messages.texts.filter("made anew"), QStringList());
}

// A linked part is a library of its own, with an identity of its own: one made anew after the run gives the IDs of the
// run's hits in it to other spectra, as the whole would, and its hits are left out while those of the whole stay.
TEST_F(ResultLoading, LeavesOutTheHitsOfALinkedPartMadeAnewSinceTheRun) {
    MakeAnew("userlib#2", 1);
    WriteResult("a.tsv.b.TSV", Table(eiHeader + "1,|SC5|RT1.5,1,900,0,0,1,userlib#2,K,50,0,F,Of the part\n"
                                                "2,|SC7,1,900,0,0,1,userlib,K,50,0,F,Own\n"));
    run.SetLibraries({"mainlib", "userlib", "userlib#2"});
    run.KeepIdentities(engine.Libraries());
    // The record goes through its file here, so the identity of the part has to survive writing
    // and reading as well as the comparison.
    ASSERT_TRUE(WriteRunFile(engine.Companions(), run));
    const RunRecord kept = ReadRunFile(engine.Companions(), run.resultName).value();
    ASSERT_TRUE(Load(kept));
    EXPECT_THAT(CellsOf(table, Name), ElementsAre("Of the part", "Own"));

    // The record read above stays as it was. The part gets a new identity, while the whole keeps
    // its own, so the first row goes and the second stays.
    MakeAnew("userlib#2", 2);
    ASSERT_TRUE(Load(kept));
    EXPECT_THAT(CellsOf(table, Name), ElementsAre("Own"));
    EXPECT_THAT(messages.texts.join('\n').toStdString(),
                testing::HasSubstr("deleted and made anew, or replaced by others: userlib#2.\n"));
}

// A run that found no compound and one whose compounds have lost their hits both show no row. The user is told which,
// since the one wants another run or other settings and the other another library.
TEST_F(ResultLoading, SaysWhyARunShowsNoRow) {
    WriteResult("e.tsv", Table(eiHeader));
    WriteResult("e.ELU", "");
    // An empty file of spectra is no failure here, since no row asks for one; with rows in the
    // table it makes the load fail.
    ASSERT_TRUE(Load({.inputPath = "/runs/e.cdf", .resultName = "e"}));
    EXPECT_EQ(table.CountRows(), 0);
    EXPECT_EQ(table.WhyNoRows(), "The analysis found no compounds in this run.");

    WriteResult("a.tsv.b.TSV", Table(eiHeader + "1,|SC5|RT1.5,1,900,0,0,2,gone,K,50,0,F,Toluene\n"));
    ASSERT_TRUE(Load(run));
    EXPECT_EQ(table.CountRows(), 0);
    EXPECT_EQ(table.WhyNoRows(), "None of the compounds of this run has a hit in the present libraries.");
}

TEST_F(ResultLoading, NamesSpectraWithoutAHit) {
    // Rank and score are 0 and the cells of the hit are empty, yet the line is whole and keeps its
    // row.
    WriteResult("t.tsv", Table(tandemHeader + "\n1,0,0,,,,,,,195.0877,0,1,0,1,10,0,11,\n"));
    WriteResult("t.mgf", "BEGIN IONS\nPEPMASS=195.0877\n138.0662 10\nEND IONS\n");
    ASSERT_TRUE(Load({.resultName = "t", .kind = DravoResultKind::Tandem}));
    // The name is made from the precursor, rounded to two decimals: 195.0877 gives 195.09.
    EXPECT_THAT(CellsOf(table, Name), ElementsAre("NoID_195.09"));
    EXPECT_FALSE(table.Row(0)->HasHit());
    EXPECT_NEAR(table.GetRowSpectrum(0).PrecursorMz(), 195.0877, 1e-4);
    // No TIC was written for this run, and for a tandem run that is no reason for a message.
    EXPECT_TRUE(table.Tic().empty());
    EXPECT_TRUE(messages.texts.isEmpty());

    // The table's one spectrum is whole, but the second lacks its END IONS, which shows that the
    // file was cut.
    WriteResult("t.mgf", "BEGIN IONS\nPEPMASS=195.0877\n138.0662 10\nEND IONS\nBEGIN IONS\nPEPMASS=200\n");
    ASSERT_TRUE(Load({.resultName = "t", .kind = DravoResultKind::Tandem}));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("t.mgf ends within its last spectrum")) << messages.texts[0].toStdString();
}

}  // namespace
}  // namespace zarnms
