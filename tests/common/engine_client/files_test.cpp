/*
 * Exercises the ways in which spectra and structures enter and leave the engine: export and import
 * of files, listing of libraries, and the stream that carries a user structure along with its
 * spectrum. Most tests make a round trip and compare the result with the original. Others provoke
 * a failure and check both the returned value and the message shown. Every expected message has to
 * be taken with TakeMessages, as the fixture fails a test that leaves one behind.
 */
#include "base/files.h"

#include <ranges>

#include "base/binary_stream.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/spectrum_files.h"
#include "common/engine_client/structure_access.h"
#include "common/engine_client/structure_files.h"
#include "engine/api/hit_entry.h"
#include "engine_test.h"
#include "support/full_disk.h"
#include "support/locations.h"

namespace zarnms::test {
namespace {

using FilesTest = EngineTest;

TEST_F(FilesTest, AnExportedSpectrumImportsAgain) {
    for (const CSpectrum& original : {Read("mainlib", pineneId), Read("zarn_msms", 1)}) {
        for (const auto& [name, type] : {std::pair("out.msp", ExportType::Text), {"out.jdx", ExportType::Jcamp}}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(ExportSpectrum(engine.Libraries(), original, true, PathOf(name), type));
            // Both originals are exported under the same two names, so the last record listed is
            // the one just written.
            const ImportItem item = ScanSpectrumFile(PathOf(name)).back();
            const CSpectrum read = ReadFileSpectrum(PathOf(name), item.id.recordNumber).value();
            EXPECT_EQ(read->name, original->name);
            EXPECT_EQ(read->peaks, original->peaks);
            EXPECT_EQ(read->annotatedPeaks, original->annotatedPeaks);
            EXPECT_EQ(read->casNumber, original->casNumber);
            EXPECT_EQ(read->precursorMz, original->precursorMz);
        }
    }
}

TEST_F(FilesTest, ImportOptionsReachTheEngine) {
    const QString tandem = FromPath(folder.Write("tandem.msp", unknownTandemCaffeine));
    const int number = ScanSpectrumFile(tandem).at(0).id.recordNumber;
    // The accuracies are numbers of decimals: one leaves the precursor at 195.1, two leave a peak
    // at 110.07. The threshold drops the weak peaks, of which three remain.
    const CSpectrum rounded =
        ReadFileSpectrum(tandem, number, {.precursorAccuracy = 1, .peakAccuracy = 2, .thresholdPercent = 10}).value();
    EXPECT_NEAR(rounded.PrecursorMz(), 195.1, 1e-5);
    ASSERT_THAT(rounded->annotatedPeaks, SizeIs(3));
    EXPECT_EQ(rounded->annotatedPeaks[0].mz, "110.07");

    const QString ei = FromPath(folder.Write("ei.msp", unknownToluene));
    // The factor is applied before the offset: 2 x 93 + 1 = 187. The other order would give an
    // even number.
    EXPECT_EQ(ReadFileSpectrum(ei, number, {.mzFactor = 2, .mzOffset = 1}).value()->peaks.back().mz, 187);
}

TEST_F(FilesTest, FailuresAndLossesAreShown) {
    EXPECT_THAT(ScanSpectrumFile(FromPath(folder.Write("letter.msp", "Dear colleague,"))), IsEmpty());
    // The message names the file and gives the reason on a line of its own, which the leading line
    // break in the last part checks.
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::AllOf(Mentions("file is not a library"), Mentions("letter.msp."),
                                                           Mentions("\nIt holds no spectra."))));

    CSpectrum spectrum = Read("mainlib", phenolId);
    // The reason below the message names the folder as it is called, beyond the code page too, and one too long for the
    // engine's text is cut between its letters.
    const QString longName = QString(300, u'ş');
    for (const QString& missing : {QString("no such folder"), QString("Şişli 🧪 ıİ"), longName}) {
        for (const ExportType type : {ExportType::Text, ExportType::Sdf}) {
            EXPECT_FALSE(
                ExportSpectrum(engine.Libraries(), spectrum, true, FromPath(folder / ToPath(missing) / "out"), type));
            const QStringList told = TakeMessages();
            ASSERT_EQ(told.size(), 1);
            // Everything after the first line is the reason. Only the first 100 letters are
            // compared, because the longest name is cut; left() returns the shorter names whole.
            EXPECT_TRUE(told[0].section('\n', 1).contains(missing.left(100))) << told[0].toStdString();
        }
    }
    spectrum.MakeUnique().comment = QString(40000, u'c');
    // An overlong comment is a loss and not a failure: the export still succeeds, and the message
    // tells what was affected.
    EXPECT_TRUE(ExportSpectrum(engine.Libraries(), spectrum, true, PathOf("out.msp"), ExportType::Text));
    EXPECT_THAT(TakeMessages(), ElementsAre(Mentions("comment")));
}

TEST_F(FilesTest, AnExportedStructureImportsAgainWhateverItsNameAndPlace) {
    // In a folder deeper than the engine's text has room to name.
    fs::path deep = folder.Path();
    // Five levels of 150 letters make a path of more than 750, while each single name stays within
    // the 255 bytes that common file systems allow.
    for (int level = 0; level < 5; ++level)
        deep /= std::string(150, 'd');
    fs::create_directories(deep);
    const QString path = FromPath(deep / "my \"best\".sdf");
    CSpectrum anisole = Read("userlib", 2);
    // The name begins like a complete quoted text and then opens a quote that never closes, so
    // reading it back as a quoted field must neither stop early nor run on.
    anisole.MakeUnique().name = "\"Anisole\" \"elsewhere";
    // Both exports go to one path, and the second adds to the file: two structures are listed
    // below.
    for (const CSpectrum& spectrum : {Read("mainlib", caffeineId), anisole})
        ASSERT_TRUE(ExportSpectrum(engine.Libraries(), spectrum, true, path, ExportType::Sdf));

    const auto file = OpenedStructureFile::Open(path);
    ASSERT_TRUE(file);
    int position = 1;
    // The call moves position past what it listed, so the same call repeated below continues from
    // there and finds nothing more.
    const std::vector<ImportItem> items = file->ListFileStructures(10, "", position);
    ASSERT_THAT(items, SizeIs(2));
    EXPECT_EQ(items[1].name, anisole->name);
    EXPECT_THAT(file->ListFileStructures(10, "", position), IsEmpty());
    EXPECT_EQ(FormulaFromMolecule(file->ReadListedStructure(items[1].id.recordNumber).value()).formula, "C7H8O");

    const CSpectrum caffeine = AddImportedSpectrum(engine.HeldSpectra(), engine.Libraries(), items[0], *file).value();
    EXPECT_EQ(caffeine->formula, "C8H10N4O2");
    EXPECT_EQ(caffeine->nominalMass, 194);
    EXPECT_EQ(GetStructureText(caffeine->structureLocator), "Caffeine");
    const StructureSources listed =
        ListStructureSources(engine.Libraries(), caffeine->locator, caffeine->structureLocator);
    // The imported structure belongs to no library yet, so its current source is the temporary
    // one.
    EXPECT_EQ(listed.sources.at(listed.current).id, structureSource::temporary);
    EXPECT_TRUE(file->SaveUserStructure(2, "kept"));
}

TEST_F(FilesTest, ListsAndFindsTheStructuresOfALibrary) {
    int position = 1;
    // The filter is found inside a name, not just at its start: "sole" finds Anisole.
    const auto items = ListLibraryStructures(SampleLibraries::userIndex, "sole", position);
    ASSERT_THAT(items, SizeIs(1));
    const CSpectrum anisole = Read("userlib", 2);
    EXPECT_EQ(ReadStructure(items[0].id), anisole->molecule);

    SpectrumLocator structure = anisole->structureLocator;
    EXPECT_EQ(FindStructurePosition("Anisole", anisole->molecule, structure), 1);
    const StructureSources listed = ListStructureSources(engine.Libraries(), anisole->locator, structure);
    EXPECT_EQ(listed.sources.at(listed.current).name, "userlib");
}

TEST_F(FilesTest, AUserStructureTravelsInAStream) {
    CSpectrum spectrum = Read("userlib", 2);
    // On a full disk the structure cannot be copied out: the stream goes on without it, and the user is told why.
    BinaryWriter unwritten;
    {
        // The shortage ends with this block, so the checks and the second writing below have room
        // again.
        const FullDisk full(16);
        WriteUserStructureToStream(engine.WorkFolder(), unwritten, spectrum->structureLocator);
    }
    // A 32-bit zero is all that stands in for the missing structure; no part of the structure
    // reaches the stream.
    EXPECT_EQ(unwritten.Bytes(), std::string(sizeof(std::int32_t), '\0'));
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::AllOf(Mentions("cannot write into temporary file: "),
                                                           Mentions("$hist$.mol"), Mentions("File too large"))));
    // The temporary file must be gone after a failure as well as after a success.
    EXPECT_FALSE(fs::exists(folder / "$hist$.mol"));

    BinaryWriter writer;
    WriteUserStructureToStream(engine.WorkFolder(), writer, spectrum->structureLocator);

    // The locator is pointed elsewhere, so the anisole formula found below can only come from the
    // structure in the stream.
    spectrum.MakeUnique().structureLocator.recordNumber = 77;
    BinaryReader reader(writer.Bytes());
    ReadUserStructureFromStream(engine.WorkFolder(), engine.HeldSpectra(), reader, spectrum);
    // The reader must use up exactly what the writer produced, or data that follows in a longer
    // stream would be misread.
    EXPECT_TRUE(reader.Ok() && reader.Remaining() == 0);
    // Reading also gives the spectrum a new home: its locator now leads to the History and no
    // longer to userlib.
    EXPECT_EQ(engine.Libraries().GetSourceName(spectrum->locator), "History");
    EXPECT_EQ(FormulaFromMolecule(ReadStructure(spectrum->structureLocator).value()).formula, "C7H8O");
    EXPECT_FALSE(fs::exists(folder / "$hist$.mol"));

    // On a full disk the spectrum comes without its structure, and the user is told why.
    BinaryReader again(writer.Bytes());
    {
        const FullDisk full(16);
        ReadUserStructureFromStream(engine.WorkFolder(), engine.HeldSpectra(), again, spectrum);
    }
    // The spectrum still had the structure of the first reading, so the failed one has to clear
    // the locator and not merely leave it alone.
    EXPECT_EQ(spectrum->structureLocator, SpectrumLocator{});
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::AllOf(Mentions("cannot write into temporary file: "),
                                                           Mentions("$hist$.mol"), Mentions("File too large"))));
    EXPECT_FALSE(fs::exists(folder / "$hist$.mol"));
}

// The names of a file's spectra come back in memory, so a full disk is no reason to refuse a file that is fine; a
// file with more names than the first room holds is listed whole.
TEST_F(FilesTest, AFileIsListedWholeOnAFullDisk) {
    for (const int count : {2, 9000}) {
        SCOPED_TRACE(count);
        // The number is padded with zeros to 22 digits, so each name has 31 characters and 9000 of
        // them come to 279,000.
        const auto name = [](int i) { return QString("spectrum %1").arg(i, 22, 10, QChar('0')); };
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += "Name: " + name(i).toStdString() + "\nNum Peaks: 1\n41 999\n\n";
        // The file itself is written before the disk fills up; only the scan runs without room.
        const QString path = FromPath(folder.Write("many.msp", text));
        std::vector<ImportItem> items;
        {
            const FullDisk full(16);
            items = ScanSpectrumFile(path);
        }
        EXPECT_THAT(TakeMessages(), IsEmpty());
        ASSERT_THAT(items, SizeIs(count));
        // With the count already checked, the last name and number show that the list reaches the
        // end of the file in step.
        EXPECT_EQ(items.back().name, name(count));
        EXPECT_EQ(items.back().id.recordNumber, count);
    }
}

TEST_F(FilesTest, TheSpectraOfOtherProgramsSurviveAUserLibrary) {
    SKIP_WITHOUT_REAL_DATA();
    constexpr std::size_t entriesPerFile = 5;
    int stored = 0;
    for (const auto& file : fs::directory_iterator(RealData("import"))) {
        const auto isOfType = [&](const char* extension) { return HasExtension(file, extension); };
        if (std::ranges::any_of(std::array{".tsv", ".mol", ".sdf", ".kcf"}, isOfType))
            continue;
        SCOPED_TRACE(file.path().string());
        const std::vector<ImportItem> items = ScanSpectrumFile(FromPath(file));
        for (const ImportItem& item : items | std::views::take(entriesPerFile)) {
            const CSpectrum imported =
                ImportFileSpectrum(engine.HeldSpectra(), FromPath(file), item.id.recordNumber).value();
            // The copy goes to the library, while the imported spectrum stays const as the measure
            // for the comparisons below.
            CSpectrum copy = imported;
            ASSERT_TRUE(AddSpectrumToLibrary(engine, copy, "userlib"));
            EXPECT_EQ(copy->name, imported->name);
            EXPECT_EQ(copy->comment, imported->comment);
            EXPECT_EQ(copy->peaks, imported->peaks);
            EXPECT_EQ(copy->annotatedPeaks, imported->annotatedPeaks);
            EXPECT_EQ(copy->precursorMz, imported->precursorMz);
            ++stored;
        }
        // A survey scan of a run has more peaks than a spectrum keeps, and is told so.
        for (const QString& message : TakeMessages())
            EXPECT_TRUE(message.contains("more than a spectrum can keep: the 800 strongest are kept"))
                << message.toStdString();
    }
    // Without this, an import folder with nothing to read would pass, as the loops above would
    // check nothing.
    EXPECT_GT(stored, 0);
}

}  // namespace
}  // namespace zarnms::test
