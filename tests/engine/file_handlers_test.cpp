/*
 * Checks the handlers that move spectra between files, the engine's spectrum buffer and the
 * caller's memory. A test fills in the request, calls Run with an operation, and reads the outcome
 * from the request, the buffer or the file written. Importing takes two steps, a scan that lists
 * the entries with their numbers and a read of one entry by its number. What was opened is held
 * between calls, so some tests change the file on disk in between and check that the answers
 * follow it.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <fstream>

#include "base/error.h"
#include "base/files.h"
#include "base/fixed_text.h"
#include "base/text.h"
#include "engine/api/engine_op.h"
#include "engine/api/engine_state.h"
#include "engine/api/import_conversion.h"
#include "engine/api/operations.h"
#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/packed_mz.h"
#include "engine/api/request_block.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "formats/spectrum_file.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

using formats::ColumnType;
using formats::RetentionIndex;
using formats::Spectrum;
using formats::Tag;
using testing::ElementsAre;

Spectrum Parse(std::string text) {
    return formats::SpectrumFile("a.msp", std::move(text)).Read(0);
}

// The ion mode N contradicts the positive precursor type, so a test that sets it to positive can
// see the change. The note on the first peak holds a tab, which has to survive the trip through
// the buffer.
const char* const tandemText =
    "Name: A\nSynon: B\nFormula: C8H10N4O2\nDB#: 70000\nCAS#: 58-08-2\nPrecursorMZ: 195.08765\nIon_mode: N\n"
    "Precursor_type: [M+H]+\nCollision_energy: 20 eV\nRI: s=1800/5/7 p=2900\nPredicted_RI: 1790/20/80\nRT: 3.5\n"
    "Comment: words\nNum Peaks: 2\n110.071 20.5 \"C5H8N3+\t?\"\n138.0662 999\n";

class FileHandlers : public testing::Test {
protected:
    // Both pointers lead to one buffer, so an operation that writes its result to the second
    // spectrum leaves it where the next one reads, and where ReadSpectrumBuffer finds it.
    FileHandlers() { request.spectrum = request.secondSpectrum = buffer.Get(); }

    Result Run(EngineOp op) { return FileOperations().at(op)(state, request); }

    test::TempFolder folder;
    EngineState state;
    EngineRequest request{};
    OwnedSpectrumBuffer buffer;
};

TEST_F(FileHandlers, TheBufferCarriesAWholeSpectrum) {
    for (const Spectrum& spectrum : {Parse(tandemText), Parse("41 0; 43 999 \"?\""), Parse("41.04 1")}) {
        WriteSpectrumBuffer(spectrum, *buffer);
        EXPECT_EQ(ReadSpectrumBuffer(*buffer), spectrum);
        // A precursor m/z other than 0 marks the spectrum as accurate, so "41.04 1" must get one
        // although it names no precursor.
        EXPECT_EQ(buffer->precursorMz != 0u, spectrum.IsAccurate());
    }
}

TEST_F(FileHandlers, OfTooManyAccuratePeaksTheWeakestStayBehind) {
    Spectrum spectrum;
    // The one strong peak is the last, so leaving out peaks from the end would lose it. Steps of
    // 1/64 are exact in binary and in six decimals (0.015625), so the last peak, at 568.734375,
    // can be compared for equality.
    for (int i = 0; i < 30000; ++i)
        spectrum.accuratePeaks.push_back({100 + i / 64.0, i == 29999 ? 999.0 : 1.0});
    WriteSpectrumBuffer(spectrum, *buffer);
    const auto carried = ReadSpectrumBuffer(*buffer).accuratePeaks;
    EXPECT_THAT(carried.size(), testing::AllOf(testing::Gt(15000u), testing::Le(20000u)));
    EXPECT_EQ(carried.back(), spectrum.accuratePeaks.back());
}

TEST_F(FileHandlers, ScansAndReadsAFileWithTheImportOptions) {
    const std::string source = folder.Write("in.msp", std::string("Name: bad\nNum Peaks: 2\n41 1\n\n") + tandemText);
    // The entry that cannot be read is listed too and keeps number 1, so A is 2, the number by
    // which it is read below.
    const std::string_view listed = "(unreadable, line 1: the entry has only 1 of its 2 peaks) 1\nA 2\n";
    // One byte short of the list. The size needed comes back in outputSize, which held the room
    // before the call.
    std::string names(listed.size() - 1, '-');
    request.sourcePath = source.c_str();
    request.output = names.data();
    request.outputSize = static_cast<std::int32_t>(names.size());
    ASSERT_EQ(Run(EngineOp::ScanSpectrumFile), Result::TooLarge);
    EXPECT_EQ(request.outputSize, listed.size());
    EXPECT_EQ(names, std::string(listed.size() - 1, '-')) << "names that do not fit are not cut";

    names.resize(listed.size() + 10, '-');
    request.output = names.data();
    request.outputSize = static_cast<std::int32_t>(names.size());
    ASSERT_EQ(Run(EngineOp::ScanSpectrumFile), Result::Ok);
    EXPECT_EQ(request.entryCount, 2);
    EXPECT_EQ(names.substr(0, static_cast<std::size_t>(request.outputSize)), listed);

    SetFieldText(request.text, "2");
    // An accuracy is stored as its decimals plus 1, so that 0 can mean that none is set: here 1
    // decimal for the peaks and 3 for the precursor.
    request.mode =
        (1 + 1) << requestMode::importProductAccuracyShift | (3 + 1) << requestMode::importPrecursorAccuracyShift;
    request.shared.importing.secondCoefficient = 1;
    request.shared.importing.relativeThreshold = 0.05;
    ASSERT_EQ(Run(EngineOp::ReadFileSpectrum), Result::Ok);
    const Spectrum read = ReadSpectrumBuffer(*buffer);
    // 138.0662 is raised by 1 through the coefficient and rounded to 139.1. The other peak, 20.5
    // of 999 or about 2 %, lies below the threshold of 5 %.
    EXPECT_THAT(read.accuratePeaks, ElementsAre(formats::AccuratePeak{139.1, 999}));
    // 195.08765 is rounded to three decimals and not shifted. Synonym B stays out because the mode
    // does not ask for synonyms.
    EXPECT_EQ(read.precursorMz, 195.088);
    EXPECT_TRUE(read.synonyms.empty());

    // The import names an entry that it leaves out with the reason.
    SetFieldText(request.text, "1");
    EXPECT_THROW(Run(EngineOp::ReadFileSpectrum), Error);
    EXPECT_EQ(FieldText(request.text), "the entry has only 1 of its 2 peaks");

    folder.Write("in.msp", "Subject: not a spectrum\n");
    EXPECT_EQ(Run(EngineOp::ReadFileSpectrum), Result::NotFound) << "the file has changed";
    EXPECT_EQ(Run(EngineOp::ScanSpectrumFile), Result::NotFound);
}

// A list too long for the first room is kept for the call with a larger one, but never outlives the file it lists.
TEST_F(FileHandlers, AListKeptForALargerRoomIsOfTheFileAsItIsNow) {
    const std::string source = folder.Write("in.msp", "Name: A\nNum Peaks: 1\n41 1\n");
    std::string names(2, '-');
    request.sourcePath = source.c_str();
    // Sets the room anew for each call, since the handler overwrites outputSize with the size of
    // the list. "A 1" and its line end take 4 bytes, so a room of 2 is too small and one of 100 is
    // enough.
    const auto scan = [&](std::size_t room) {
        names.assign(room, '-');
        request.output = names.data();
        request.outputSize = static_cast<std::int32_t>(names.size());
        return Run(EngineOp::ScanSpectrumFile);
    };
    ASSERT_EQ(scan(2), Result::TooLarge);
    ASSERT_EQ(scan(100), Result::Ok);
    EXPECT_EQ(names.substr(0, static_cast<std::size_t>(request.outputSize)), "A 1\n");

    ASSERT_EQ(scan(2), Result::TooLarge);
    // The larger room comes after the file has changed, so a list kept from the call before is out
    // of date.
    folder.Write("in.msp", "Name: Bb\nNum Peaks: 1\n41 1\n\nName: C\nNum Peaks: 1\n41 1\n");
    ASSERT_EQ(scan(100), Result::Ok);
    EXPECT_EQ(request.entryCount, 2);
    EXPECT_EQ(names.substr(0, static_cast<std::size_t>(request.outputSize)), "Bb 1\nC 2\n");

    // Reading an entry of the changed file opens it anew, and the list of the old one goes with it.
    ASSERT_EQ(scan(2), Result::TooLarge);
    folder.Write("in.msp", "Name: D\nNum Peaks: 1\n41 1\n");
    SetFieldText(request.text, "1");
    ASSERT_EQ(Run(EngineOp::ReadFileSpectrum), Result::Ok);
    ASSERT_EQ(scan(100), Result::Ok);
    EXPECT_EQ(names.substr(0, static_cast<std::size_t>(request.outputSize)), "D 1\n");
}

// Linux lists the process's mappings in this file, with the path at the end of a line. If it
// cannot be opened, the loop does not run and the answer is false.
bool IsMapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with(path))
            return true;
    }
    return false;
}

// A large file read for an import is held, mapped with its index of entries, only until the import closes it.
TEST_F(FileHandlers, AClosedSpectrumFileIsNoLongerHeld) {
    const std::string source = folder.Write("held.msp", "Name: A\nNum Peaks: 1\n41 1\n");
    std::string names(100, '-');
    request.sourcePath = source.c_str();
    request.output = names.data();
    request.outputSize = static_cast<std::int32_t>(names.size());
    ASSERT_EQ(Run(EngineOp::ScanSpectrumFile), Result::Ok);
    // Shows that the scan holds the file; without this, finding it unmapped later would prove
    // nothing.
    ASSERT_TRUE(IsMapped(source));

    EXPECT_EQ(Run(EngineOp::CloseSpectrumFile), Result::Ok);
    EXPECT_FALSE(IsMapped(source));
    EXPECT_EQ(Run(EngineOp::CloseSpectrumFile), Result::Ok) << "closing twice does no harm";

    SetFieldText(request.text, "1");
    ASSERT_EQ(Run(EngineOp::ReadFileSpectrum), Result::Ok) << "a later read opens the file again";
    EXPECT_EQ(ReadSpectrumBuffer(*buffer).name, "A");
}

// The list tells of the values that an entry is read without, a few of them and then how many more, and so does the
// reading of the entry, as what it goes without and why, as many as the text has room for and then how many more.
TEST_F(FileHandlers, TheValuesThatAnEntryIsReadWithoutAreTold) {
    std::string keys;
    for (int i = 0; i < 20; ++i)
        keys += fmt::format("RTINSECONDS=t{}\n", i);
    const std::string source = folder.Write("in.mgf",
                                            "BEGIN IONS\nTITLE=A\nPEPMASS=195.09\nCHARGE=x\nRTINSECONDS=abc\n"
                                            "138 999\nEND IONS\nBEGIN IONS\nTITLE=B\nPEPMASS=195.09\n" +
                                                keys + "138 999\nEND IONS\n");
    std::string names(10000, '-');
    request.sourcePath = source.c_str();
    request.output = names.data();
    request.outputSize = static_cast<std::int32_t>(names.size());
    ASSERT_EQ(Run(EngineOp::ScanSpectrumFile), Result::Ok);
    const std::string listed = names.substr(0, static_cast<std::size_t>(request.outputSize));
    EXPECT_THAT(listed, testing::StartsWith("A 1\tTaken without its charge, which is kept in its comment: \"CHARGE=x\" "
                                            "is not a number.\tTaken without its retention time, which is kept in its "
                                            "comment: \"RTINSECONDS=abc\" is not a number.\nB 2\tTaken without"));
    // A few of the second entry's, and then how many more.
    const std::string second = listed.substr(listed.find("\nB 2") + 1);
    // Five values, t0 to t4, and one remark on the other 15 are each preceded by a tab.
    EXPECT_EQ(std::ranges::count(second, '\t'), 6) << second;
    EXPECT_THAT(second, testing::HasSubstr("RTINSECONDS=t4"));
    EXPECT_THAT(second, testing::EndsWith(".\t15 more values cannot be read; they are kept in its comment.\n"));

    SetFieldText(request.text, "1");
    ASSERT_EQ(Run(EngineOp::ReadFileSpectrum), Result::Ok);
    // The first line is empty, as the entry could be read. Then comes a line per value, with its
    // name and the reason split by a tab.
    EXPECT_EQ(FieldText(request.text),
              "\ncharge\t\"CHARGE=x\" is not a number\nretention time\t\"RTINSECONDS=abc\" is not a number");

    SetFieldText(request.text, "2");
    ASSERT_EQ(Run(EngineOp::ReadFileSpectrum), Result::Ok);
    const auto lines = Split(FieldText(request.text), '\n');
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[1], "retention time\t\"RTINSECONDS=t0\" is not a number");
    // The first line is empty and the last begins with a count, so size - 2 lines name a value;
    // together with the count they make up the 20 that the entry holds.
    EXPECT_EQ(lines.size() - 2 + std::stoul(std::string(lines.back())), 20u) << "the last line counts the rest";
}

TEST_F(FileHandlers, TheModeOfAFileReadHoldsEachAccuracyInItsOwnByte) {
    struct Case {
        std::int32_t mode;
        std::optional<int> precursor, product, inSource;
        formats::WithoutPrecursor withoutPrecursor;
        bool synonyms;
    };
    using enum formats::WithoutPrecursor;
    // From the lowest byte up: precursor, product, and spectra without a precursor, each as
    // decimals plus 1. 0x01030201 thus gives 0, 1 and 2 decimals, and its top byte 01 asks for
    // synonyms; 02 and 04 there choose in-source or accurate for entries without a precursor.
    const Case cases[] = {
        {0, {}, {}, {}, Nominal, false},           {0x000004, 3, {}, {}, Nominal, false},
        {0x000200, {}, 1, {}, Nominal, false},     {0x060000, {}, {}, 5, Nominal, false},
        {0x01030201, 0, 1, 2, Nominal, true},      {0x02000000, {}, {}, {}, InSource, false},
        {0x04000000, {}, {}, {}, Accurate, false},
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(given.mode);
        request.mode = given.mode;
        const formats::ImportOptions options = ImportOptionsOf(request);
        EXPECT_EQ(options.precursorDecimals, given.precursor);
        EXPECT_EQ(options.productDecimals, given.product);
        EXPECT_EQ(options.noPrecursorDecimals, given.inSource);
        EXPECT_EQ(options.withoutPrecursor, given.withoutPrecursor);
        EXPECT_EQ(options.synonyms, given.synonyms);
    }
}

TEST_F(FileHandlers, AFileThatCannotBeListedSaysWhy) {
    struct Case {
        std::string_view content;
        const char* reason;
    };
    // Two contents hold zero bytes and need their length given, 8 and 14, as a plain literal would
    // end at the first zero.
    const Case cases[] = {
        {"Name: bad\nNum Peaks: 2\n41 1\n",
         "No entry can be read; the first, on line 1: the entry has only 1 of its 2 peaks."},
        {"Dear colleague,", "It holds no spectra."},
        {"<?xml version=\"1.0\"?>\n<mzML xmlns=\"http://psi.hupo.org/ms/mzml\">\n<run id=\"r\">",
         "is an instrument run, whose scans are analysed as a whole rather than imported as spectra. Export the "
         "spectra "
         "to import as MGF, mzXML or mzData."},
        {std::string_view("CDF\x01\0\0\0\x03", 8), "is an instrument run"},
        {std::string_view("N\0a\0m\0e\0:\0 \0A\0", 14), "or text in UTF-16 without a byte order mark."},
        {"PK\x03\x04\x14\x08", "is compressed with zip. Unpack it, and import the file that it holds."},
        {"\x1F\x8B\x08\x08", "is compressed with gzip."},
        {"ENTRY       C00469                      Compound\nATOM        1\n            1   C1a C    0.0  0.0\n"
         "BOND        0\n///\n",
         "is a KCF file, which holds structures and no spectra."},
    };
    std::string names(100, '-');
    for (const Case& given : cases) {
        SCOPED_TRACE(std::string(given.content));
        // The name stays in.msp whatever the content, so the reason has to come from the bytes.
        const std::string source = folder.Write("in.msp", given.content);
        request.sourcePath = source.c_str();
        request.output = names.data();
        request.outputSize = static_cast<std::int32_t>(names.size());
        EXPECT_EQ(Run(EngineOp::ScanSpectrumFile), Result::NotFound);
        EXPECT_EQ(request.entryCount, 0);
        EXPECT_THAT(std::string(FieldText(request.text)), testing::HasSubstr(given.reason));
    }
}

TEST_F(FileHandlers, ExportAppendsOnALineOfItsOwn) {
    // The last line has no line end; a plain append would join the first exported line to "41 1".
    const std::string path = folder.Write("out.msp", "Name: first\nNum Peaks: 1\n41 1");
    request.outputPath = path.c_str();
    WriteSpectrumBuffer(Parse(tandemText), *buffer);
    ASSERT_EQ(Run(EngineOp::ExportText), Result::Ok);
    EXPECT_THAT(formats::ReadSpectra(path), ElementsAre(Parse("Name: first\n41 1"), Parse(tandemText)));
}

TEST_F(FileHandlers, AnEditedSpectrumFollowsItsRowsAndFields) {
    Spectrum edited = Parse(tandemText);
    // At nominal mass 60.02 and 59.98 both fall on 60 and add up to 10; with the 20 at 41 scaled
    // to 999, that is 499.5, rounded up to 500.
    edited.accuratePeaks = {{60.02, 5}, {59.98, 5}, {41.04, 20}};
    edited.tags.Set(Tag::PrecursorMz, "200.5");
    edited.tags.Set(Tag::IonMode, "positive");
    // The edited text drops p and adds n. The s index, its value still 1800, is expected to keep
    // the 5 and 7 that it had in the entry, though the text no longer gives them.
    edited.tags.Set(Tag::RetentionIndexes, "s=1800 n=1750");

    for (const bool highResolution : {true, false}) {
        WriteSpectrumBuffer(edited, *buffer);
        // Without the precursor flag the accurate peaks and the precursor m/z are dropped, and the
        // nominal peaks remain.
        request.mode = highResolution ? requestMode::hasPrecursor : 0;
        // These run one after the other on the same buffer, so the checks work on what the
        // conversion left.
        for (const EngineOp op : {EngineOp::ConvertSpectrum, EngineOp::CheckSpectrum, EngineOp::CheckSpectrumExtra})
            ASSERT_EQ(Run(op), Result::Ok);
        const Spectrum checked = ReadSpectrumBuffer(*buffer);
        EXPECT_THAT(checked.peaks, ElementsAre(formats::Peak{41, 999}, formats::Peak{60, 500}));
        EXPECT_EQ(checked.accuratePeaks.size(), highResolution ? 3u : 0u);
        EXPECT_EQ(buffer->precursorMz, highResolution ? EncodePackedMz(200.5) : 0u);
        EXPECT_EQ(checked.polarity, formats::Polarity::Positive);
        EXPECT_THAT(checked.retentionIndexes, ElementsAre(RetentionIndex{ColumnType::SemiStandardNonPolar, 1800, 5, 7},
                                                          RetentionIndex{ColumnType::StandardNonPolar, 1750}));
    }
    WriteSpectrumBuffer(Parse("2001 1"), *buffer);
    EXPECT_EQ(Run(EngineOp::CheckSpectrumExtra), Result::Failed);
}

TEST_F(FileHandlers, DescribesASpectrum) {
    // Copies the text out, since the next call writes to the same field.
    const auto textOf = [&](EngineOp op, const char* entry) {
        WriteSpectrumBuffer(Parse(entry), *buffer);
        Run(op);
        return std::string(FieldText(request.text));
    };
    EXPECT_EQ(textOf(EngineOp::SpectrumSummary, tandemText), "$:29s=1800/5/7 p=2900");
    EXPECT_EQ(textOf(EngineOp::SpectrumSummary, "41 1"), "");
    // Rounding to three decimals would give 195.088, so this start asks for a finer value.
    EXPECT_THAT(textOf(EngineOp::SpectrumHeader, tandemText), testing::StartsWith(" [M+H]+ 20 eV P=195.087"));
    EXPECT_EQ(textOf(EngineOp::SpectrumHeader, "41 1"), "");
}

TEST_F(FileHandlers, FindsTheReferencesThatACommentNames) {
    const Spectrum spectra[] = {Parse("41 1")};
    BuildLibrary(folder / "lib", LibraryKind::User, spectra);
    // Names must match whole: yeast2 begins like yeast but is not named by the comment. The lines
    // come back in the order of this file, not of the comment.
    folder.Write("lib/references.txt", "yeast\tA. Author\r\nyeast2\tB. Author\r\nserum\tC. Author\r\n");
    state.libraries = {std::make_shared<Library>(folder / "lib")};
    SetFieldText(buffer->comment, "Sample=serum/yeast");
    // Reading takes two calls: the first gives count and size, the caller then provides that much
    // room, and the second fills it.
    ASSERT_EQ(Run(EngineOp::ReadTextSize), Result::Ok);
    EXPECT_EQ(buffer->longText.count, 2);
    std::vector<char> body(static_cast<std::size_t>(buffer->longText.size));
    buffer->longText.data = body.data();
    ASSERT_EQ(Run(EngineOp::ReadTextBody), Result::Ok);
    EXPECT_THAT(ReadTextList(buffer->longText), ElementsAre("yeast\tA. Author", "serum\tC. Author"));
}

}  // namespace
}  // namespace zarnms::engine
