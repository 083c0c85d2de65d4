#include "formats/runs/run_file.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "base/text.h"
#include "formats/result_name.h"
#include "formats/runs/centroids.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"
#include "support/run_files.h"
#include "support/simulated_run.h"
#include "support/temp_folder.h"

namespace zarnms::formats {
namespace {

using Cause = RunError::Cause;
using testing::DoubleNear;
using testing::ElementsAre;

std::vector<Scan> Read(const char* name, std::string_view bytes) {
    std::vector<Scan> scans;
    ReadRun(name, bytes, [&](Scan&& scan) { scans.push_back(std::move(scan)); });
    return scans;
}

template <typename... Source>
std::optional<Cause> FailureOf(const Source&... source) {
    try {
        ReadRun(source..., [](Scan&&) {});
    } catch (const RunError& error) {
        return error.cause;
    }
    return std::nullopt;
}

// Each scan has the one point m/z 100, intensity 2.
constexpr std::string_view mzXml = R"(<mzXML><msRun>
<scan num="7" msLevel="1" retentionTime="PT90S"><peaks precision="32">QsgAAEAAAAA=</peaks>
<scan num="8" msLevel="2" retentionTime="PT93S"><precursorMz windowWideness="2">150.5</precursorMz>
<peaks precision="32">QsgAAEAAAAA=</peaks></scan></scan></msRun></mzXML>)";
constexpr std::string_view mzData = R"(<mzData><spectrumList><spectrum id="7">
<spectrumInstrument msLevel="1"><cvParam name="TimeInMinutes" value="1.5"/></spectrumInstrument>
<mzArrayBinary><data precision="32" endian="big">QsgAAA==</data></mzArrayBinary>
<intenArrayBinary><data precision="32" endian="big">QAAAAA==</data></intenArrayBinary>
</spectrum></spectrumList></mzData>)";
constexpr std::string_view mzMlWithGroups = R"(<mzML><referenceableParamGroup id="counts">
<cvParam accession="MS:1000515"/><cvParam accession="MS:1000519"/></referenceableParamGroup>
<spectrum id="scan=7" defaultArrayLength="1"><cvParam accession="MS:1000016" value="90" unitName="second"/>
<binaryDataArray><cvParam accession="MS:1000514"/><cvParam accession="MS:1000521"/><binary>AADIQg==</binary>
</binaryDataArray><binaryDataArray><referenceableParamGroupRef ref="counts"/><binary>AgAAAA==</binary>
</binaryDataArray></spectrum></mzML>)";

/// The document with every element in the namespace of the prefix "ms", as some writers put it.
std::string WithPrefix(std::string_view text) {
    return ReplaceAll(ReplaceAll(ReplaceAll(text, "</", "\1"), "<", "<ms:"), "\1", "</ms:");
}

TEST(RunFile, ReadsEachXmlFormatByItsContent) {
    for (const std::string_view text : {mzXml, mzData, mzMlWithGroups}) {
        const std::string withByteOrderMark =
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n" + ReplaceAll(text, "\n", "\r\n");
        for (const std::string& form : {std::string(text), WithPrefix(text), withByteOrderMark}) {
            const Scan scan = Read("run.xml", form).at(0);
            EXPECT_EQ(std::tuple(scan.number, scan.msLevel, scan.retentionTime), std::tuple(7, 1, 1.5)) << form;
            EXPECT_THAT(scan.mz, ElementsAre(100));
            EXPECT_THAT(scan.intensities, ElementsAre(2));
        }
    }
    const Scan nested = Read("run.mzXML", mzXml).at(1);
    EXPECT_EQ(std::tuple(nested.number, nested.precursorMz, nested.isolationWidth), std::tuple(8, 150.5, 2.0));
}

// An MS3 scan may name the precursor of each stage, in either order: the ion selected in the survey scan, and the
// fragment of it that the MS2 scan selected, which is the one fragmented into the MS3 scan. Taken for the other, the
// MS3 spectrum would pass for an MS2 spectrum of the survey ion.
TEST(RunFile, TakesTheIonFragmentedIntoAnMs3ScanAsItsPrecursor) {
    const std::string mzMlArrays =
        R"(<binaryDataArray><cvParam accession="MS:1000514"/><cvParam accession="MS:1000521"/><binary>AADIQg==)"
        R"(</binary></binaryDataArray><binaryDataArray><cvParam accession="MS:1000515"/>)"
        R"(<cvParam accession="MS:1000521"/><binary>AAAAQA==</binary></binaryDataArray>)";
    const auto mzMlSpectrum = [&](std::string_view id, int level, std::string_view precursors) {
        return fmt::format(R"(<spectrum id="{}" defaultArrayLength="1"><cvParam accession="MS:1000511" value="{}"/>)"
                           "{}{}</spectrum>",
                           id, level,
                           precursors.empty() ? "" : fmt::format("<precursorList>{}</precursorList>", precursors),
                           mzMlArrays);
    };
    const auto mzMlPrecursor = [](std::string_view reference, double mz, double halfWidth) {
        return fmt::format(
            R"(<precursor spectrumRef="{0}"><isolationWindow>)"
            R"(<cvParam accession="MS:1000828" value="{2}"/><cvParam accession="MS:1000829" value="{2}"/>)"
            R"(</isolationWindow><selectedIonList><selectedIon><cvParam accession="MS:1000744" )"
            R"(value="{1}"/></selectedIon></selectedIonList></precursor>)",
            reference, mz, halfWidth);
    };
    const auto mzMl = [&](std::string_view idPrefix, bool immediateFirst) {
        const auto id = [&](int number) { return fmt::format("{}{}", idPrefix, number); };
        const std::string survey = mzMlPrecursor(id(1), 343.07, 1);
        const std::string fragment = mzMlPrecursor(id(2), 191.06, 0.5);
        return "<mzML>" + mzMlSpectrum(id(1), 1, "") + mzMlSpectrum(id(2), 2, survey) +
               mzMlSpectrum(id(3), 3, immediateFirst ? fragment + survey : survey + fragment) + "</mzML>";
    };
    const auto mzXml = [](bool immediateFirst) {
        const std::string_view peaks = R"(<peaks precision="32">QsgAAEAAAAA=</peaks>)";
        const std::string survey = R"(<precursorMz precursorScanNum="1" windowWideness="2">343.07</precursorMz>)";
        const std::string fragment = R"(<precursorMz precursorScanNum="2" windowWideness="1">191.06</precursorMz>)";
        return fmt::format(R"(<mzXML><msRun><scan num="1" msLevel="1">{0}<scan num="2" msLevel="2">{1}{0})"
                           R"(<scan num="3" msLevel="3">{2}{0}</scan></scan></scan></msRun></mzXML>)",
                           peaks, survey, immediateFirst ? fragment + survey : survey + fragment);
    };
    const auto mzData = [](bool immediateFirst) {
        const auto precursor = [](int level, double mz) {
            return fmt::format(R"(<precursor msLevel="{0}" spectrumRef="{0}"><ionSelection>)"
                               R"(<cvParam name="MassToChargeRatio" value="{1}"/></ionSelection></precursor>)",
                               level, mz);
        };
        const std::string survey = precursor(1, 343.07);
        const std::string fragment = precursor(2, 191.06);
        return fmt::format(R"(<mzData><spectrumList><spectrum id="3"><spectrumInstrument msLevel="3"/>)"
                           R"(<precursorList>{}</precursorList>)"
                           R"(<mzArrayBinary><data precision="32" endian="big">QsgAAA==</data></mzArrayBinary>)"
                           R"(<intenArrayBinary><data precision="32" endian="big">QAAAAA==</data></intenArrayBinary>)"
                           R"(</spectrum></spectrumList></mzData>)",
                           immediateFirst ? fragment + survey : survey + fragment);
    };
    const test::TempFolder folder;
    for (const bool immediateFirst : {false, true}) {
        SCOPED_TRACE(immediateFirst ? "the fragment named first" : "the survey ion named first");
        const std::pair<const char*, std::string> files[] = {
            {"run.mzML", mzMl("controllerType=0 controllerNumber=1 scan=", immediateFirst)},
            {"run.mzML", mzMl("S", immediateFirst)},
            {"run.mzXML", mzXml(immediateFirst)},
            {"run.mzData", mzData(immediateFirst)},
        };
        for (const auto& [name, text] : files) {
            const Scan last = Read(name, text).back();
            EXPECT_EQ(std::tuple(last.msLevel, last.precursorMz), std::tuple(3, 191.06)) << text;
            if (std::string_view(name) != "run.mzData") {
                EXPECT_EQ(last.isolationWidth, 1) << text;
            }
            if (std::string_view(name) != "run.mzML") {
                const Spectrum imported = ReadSpectra(folder.Write(name, text)).back();
                EXPECT_EQ(imported.precursorMz, 191.06) << text;
                EXPECT_EQ(imported.tags.Get(Tag::SpectrumType), "MS3");
            }
        }
    }
}

// Writers give the time of a scan in seconds or minutes, as its start time or as its elution or retention time.
// Some programs close a text file with Ctrl+Z, which the parser took for junk after the document, refusing the run.
TEST(RunFile, ReadsAnXmlRunClosedByTheMarkOfAFilesEnd) {
    for (const std::string_view text : {mzXml, mzData, mzMlWithGroups}) {
        for (const std::string& closed : {std::string(text) + "\x1A", std::string(text) + "\r\n\x1A\r\n"})
            EXPECT_EQ(Read("run.xml", closed).size(), Read("run.xml", text).size()) << closed;
    }
}

// Some converters give the polarity of an mzML scan only in its filter string, where it once came in as unknown,
// which a run of both polarities took for positive; a term of the polarity counts before it, wherever it stands.
TEST(RunFile, TakesThePolarityOfAnMzMlScanFromItsFilterStringWhereNoTermGivesIt) {
    const std::string_view time = R"(<cvParam accession="MS:1000016" value="90" unitName="second"/>)";
    const auto filter = [](std::string_view line) {
        return fmt::format(R"(<cvParam accession="MS:1000512" name="filter string" value="{}"/>)", line);
    };
    const std::string negative = R"(<cvParam accession="MS:1000129" name="negative scan"/>)";
    const std::string positive = R"(<cvParam accession="MS:1000130" name="positive scan"/>)";
    const struct {
        std::string parameters;
        std::optional<Polarity> polarity;
    } cases[] = {
        {filter("FTMS - p ESI Full ms [70.00-1000.00]"), Polarity::Negative},
        {filter("ITMS + c ESI d Full ms2 445.35@cid35.00"), Polarity::Positive},
        {filter("FTMS - p ESI Full ms") + positive, Polarity::Positive},
        {positive + filter("FTMS - p ESI Full ms"), Polarity::Positive},
        {negative, Polarity::Negative},
        {filter("Full ms2 445.35@cid35.00"), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [parameters, polarity] : cases) {
        const std::string text = ReplaceAll(mzMlWithGroups, time, std::string(time) + parameters);
        EXPECT_EQ(Read("a.mzML", text).at(0).polarity, polarity) << parameters;
    }
}

TEST(RunFile, ReadsTheTimeOfAnMzMlScanInEachUnitAndTerm) {
    const std::string_view seconds = R"(<cvParam accession="MS:1000016" value="90" unitName="second"/>)";
    for (const std::string_view time :
         {R"(<cvParam accession="MS:1000016" value="90"/>)",
          R"(<cvParam accession="MS:1000016" value="1.5" unitAccession="UO:0000031"/>)",
          R"(<cvParam accession="MS:1000016" value="1.5" unitName="min"/>)",
          R"(<cvParam accession="MS:1000826" value="90" unitName="second"/>)",
          R"(<cvParam accession="MS:1000894" value="1.5" unitName="minute"/>)",
          R"(<cvParam accession="MS:1000894" value="3" unitName="minute"/>)"
          R"(<cvParam accession="MS:1000016" value="90" unitName="second"/>)",
          R"(<cvParam accession="MS:1000016" value="90"/><cvParam accession="MS:1000016" value="91"/>)"})
        EXPECT_EQ(Read("a.mzML", ReplaceAll(mzMlWithGroups, seconds, time)).at(0).retentionTime, 1.5) << time;
}

TEST(RunFile, RefusesEveryTruncation) {
    using enum test::NetCdfLayout;
    const std::vector<Scan> scans = test::SimulatedRun{.scanCount = 3}.Scans();
    for (const auto& [name, bytes] : {std::pair{"a.cdf", test::ToNetCdf(scans)},
                                      {"offsets.cdf", test::ToNetCdf(scans, LongOffsets)},
                                      {"data.cdf", test::ToNetCdf(scans, LongData)},
                                      {"a.mzML", std::string(Trim(test::ToMzMl(scans)))},
                                      {"a.mzXML", std::string(mzXml)},
                                      {"a.mzData", std::string(mzData)}}) {
        EXPECT_EQ(FailureOf(name, bytes), std::nullopt) << name;
        for (std::size_t size = 0; size < bytes.size(); ++size)
            ASSERT_EQ(FailureOf(name, bytes.substr(0, size)), Cause::Damaged) << name << " cut at " << size;
    }
    // Within a tag, within a text and between elements.
    for (const std::string_view text :
         {mzXml.substr(0, mzXml.find("PT90S") + 2), mzData.substr(0, mzData.find("QsgA") + 2),
          mzMlWithGroups.substr(0, mzMlWithGroups.find("</spectrum>"))}) {
        EXPECT_THAT([&] { Read("a.xml", text); }, testing::ThrowsMessage<RunError>(testing::HasSubstr("cut short")))
            << text;
    }
}

TEST(RunFile, RefusesCorruptedScans) {
    for (const auto& [from, to] : {std::pair{"AADIQg==", "AAD*Qg=="},
                                   {"AADIQg==", "AADAfw=="},
                                   {"AgAAAA==", ""},
                                   {"Length=\"1\"", "Length=\"2\""},
                                   {"MS:1000521", "MS:1000574"},
                                   {"MS:1000521", "MS:1002312"}})
        EXPECT_EQ(FailureOf("a.mzML", ReplaceAll(mzMlWithGroups, from, to)), Cause::Damaged) << to;
}

// A group of a thousand parameters referred to a thousand times: a file of a few megabytes would take hours to read.
TEST(RunFile, RefusesMoreReferencedParametersThanTheFileHasBytes) {
    std::string parameters;
    for (int i = 0; i < 1000; ++i)
        parameters += "<cvParam accession=\"MS:1000515\"/>";
    std::string references;
    for (int i = 0; i < 1000; ++i)
        references += "<referenceableParamGroupRef ref=\"counts\"/>";
    const std::string mzMl =
        ReplaceAll(ReplaceAll(mzMlWithGroups, "</referenceableParamGroup>", parameters + "</referenceableParamGroup>"),
                   "<referenceableParamGroupRef ref=\"counts\"/>", references);
    EXPECT_EQ(FailureOf("a.mzML", mzMl), Cause::Damaged);
}

// A file of nothing but start tags would take twenty times its size in memory.
TEST(RunFile, RefusesXmlNestedThousandsDeep) {
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";
    for (int i = 0; i < 2000; ++i)
        deep += "</a>";
    EXPECT_EQ(FailureOf("a.mzML",
                        ReplaceAll(mzMlWithGroups, "<binary>AgAAAA==</binary>", deep + "<binary>AgAAAA==</binary>")),
              Cause::Damaged);
}

// Four megabytes of zeros take four kilobytes compressed: a small file must not take a lot of memory.
TEST(RunFile, RefusesCompressedArraysThatInflateToManyTimesTheFile) {
    const std::string zeros = test::ToBase64(test::Compressed(std::string(4 << 20, '\0')));
    const std::string zlib = R"(<cvParam accession="MS:1000574"/><binary>)";
    std::string mzMl = ReplaceAll(mzMlWithGroups, "defaultArrayLength=\"1\"", "defaultArrayLength=\"1048576\"");
    mzMl = ReplaceAll(ReplaceAll(mzMl, "<binary>AADIQg==", zlib + zeros), "<binary>AgAAAA==", zlib + zeros);
    const std::string mzXmlPairs = ReplaceAll(mzXml, R"(<peaks precision="32">QsgAAEAAAAA=)",
                                              R"(<peaks precision="32" compressionType="zlib">)" + zeros);
    EXPECT_EQ(FailureOf("a.mzML", mzMl), Cause::Damaged);
    EXPECT_EQ(FailureOf("a.mzXML", mzXmlPairs), Cause::Damaged);
}

TEST(RunFile, RefusesANetCdfHeaderThatAnnouncesBillionsOfDimensions) {
    constexpr std::size_t dimensionCount = 12;
    std::string classic = test::ToNetCdf(test::SimulatedRun().Scans());
    classic[dimensionCount] = '\xB1';
    // The 64-bit layout counts in eight bytes: no records, then the tag of the dimensions and their count.
    const std::string wide =
        std::string("CDF\5", 4) + std::string(8, '\0') + std::string("\0\0\0\x0A\0\0\0\xB1", 8) + std::string(68, '\0');
    for (const std::string& bytes : {classic, wide})
        EXPECT_EQ(FailureOf("a.cdf", bytes), Cause::Damaged) << bytes.substr(0, 4);
}

// The netCDF library allocates what a header announces, and dies when that fails.
TEST(RunFile, RefusesNetCdfHeadersThatAnnounceMoreThanTheFileHolds) {
    using enum test::NetCdfLayout;
    const std::vector<Scan> scans = test::SimulatedRun().Scans();
    struct Case {
        test::NetCdfLayout layout;
        std::size_t at;
        const char* field;
    };
    for (const auto& [layout, at, field] : {Case{Classic, 4, "records"},
                                            {Classic, 12, "dimensions"},
                                            {Classic, 16, "name"},
                                            {Classic, 32, "dimension length"},
                                            {LongData, 4, "records"},
                                            {LongData, 16, "dimensions"},
                                            {LongData, 24, "name"},
                                            {LongData, 48, "dimension length"}}) {
        std::string bytes = test::ToNetCdf(scans, layout);
        bytes[at] = '\xB1';
        EXPECT_EQ(FailureOf("a.cdf", bytes), Cause::Damaged) << static_cast<int>(layout) << " " << field;
    }
}

// Were each scan to name every point of the file, a file of a megabyte would give a run of gigabytes.
TEST(RunFile, RefusesNetCdfScansThatShareTheirPoints) {
    const std::vector<Scan> scans = test::SimulatedRun{.scanCount = 3}.Scans();
    std::size_t points = 0;
    for (const Scan& scan : scans)
        points += scan.mz.size();
    std::string bytes = test::ToNetCdf(scans);
    // The data follow the header: the times, the first point and the count of points of each scan, then the points.
    const auto put = [&](std::size_t at, double value) {
        for (std::size_t i = 0; i < sizeof value; ++i)
            bytes[at + i] = static_cast<char>(std::bit_cast<std::uint64_t>(value) >> (56 - 8 * i));
    };
    const std::size_t firstPoints = bytes.size() - (3 * scans.size() + 2 * points - scans.size()) * sizeof(double);
    for (std::size_t i = 0; i < scans.size(); ++i) {
        put(firstPoints + i * sizeof(double), 0);
        put(firstPoints + (scans.size() + i) * sizeof(double), static_cast<double>(points));
    }
    EXPECT_EQ(FailureOf("a.cdf", bytes), Cause::Damaged);
}

TEST(RunFile, RefusesANetCdfFileWhoseRecordsWereNeverCounted) {
    std::string streamed = test::ToNetCdf(test::SimulatedRun{.scanCount = 2}.Scans());
    streamed.replace(4, 4, "\xFF\xFF\xFF\xFF");
    EXPECT_THAT([&] { Read("a.cdf", streamed); },
                testing::ThrowsMessage<RunError>(testing::HasSubstr("number of records was never written")));
}

TEST(RunFile, ReadsEachLayoutOfNetCdf3AndRefusesTheRest) {
    using enum test::NetCdfLayout;
    const std::vector<Scan> scans = test::SimulatedRun{.scanCount = 2}.Scans();
    for (const test::NetCdfLayout layout : {Classic, LongOffsets, LongData}) {
        const std::vector<Scan> read = Read("a.cdf", test::ToNetCdf(scans, layout));
        ASSERT_EQ(read.size(), 2U) << static_cast<int>(layout);
        EXPECT_EQ(read[1].mz.size(), scans[1].mz.size()) << static_cast<int>(layout);
    }
    std::string unknownLayout = test::ToNetCdf(scans);
    unknownLayout[3] = '\3';
    EXPECT_EQ(FailureOf("a.cdf", unknownLayout), Cause::Damaged);
    EXPECT_EQ(FailureOf("a.cdf", std::string("\x89HDF\r\n\x1A\n").append(600, '\xFF')), Cause::Unsupported);
}

TEST(RunFile, TellsMissingFilesAndForeignFormatsApart) {
    const test::TempFolder folder;
    EXPECT_EQ(FailureOf(folder / "none.cdf"), Cause::NotFound);
    for (const char* name : {"a.RAW", "b.d/analysis.tdf", "c.D/DATA.MS", "notes.txt"})
        EXPECT_EQ(FailureOf(folder.Write(name, "\1\2\3")), Cause::Unsupported) << name;
    EXPECT_EQ(FailureOf(folder / "c.D"), Cause::Unsupported);
    std::string utf16 = "\xFF\xFE";
    for (const char c : mzMlWithGroups)
        utf16 += {c, '\0'};
    // The header of a gzip member, then the deflated data.
    const std::string gzip = std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10) + test::Compressed(mzMlWithGroups);
    for (const auto& [bytes, reason] : {std::pair{utf16, "UTF-16"}, {gzip, "compressed with gzip"}}) {
        try {
            ReadRun("run.mzML", bytes, [](Scan&&) {});
            ADD_FAILURE() << reason << " was read";
        } catch (const RunError& error) {
            EXPECT_EQ(error.cause, Cause::Unsupported) << reason;
            EXPECT_THAT(error.what(), testing::HasSubstr(reason));
        }
    }
}

TEST(RunFile, ReducesAProfileToCentroids) {
    Scan profile;
    for (double mz = 99.9; mz < 100.3; mz += 0.002) {
        profile.mz.push_back(mz);
        profile.intensities.push_back(std::floor(1000 * std::exp(-std::pow((mz - 100.0011) / 0.005, 2)) +
                                                 500 * std::exp(-std::pow((mz - 100.0305) / 0.005, 2))));
    }
    EXPECT_THAT(Read("a.mzML", test::ToMzMl({&profile, 1})).at(0).mz,
                ElementsAre(DoubleNear(100.0011, 1e-4), DoubleNear(100.0305, 1e-4)));
}

TEST(RunFile, LeavesTheNoiseOfAContinuumOut) {
    // A continuum samples its baseline too, and each ripple of its noise is a peak of a few points.
    std::minstd_rand random(7);
    const auto noise = [&] { return 100.0 * random() / std::minstd_rand::max(); };
    Scan continuum;
    for (int i = 0; i < 20000; ++i) {
        const double mz = 100 + 0.0025 * i;
        continuum.mz.push_back(mz);
        continuum.intensities.push_back(1000 + noise() + noise() + noise() +
                                        5e4 * std::exp(-std::pow((mz - 120.0011) / 0.005, 2)) +
                                        2e4 * std::exp(-std::pow((mz - 130.0305) / 0.005, 2)));
    }
    // Some data systems smooth the profile, and the ripples of its noise are then as wide as a peak.
    Scan smoothed = continuum;
    for (std::size_t i = 2; i + 2 < smoothed.mz.size(); ++i) {
        smoothed.intensities[i] = 0;
        for (std::size_t j = i - 2; j <= i + 2; ++j)
            smoothed.intensities[i] += continuum.intensities[j] / 5;
    }
    for (Scan* scan : {&continuum, &smoothed}) {
        ReduceToCentroids(*scan);
        EXPECT_THAT(scan->mz, ElementsAre(DoubleNear(120.0011, 1e-4), DoubleNear(130.0305, 1e-4)));
        // The baseline beneath the peaks is no part of them.
        ASSERT_EQ(scan->intensities.size(), 2U);
        EXPECT_NEAR(scan->intensities[0] / scan->intensities[1], 2.5, 0.05);
    }
}

TEST(RunFile, ReadsAProfileWithoutItsBaselineAsItStands) {
    // Profiles of peaks alone, as an instrument writes them that leaves out its baseline, with no gap between them or
    // too few to tell them from a continuum: their lower points are flanks, not baseline, and belong to the peaks.
    struct Case {
        std::vector<double> apexes;
        int pointsPerSide;
        double noise;
    };
    std::minstd_rand random(11);
    for (const auto& [apexes, pointsPerSide, noise] :
         std::vector<Case>{{{100}, 5, 0}, {{100}, 25, 0.05}, {{100, 110, 111}, 75, 0}, {{100, 100.048}, 60, 0}}) {
        SCOPED_TRACE(testing::PrintToString(apexes));
        Scan profile;
        std::vector<double> sums;
        for (const double apex : apexes) {
            double& sum = sums.emplace_back(0);
            for (int i = -pointsPerSide; i <= pointsPerSide; ++i) {
                const double shape = std::exp(-std::pow(2.5 * i / pointsPerSide, 2));
                const double intensity =
                    1 + 1000 * shape * (1 + noise * (2.0 * random() / std::minstd_rand::max() - 1));
                if (!profile.mz.empty() && apex + 0.0004 * i <= profile.mz.back())
                    continue;
                profile.mz.push_back(apex + 0.0004 * i);
                profile.intensities.push_back(intensity);
                sum += intensity;
            }
        }
        double total = 0;
        for (const double intensity : profile.intensities)
            total += intensity;
        ReduceToCentroids(profile);
        double kept = 0;
        for (const double intensity : profile.intensities)
            kept += intensity;
        EXPECT_NEAR(kept, total, 1e-6 * total);
        if (noise == 0) {
            EXPECT_THAT(profile.intensities, testing::Pointwise(DoubleNear(1e-6 * total), sums));
        }
    }
    // Peaks of five points at every whole mass, as a profile of unit resolution has them where each mass holds ions:
    // the points between two masses are the flanks of both, and no gap parts them.
    Scan crowded;
    std::vector<double> sums;
    for (int mass = 40; mass <= 100; ++mass) {
        const double height = std::pow(10, 2 + 2.0 * random() / std::minstd_rand::max());
        double& sum = sums.emplace_back(0);
        for (int i = -2; i <= 2; ++i) {
            crowded.mz.push_back(mass + 0.2 * i);
            crowded.intensities.push_back(height * std::exp(-std::pow(0.2 * i / 0.3, 2)));
            sum += crowded.intensities.back();
        }
    }
    ReduceToCentroids(crowded);
    // The lowest point between two peaks, which belongs to both, goes with the higher.
    ASSERT_EQ(crowded.mz.size(), sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i) {
        EXPECT_NEAR(crowded.mz[i], 40 + static_cast<double>(i), 0.1);
        EXPECT_NEAR(crowded.intensities[i], sums[i], 0.08 * sums[i]);
    }
    // A peak of a few points, its top rough with noise, is too short to show a baseline at all.
    Scan rough{.intensities = {16, 53, 95, 214, 428, 486, 690, 1028, 832, 983, 627, 653, 416, 247, 115, 46, 20}};
    for (std::size_t i = 0; i < rough.intensities.size(); ++i)
        rough.mz.push_back(100 + 0.002 * static_cast<double>(i));
    ReduceToCentroids(rough);
    double kept = 0;
    for (const double intensity : rough.intensities)
        kept += intensity;
    EXPECT_NEAR(kept, 6949, 1e-6);
}

TEST(RunFile, KeepsCentroidsInOrderWhereTheirMeansLosePrecision) {
    // At m/z this close to 0 the products of m/z and intensity lose digits, and a mean could fall before its peak.
    Scan profile{.mz = {1.8153690967674232e-307, 1.815803681505413e-307, 1.8162382662434026e-307,
                        1.829411616113715e-307, 1.829411616113715e-307, 1.8294387776598394e-307},
                 .intensities = {38.39764641882567, 51425.279451707946, 87.60436701220127, 20.735499228001913,
                                 2.0832337e-317, 1.10409796617983e-13}};
    ReduceToCentroids(profile);
    EXPECT_EQ(profile.mz.size(), 3u);
    EXPECT_TRUE(std::ranges::is_sorted(profile.mz));
}

TEST(RunFile, TakesARepeatedScanOnceAndLeavesOutIntensitiesThatAreNotNumbers) {
    // Runs joined from files that overlap, and converters that write a scan twice, repeat scans. Another scan of the
    // same time, or of the same points at another time, is none.
    const auto scan = [](int number, double minutes, std::vector<double> intensities) {
        return Scan{.number = number,
                    .msLevel = 1,
                    .retentionTime = minutes,
                    .mz = {100, 101},
                    .intensities = std::move(intensities)};
    };
    const std::vector<Scan> written{scan(1, 1.0, {5, 6}),
                                    scan(2, 1.1, {5, 6}),
                                    scan(3, 1.0, {5, 7}),
                                    scan(4, 1.0, {5, 6}),
                                    scan(5, 1.2, {std::nan(""), 8}),
                                    scan(5, 1.2, {std::nan(""), 8})};
    for (const std::string& bytes : {test::ToMzMl(written), test::ToNetCdf(written)}) {
        std::vector<Scan> scans;
        const RunReading reading =
            ReadRun(bytes.starts_with("CDF") ? "a.cdf" : "a.mzML", bytes, [&](Scan&& s) { scans.push_back(s); });
        ASSERT_EQ(scans.size(), 4U);
        EXPECT_THAT(scans.back().intensities, ElementsAre(8));
        EXPECT_EQ(std::tuple(reading.repeatedScans, reading.pointsWithoutValue), std::tuple(2, 2));
        EXPECT_THAT(reading.Notes(), ElementsAre("Scans repeated in the file, taken once: 2",
                                                 "Points without a value in the file, left out: 2"));
    }
}

TEST(RunFile, ReadsMeasuredRuns) {
    SKIP_WITHOUT_REAL_DATA();
    const auto read = [](const std::string& name) {
        std::vector<Scan> scans;
        ReadRun(test::RealData("runs/" + name), [&](Scan&& scan) { scans.push_back(std::move(scan)); });
        return scans;
    };
    const std::vector<Scan> petrol = read("petrol.cdf");
    ASSERT_EQ(petrol.size(), 6401U);
    EXPECT_NEAR(petrol.back().retentionTime, 62.996, 1e-3);
    const std::vector<Scan> beer = read("beer-12scans.mzML");
    ASSERT_EQ(beer.size(), 12U);
    EXPECT_EQ(beer[0].mz.size(), 1111U);

    const Scan mislabelled = read("S30657.mzML").at(0);
    EXPECT_EQ(mislabelled.mz.size(), 53U);
    EXPECT_TRUE(std::ranges::is_sorted(mislabelled.mz));
    EXPECT_NEAR(mislabelled.retentionTime, 4.007, 1e-3);

    const Scan tandem = read("bile-acids-dda.mzML").at(0);
    EXPECT_EQ(std::tuple(tandem.number, tandem.msLevel, tandem.charge, tandem.isolationWidth, tandem.collisionEnergy),
              std::tuple(621, 2, 1, 1.0, 30.0));
    EXPECT_NEAR(tandem.precursorMz, 313.17983, 1e-5);
}

TEST(ResultName, IsTheFileOrItsDataFolderWithoutTheExtension) {
    EXPECT_EQ(ResultNameFromInput("/runs/run7.a.cdf"), "run7.a");
    EXPECT_EQ(ResultNameFromInput("/runs/Sample.1.D/data.ms"), "Sample");
    EXPECT_EQ(ResultNameFromInput("/runs/.hidden"), ".hidden");
    // As the folder is named when it is passed on to the program that analyses it.
    EXPECT_EQ(ResultNameFromInput("/runs/batch7/"), "batch7");
    EXPECT_EQ(TandemResultName("/runs/run7.d/"), "run7");
    EXPECT_EQ(ResultNameFromInput("/"), "");
}

}  // namespace
}  // namespace zarnms::formats
