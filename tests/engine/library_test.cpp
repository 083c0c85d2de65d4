#include "engine/library/library.h"

#include <gmock/gmock.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>

#include "base/files.h"
#include "chem/molecule_text.h"
#include "engine/constraints/constraint_filter.h"
#include "engine/databases/structure_index.h"
#include "engine/estimates/substructures.h"
#include "engine/library/block_checksum.h"
#include "engine/library/key_indexes.h"
#include "engine/library/library_info.h"
#include "engine/library/library_wait.h"
#include "engine/library/read_batch.h"
#include "engine/library/record_codec.h"
#include "engine/library/sqlite.h"
#include "engine/library_builder.h"
#include "engine/lookup/accurate_peak_index.h"
#include "engine/lookup/exact_mass_index.h"
#include "engine/lookup/peak_index.h"
#include "engine/lookup/text_index.h"
#include "engine/names/name_list.h"
#include "engine/sample_spectrum.h"
#include "engine/search/indexes/search_indexes.h"
#include "engine/structures/derivative_index.h"
#include "support/full_disk.h"
#include "support/index_sealing.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

using formats::Spectrum;
using test::SampleSpectrum;
using testing::ElementsAre;
using testing::IsEmpty;

Spectrum WithKey(std::string name, std::string_view inchiKey) {
    Spectrum spectrum = SampleSpectrum(std::move(name));
    spectrum.tags.Add(formats::Tag::InchiKey, inchiKey);
    return spectrum;
}

class LibraryTest : public testing::Test {
protected:
    fs::path Make(std::string_view name, LibraryKind kind, const std::vector<Spectrum>& spectra = {}) const {
        BuildLibrary(temp / name, kind, spectra);
        return temp / name;
    }

    test::TempFolder temp;
};

TEST_F(LibraryTest, KeepsEverythingOfASpectrum) {
    Spectrum spectrum = WithKey("\xE0-Pinene", "GRWFGVWFFZKLTI-UHFFFAOYSA-N");
    spectrum.formula = "H16C10";
    spectrum.comment = std::string(6000, 'c');
    spectrum.contributor = "A lab";
    spectrum.synonyms = {"Pin-2-ene", "Acintene A"};
    spectrum.casNumber = 4000000000;
    spectrum.registryNumber = 7;
    spectrum.compoundId = 9;
    spectrum.compoundHash = "hash";
    spectrum.precursorMz = 137.1325;
    spectrum.polarity = formats::Polarity::Negative;
    spectrum.peaks = {};
    spectrum.accuratePeaks = {{81.06988, 12.5, "C6H9+"}, {137.1325, 25}};
    spectrum.tags.Add(formats::Tag::InstrumentType, "LC-ESI-QTOF");
    spectrum.experimental.Add(formats::Experimental::CarrierGas, "He");
    spectrum.retentionIndexes = {{formats::ColumnType::Polar, 1028, 8, 400}};
    spectrum.predictedRi = {948, 10, 40};
    spectrum.engineValue = -5;
    const fs::path folder = Make("my #1 100% lib?", LibraryKind::User);
    Library(folder).Add(spectrum);

    const Library library(folder);
    spectrum.idNumber = 1;
    spectrum.peaks = formats::ToIntegerPeaks(spectrum.accuratePeaks);
    EXPECT_EQ(library.Read(1), spectrum);
    const Summary& summary = *library.FindSummary(1);
    EXPECT_EQ(summary.Formula(), "C10H16");
    EXPECT_EQ(summary.nominalMass, 136);
    EXPECT_NEAR(summary.exactMass, 136.1252, 1e-4);
    EXPECT_EQ(summary.polarRi, 1028);
    EXPECT_EQ(summary.instrument, InstrumentType::QTof);
    EXPECT_THAT(library.FindByCas(4000000000), ElementsAre(1));

    const std::string record = EncodeRecord(spectrum);
    EXPECT_THROW(DecodeRecord(std::string_view(record).substr(0, record.size() - 1)), Error);
}

TEST_F(LibraryTest, NumbersSurviveDeletionsAndAreNeverReused) {
    const fs::path folder =
        Make("lib", LibraryKind::User, {SampleSpectrum("a"), SampleSpectrum("b"), SampleSpectrum("c")});
    Library(folder).Delete(1);
    Library(folder).Delete(3);

    Library library(folder);
    EXPECT_THROW(library.Delete(3), Error);
    EXPECT_EQ(std::tuple(library.Count(), library.FirstNumber(), library.LastNumber()), std::tuple(1, 2, 2));
    EXPECT_EQ(library.FindSummary(3), nullptr);
    EXPECT_EQ(library.Add(SampleSpectrum("d")), 4);
    EXPECT_EQ(library.Read(2)->name, "b");
    EXPECT_EQ(library.FindSummary(4)->number, 4);

    // Read together, the spectra come in the order asked for, a number that is not there as nothing.
    const auto names = [&] {
        std::vector<std::string> names;
        for (const auto& spectrum : library.ReadEach(std::array{4, 1, 2, 4, 3}))
            names.push_back(spectrum ? spectrum->name : "-");
        return names;
    };
    EXPECT_THAT(names(), ElementsAre("d", "-", "b", "d", "-"));
    {
        const ReadBatch batch;
        EXPECT_THAT(names(), ElementsAre("d", "-", "b", "d", "-"));
    }
    EXPECT_EQ(library.Add(SampleSpectrum("e")), 5);
}

TEST_F(LibraryTest, IndexesFollowChangesWithoutBeingRewritten) {
    const fs::path folder =
        Make("lib", LibraryKind::User, {WithKey("a", "AAA-1"), WithKey("b", "AAA-2"), WithKey("c", "B")});
    const std::string before = ReadFile(folder / "inchikey.inu");
    Library reader(folder);
    EXPECT_THAT(FindByInchiKey(reader, "AAA"), ElementsAre(1, 2));

    Library writer(folder);
    writer.Add(WithKey("d", "AAA-3"));
    writer.Delete(1);
    writer.Replace(2, WithKey("b", "B"));
    reader.Refresh();
    for (const Library* library : {&writer, &reader}) {
        EXPECT_THAT(FindByInchiKey(*library, "AAA"), ElementsAre(4));
        EXPECT_THAT(FindByInchiKey(*library, "B"), ElementsAre(2, 3));
    }
    EXPECT_EQ(ReadFile(folder / "inchikey.inu"), before);
}

TEST_F(LibraryTest, RebuildsAnIndexWhoseContentsAreDamaged) {
    const fs::path folder = Make("lib", LibraryKind::User, {WithKey("a", "A")});
    const std::string sound = ReadFile(folder / "inchikey.inu");
    constexpr std::size_t firstSection = 64;
    WriteFileAtomically(folder / "inchikey.inu", std::string(sound).replace(firstSection, 4, 4, '\x7F'));
    EXPECT_THAT(FindByInchiKey(Library(folder), "A"), ElementsAre(1));
    EXPECT_EQ(ReadFile(folder / "inchikey.inu"), sound);
}

// An index is seldom written again, so the first process to open the library clears what a killed writer left.
TEST_F(LibraryTest, OpeningClearsThePartOfAnIndexThatAKilledWriterLeft) {
    const fs::path folder = Make("lib", LibraryKind::User, {WithKey("a", "A")});
    const fs::path left = temp.Write("lib/.catalog.inu.4242-0.tmp", "part of an index");
    const pid_t child = fork();
    if (child == 0) {
        const Library library(folder);
        _exit(library.Count() == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(left));
}

TEST(BlockChecksum, IsTheCrc32cWithAndWithoutTheInstruction) {
    EXPECT_EQ(BlockChecksum("123456789"), 0xE3069283);
    EXPECT_EQ(PortableBlockChecksum("123456789"), 0xE3069283);
    std::string bytes(4099, '\0');
    std::mt19937 random(1);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    // Whole words and the bytes left over.
    for (const std::size_t size : {0, 1, 8, 13, 4096, 4099})
        EXPECT_EQ(BlockChecksum(std::string_view(bytes).substr(0, size)),
                  PortableBlockChecksum(std::string_view(bytes).substr(0, size)))
            << size;
}

// Damage that its checksums agree with, as a faulty build or a file made on purpose leaves, is damage all the same: a
// summary under another number would send a search to a spectrum that it does not describe.
TEST_F(LibraryTest, FindsDamageInALargeIndexWhereItIsFirstReadAndThenRebuildsIt) {
    // Each summary takes 128 bytes, so that 600 of them fill several blocks.
    const fs::path folder = Make("lib", LibraryKind::User, std::vector<Spectrum>(600, SampleSpectrum("a")));
    const std::string sound = ReadFile(folder / "catalog.inu");
    const std::size_t damagedRow = 40;
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "checksums that agree" : "checksums that do not");
        const auto damage = [&] {
            constexpr std::size_t firstSection = 64;
            // The summary's own number, as another summary's.
            std::string damaged = std::string(sound).replace(
                firstSection + damagedRow * sizeof(Summary) + offsetof(Summary, number), 1, "\x7F");
            if (sealed)
                test::SealIndex(damaged);
            WriteFileAtomically(folder / "catalog.inu", damaged);
        };
        damage();
        {
            const Library library(folder);
            const auto index = library.OpenIndex(catalogueIndex);
            EXPECT_EQ(index->Checked<Summary>(0, 500, 1).front().number, 501) << "another block is sound";
            EXPECT_THAT([&] { index->Checked<Summary>(0, damagedRow, 1); },
                        testing::ThrowsMessage<Error>(testing::HasSubstr("catalog.inu is damaged")));
            EXPECT_TRUE(index->IsDamaged());
            EXPECT_EQ(library.OpenIndex(catalogueIndex)->Checked<Summary>(0, damagedRow, 1).front().number, 41);
        }
        EXPECT_TRUE(ReadFile(folder / "catalog.inu") == sound) << "rebuilt as it was";

        damage();
        EXPECT_THROW(Library(folder).Catalogue(), Error) << "read whole";
        EXPECT_EQ(Library(folder).Catalogue()[damagedRow].number, 41);
        EXPECT_TRUE(ReadFile(folder / "catalog.inu") == sound) << "rebuilt as it was";
    }
}

// The engine keeps a library open from one request to the next, and its catalogue with it: a damaged block fails the
// read that finds it, and the next read of the same library, a search's or a lookup's, has the catalogue built anew,
// as every other index is, rather than failing on the same block until the library is opened again.
TEST_F(LibraryTest, AReadAfterADamagedBlockOfTheCatalogueHasItBuiltAnew) {
    const fs::path folder = Make("lib", LibraryKind::User, std::vector<Spectrum>(600, SampleSpectrum("a")));
    const std::string sound = ReadFile(folder / "catalog.inu");
    constexpr std::size_t firstSection = 64;
    constexpr std::size_t damagedRow = 40;
    WriteFileAtomically(
        folder / "catalog.inu",
        std::string(sound).replace(firstSection + damagedRow * sizeof(Summary) + offsetof(Summary, number), 1, "\x7F"));
    Library library(folder);
    ASSERT_NE(library.FindSummary(501), nullptr) << "another block is sound";
    EXPECT_THAT([&] { library.FindSummary(41); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("catalog.inu is damaged")));
    for (const int number : {41, 1, 600}) {
        library.Refresh();
        const Summary* summary = library.FindSummary(number);
        ASSERT_NE(summary, nullptr) << number;
        EXPECT_EQ(summary->number, number);
    }
    EXPECT_EQ(library.Catalogue().size(), 600U);
    EXPECT_TRUE(ReadFile(folder / "catalog.inu") == sound) << "rebuilt as it was";
}

// A row that lies across the edge between two blocks is in neither alone: it is checked once both are sound, whether
// a read crosses the edge or the two blocks were read apart, in either order.
TEST_F(LibraryTest, ARowAcrossTheEdgeOfTwoBlocksIsCheckedOnceBothAreRead) {
    std::vector<Spectrum> spectra;
    for (int i = 0; i < 1500; ++i) {
        Spectrum spectrum = SampleSpectrum("name " + std::to_string(i));
        spectrum.synonyms = {"first " + std::to_string(i), "second " + std::to_string(i), "third " + std::to_string(i)};
        spectra.push_back(std::move(spectrum));
    }
    const fs::path folder = Make("lib", LibraryKind::User, spectra);
    const fs::path file = folder / "alphanam.inu";
    const std::string sound = ReadFile(file);
    // The entries take 12 bytes, a name, a main name and a spectrum's number; the one that begins 4 bytes before the
    // second block keeps its number in that block. None is spectrum 0.
    constexpr std::size_t entrySize = 12;
    constexpr std::size_t block = 4096;
    std::string damaged = sound;
    const std::size_t number = test::IndexSections(sound)[0].first + block / entrySize * entrySize + 8;
    ASSERT_GT(number, test::IndexSections(sound)[0].first + block);
    std::memset(damaged.data() + number, 0, sizeof(std::int32_t));
    test::SealIndex(damaged);

    const std::vector<std::vector<std::pair<std::size_t, std::size_t>>> reads = {
        {{block - 8, 16}}, {{0, 4}, {block, 4}}, {{block, 4}, {0, 4}}};
    for (const auto& inTurn : reads) {
        WriteFileAtomically(file, damaged);
        const Library library(folder);
        const auto index = library.OpenIndex(alphabeticalNameIndex);
        for (std::size_t i = 0; i + 1 < inTurn.size(); ++i)
            EXPECT_NO_THROW(index->Checked<char>(0, inTurn[i].first, inTurn[i].second));
        EXPECT_THAT([&] { index->Checked<char>(0, inTurn.back().first, inTurn.back().second); },
                    testing::ThrowsMessage<Error>(testing::HasSubstr("alphanam.inu is damaged")));
        EXPECT_FALSE(fs::exists(file));
    }
}

// The checks of what the files hold must pass every file that the library writes, or it would be built anew at each
// opening and fail each search.
TEST_F(LibraryTest, EveryIndexThatALibraryWritesPassesTheChecksOfItsContents) {
    std::vector<Spectrum> spectra;
    for (int i = 0; i < 40; ++i) {
        Spectrum spectrum = WithKey("compound " + std::to_string(i), i % 2 == 0 ? "AAA" : "BBB");
        spectrum.synonyms = {"synonym " + std::to_string(i)};
        spectrum.SetRetentionIndex({formats::ColumnType::SemiStandardNonPolar, 1000 + i});
        if (i % 3 == 0) {
            spectrum.precursorMz = 180.5 + i;
            spectrum.polarity = i % 2 == 0 ? formats::Polarity::Positive : formats::Polarity::Negative;
            // Two peaks at one m/z, which the exact peaks keep side by side.
            spectrum.accuratePeaks = {{50.1 + i, 300}, {120.25, 999}, {120.25, 500}, {180.5 + i, 40}};
            spectrum.peaks = formats::ToIntegerPeaks(spectrum.accuratePeaks);
        }
        // Structures, and derivatives of some.
        constexpr std::array smiles{"Oc1ccccc1", "C[Si](C)(C)Oc1ccccc1", "OC(=O)CCC", "CCCCCCCCCC"};
        spectrum.tags.Set(formats::Tag::Smiles, smiles[static_cast<std::size_t>(i) % smiles.size()]);
        spectrum.formula = "C6H6O";
        spectra.push_back(spectrum);
    }
    Library library(Make("lib", LibraryKind::User, spectra));
    // The last spectra then have no record in the index of texts.
    library.Delete(40);
    library.Delete(39);
    for (const IndexDefinition* definition :
         {&catalogueIndex,        &inchiKeyIndex,     &retentionIndexIndex, &alphabeticalNameIndex,
          &alphanumericNameIndex, &verbatimNameIndex, &nominalPeakIndex,    &exactPeakIndex,
          &mzColumnIndex,         &lossColumnIndex,   &ionListIndex,        &weighedPeakIndex,
          &exactMassIndex,        &peakIndex,         &textIndex,           &positivePeakIndex,
          &negativePeakIndex,     &positiveLossIndex, &negativeLossIndex,   &derivativeIndex,
          &structureVectorIndex,  &frequencyIndex}) {
        library.BuildIndex(*definition);
        // Files this small are checked whole when they are opened.
        EXPECT_NE(library.SavedIndex(*definition), nullptr) << definition->name;
    }
}

// The indexes of the constraints and of the look-ups by structure are held to what they must hold as the others are:
// a number beyond the library, or records out of their order, make the file damaged, and the answer is that of the
// file built anew.
TEST_F(LibraryTest, AConstraintOrStructureIndexThatLeadsAstrayIsRebuilt) {
    // Phenol and its derivative, so that every entry of the derivatives' index belongs to the family looked up.
    std::vector<Spectrum> spectra;
    for (const char name : std::string_view("abcd")) {
        Spectrum spectrum = SampleSpectrum(std::string("compound ") + name);
        spectrum.formula = "C6H6O";
        spectrum.tags.Set(formats::Tag::Smiles, name % 2 == 0 ? "C[Si](C)(C)Oc1ccccc1" : "Oc1ccccc1");
        spectra.push_back(spectrum);
    }
    const fs::path folder = Make("lib", LibraryKind::User, spectra);
    const auto accepted = [](const Constraints& constraints) {
        return [constraints](const Library& library) {
            const ConstraintFilter filter(constraints, library);
            std::vector<int> numbers;
            for (int number = 1; number <= library.HighestNumber(); ++number) {
                if (filter.Accepts(number))
                    numbers.push_back(number);
            }
            return numbers;
        };
    };
    const auto named = accepted({.nameFragment = "compound c"});
    // Each spectrum's abundance at m/z 43 is looked up among the postings of that key, the index's first.
    const auto withPeak = accepted({.peaks = {{NominalPeakType::Normal, 43, {50, 100}}}});
    const auto family = [](const Library& library) {
        std::vector<int> numbers;
        for (const FamilyMember& member : FindDerivativeFamily(library, chem::MoleculeFromSmiles("Oc1ccccc1")))
            numbers.push_back(member.number);
        return numbers;
    };
    const auto ofMass = [](const Library& library) { return FindByExactMass(library, {50, 500}); };
    struct Case {
        const char* what;
        const IndexDefinition* definition;
        std::size_t section;
        std::size_t offset;
        std::string_view bytes;
        std::function<std::vector<int>(const Library&)> lookUp;
    };
    constexpr std::string_view farAway("\xFF\xFF\xFF\x7F", 4);
    for (const Case& damage : {
             Case{"a posting beyond the library", &exactMassIndex, 2, 0, farAway, ofMass},
             // Spectra 4, 2, 3 and 1, each with its abundance of 999, where they are in the order of their numbers.
             Case{"the postings of a key out of order", &peakIndex, 2, 0,
                  std::string_view("\xE7\x13\0\0\xE7\x0B\0\0\xE7\x0F\0\0\xE7\x07\0\0", 16), withPeak},
             Case{"a record that starts beyond the records", &textIndex, 0, 0, farAway, named},
             // The third record would start where the first does, and hold the first two.
             Case{"records out of their order", &textIndex, 0, 16, std::string_view("\0\0\0\0", 4), named},
             Case{"a member beyond the library", &derivativeIndex, 0, 8, farAway, family},
         }) {
        SCOPED_TRACE(damage.what);
        const fs::path file = folder / damage.definition->FileName(LibraryKind::User);
        const std::vector<int> sound = damage.lookUp(Library(folder));
        ASSERT_FALSE(sound.empty());
        const std::string soundFile = ReadFile(file);
        std::string damaged = soundFile;
        const auto [offset, size] = test::IndexSections(damaged)[damage.section];
        ASSERT_LE(damage.offset + damage.bytes.size(), size);
        damaged.replace(offset + damage.offset, damage.bytes.size(), damage.bytes);
        test::SealIndex(damaged);
        WriteFileAtomically(file, damaged);
        EXPECT_EQ(damage.lookUp(Library(folder)), sound);
        EXPECT_TRUE(ReadFile(file) == soundFile) << "rebuilt as it was";
    }
}

TEST_F(LibraryTest, RebuildsAnIndexThatIsCutShortForeignOrFarBehind) {
    const fs::path folder = Make("lib", LibraryKind::User, {WithKey("a", "A")});
    const std::string sound = ReadFile(folder / "inchikey.inu");
    const std::string foreign = ReadFile(Make("other", LibraryKind::User, {WithKey("b", "B")}) / "inchikey.inu");
    for (const std::string& bytes : {sound.substr(0, sound.size() / 2), foreign, std::string()}) {
        WriteFileAtomically(folder / "inchikey.inu", bytes);
        const Library library(folder);
        EXPECT_FALSE(library.HasIndex(inchiKeyIndex));
        EXPECT_THAT(FindByInchiKey(library, "A"), ElementsAre(1));
        EXPECT_TRUE(library.HasIndex(inchiKeyIndex));
    }

    Library library(folder);
    library.InTransaction([&] {
        while (library.Add(WithKey("many", "M")) < 3000) {
        }
    });
    EXPECT_TRUE(library.OpenIndex(inchiKeyIndex)->IsCurrent());
    EXPECT_EQ(FindByInchiKey(library, "M").size(), 2999);
}

// Another tool that writes an index in place, where this program replaces it, changes the bytes under the mapping
// that were found sound, and one that cuts it short would end the process at the next read beyond its new end. The
// library maps such a file anew at its next use, and checks it as any other.
TEST_F(LibraryTest, AnIndexWrittenInPlaceByAnotherToolIsMappedAnew) {
    const fs::path folder = Make("lib", LibraryKind::User, {WithKey("a", "A"), WithKey("b", "B")});
    Library library(folder);
    for (const char* name : {"inchikey.inu", "catalog.inu"}) {
        const fs::path file = folder / name;
        const std::string sound = ReadFile(file);
        for (const std::string& bytes : {std::string(), std::string(sound.size(), '\x7F'), sound.substr(0, 100)}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(bytes.size()) + " bytes");
            EXPECT_THAT(FindByInchiKey(library, "A"), ElementsAre(1));
            EXPECT_EQ(library.FindSummary(2)->number, 2);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
            // As each request of the engine does.
            library.Refresh();
            EXPECT_THAT(FindByInchiKey(library, "B"), ElementsAre(2));
            EXPECT_EQ(library.FindSummary(1)->number, 1);
        }
    }
}

TEST_F(LibraryTest, AFailedTransactionLeavesNoTrace) {
    Library library(Make("lib", LibraryKind::User));
    const auto addAndFail = [&] {
        library.FindSummary(library.Add(WithKey("gone", "G")));
        library.Delete(99);
    };
    EXPECT_THROW(library.InTransaction(addAndFail), Error);
    EXPECT_EQ(library.Count(), 0);
    EXPECT_EQ(library.Add(WithKey("kept", "K")), 1);
    EXPECT_EQ(library.FindSummary(1)->InchiKey(), "K");
}

// The disk may refuse the first write of a change, or one in the middle of the write-ahead log that earlier changes
// have grown.
TEST_F(LibraryTest, AFullDiskIsNamedAsTheReasonAndCostsNothingStored) {
    for (const rlim_t limit : {rlim_t{16}, rlim_t{48'000}}) {
        const fs::path folder = Make("lib" + std::to_string(limit), LibraryKind::User, {SampleSpectrum("kept")});
        int stored = 1;
        {
            const test::FullDisk full(limit);
            Library library(folder);
            const auto addUntilRefused = [&] {
                for (; stored < 1000; ++stored)
                    library.Add(SampleSpectrum("spectrum " + std::to_string(stored)));
            };
            EXPECT_THAT(addUntilRefused,
                        testing::ThrowsMessage<Error>(testing::EndsWith("library.db: disk I/O error (File too large)")))
                << limit;
        }
        const Library library(folder);
        EXPECT_EQ(library.Count(), stored) << limit;
        EXPECT_EQ(library.Read(1)->name, "kept");
    }
}

// A library grows in a hidden folder beside its place, which is nothing to the user who named the place.
TEST_F(LibraryTest, ANewLibraryThatCannotBeWrittenIsNamedWhereItWasAskedFor) {
    std::vector<Spectrum> spectra;
    for (int i = 0; i < 200; ++i)
        spectra.push_back(SampleSpectrum("spectrum " + std::to_string(i)));
    const fs::path folder = temp / "new";
    {
        const test::FullDisk full(16'384);
        EXPECT_THAT([&] { BuildLibrary(folder, LibraryKind::User, spectra); },
                    testing::ThrowsMessage<Error>(testing::AllOf(testing::HasSubstr((folder / "library.db").string()),
                                                                 testing::HasSubstr("(File too large)"),
                                                                 testing::Not(testing::HasSubstr(".part")))));
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(LibraryTest, ALibraryTooDeepForItsDatabaseSaysWhy) {
    fs::path deep = temp.Path();
    for (int level = 0; level < 4; ++level)
        deep /= std::string(150, 'd');
    fs::create_directories(deep);
    EXPECT_THAT([&] { BuildLibrary(deep / "user", LibraryKind::User, std::vector<Spectrum>{}); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("bytes that a library's database can be named with")));
}

TEST_F(LibraryTest, ReferenceAndTandemLibrariesAreReadOnly) {
    for (const LibraryKind kind : {LibraryKind::Main, LibraryKind::Replicates, LibraryKind::Tandem})
        EXPECT_THROW(Library(Make(KindName(kind), kind)).Add(SampleSpectrum("a")), Error);
}

TEST_F(LibraryTest, OpeningWhatIsNoLibrarySaysWhatIsThere) {
    temp.Write("notes/readme.txt", "");
    temp.Write("emptied/library.kind", "");
    temp.Write("unknown/library.kind", "mian\r\n");
    const struct {
        std::string folder, message;
    } cases[] = {{"missing", "no such folder"},
                 {"notes", "is not a library"},
                 {"emptied",
                  "library.kind is empty, so it names no kind of library. Nothing in the library has been "
                  "changed; write its kind in that file, one of the words main, replicates, user, tandem "
                  "and evaluation, or restore the file from a copy"},
                 {"unknown", "library.kind names no kind of library. Nothing"}};
    for (const auto& [folder, message] : cases) {
        EXPECT_THAT([&] { Library{temp / folder}; },
                    testing::ThrowsMessage<Error>(
                        testing::AllOf(testing::HasSubstr((temp / folder).string()), testing::HasSubstr(message))))
            << folder;
    }
}

TEST_F(LibraryTest, AChangeToALibraryWhoseFolderWentOrWasMadeAnewSaysSo) {
    const fs::path folder = Make("lib", LibraryKind::User);
    Library library(folder);
    library.Add(SampleSpectrum("a"));
    fs::rename(folder, temp / "moved");
    EXPECT_THAT([&] { library.Add(SampleSpectrum("b")); },
                testing::ThrowsMessage<Error>(testing::AllOf(testing::HasSubstr("moved or deleted"),
                                                             testing::Not(testing::HasSubstr("read-only")))));

    // Another program deleted it and made one of the same name: what this one took would be lost with the old file.
    Library(folder, LibraryKind::User);
    EXPECT_THAT([&] { library.Add(SampleSpectrum("b")); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("deleted or replaced it since it was opened")));
    EXPECT_EQ(Library(folder).Count(), 0);
    EXPECT_EQ(Library(temp / "moved").Count(), 1);
}

// This program keeps reading the library that it opened, but the files in the folder are the new one's: its indexes
// written there would be taken for damaged and rebuilt by every other program, and then rewritten by this one.
TEST_F(LibraryTest, ALibraryMadeAnewUnderItsNameKeepsItsIndexesToItself) {
    const fs::path folder = Make("lib", LibraryKind::User, {SampleSpectrum("a"), SampleSpectrum("b")});
    const Library old(folder);
    fs::remove_all(folder);
    Make("lib", LibraryKind::User, {SampleSpectrum("c")});
    const fs::path file = folder / catalogueIndex.FileName(LibraryKind::User);
    Library(folder).BuildIndex(catalogueIndex);
    const std::string built = ReadFile(file);
    EXPECT_EQ(old.Catalogue().size(), 2) << "it serves from memory";
    EXPECT_TRUE(ReadFile(file) == built);
    EXPECT_THAT([&] { old.BuildIndex(catalogueIndex); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("deleted or replaced it since it was opened")));
    EXPECT_TRUE(ReadFile(file) == built);
}

TEST_F(LibraryTest, OpensFromAFolderThatCannotBeWritten) {
    const fs::path folder = Make("lib", LibraryKind::User);
    Library(folder).Add(WithKey("a", "A"));
    fs::remove(folder / "inchikey.inu");
    const auto readAsAnotherUser = [&] {
        constexpr uid_t nobody = 65534;
        if (geteuid() == 0 && setuid(nobody) != 0)
            _exit(2);
        const Library library(folder);
        _exit(!library.IsWritable() && FindByInchiKey(library, "A") == std::vector{1} ? 0 : 1);
    };
    fs::permissions(temp.Path(), fs::perms(0755));
    fs::permissions(folder, fs::perms(0555));
    EXPECT_EXIT(readAsAnotherUser(), testing::ExitedWithCode(0), "");
    fs::permissions(folder, fs::perms(0755));
}

// A folder that is made read-only while the library is open, as by a colleague's chmod or a disk mounted anew, refuses
// the next change with the system's reason, as one read-only from the start is named: "read-only" alone would leave
// the user to wonder how a library of their own became one. Root may write any folder, so the child goes on as nobody.
TEST_F(LibraryTest, AFolderMadeReadOnlyWhileOpenRefusesChangesWithTheReason) {
    const fs::path folder = Make("lib", LibraryKind::User);
    Library(folder).Add(WithKey("a", "A"));
    constexpr uid_t nobody = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(temp.Path()))
        ASSERT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown(temp.Path().c_str(), nobody, nobody), 0);
    const auto changeAsItsOwner = [&] {
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(2);
        Library library(folder);
        if (!library.IsWritable())
            _exit(3);
        fs::permissions(folder, fs::perms(0555));
        const auto refusal = [](const std::function<void()>& change) {
            try {
                change();
            } catch (const Error& error) {
                return std::string(error.what());
            }
            return std::string();
        };
        const std::string added = refusal([&] { library.Add(SampleSpectrum("b")); });
        const std::string deleted = refusal([&] { library.Delete(1); });
        std::fprintf(stderr, "%s\n%s\n", added.c_str(), deleted.c_str());
        _exit(library.Count() == 1 && library.Read(1).has_value() ? 0 : 4);
    };
    EXPECT_EXIT(changeAsItsOwner(), testing::ExitedWithCode(0),
                "/lib cannot be written: Permission denied\n.*/lib cannot be written: Permission denied");
    fs::permissions(folder, fs::perms(0755));
}

TEST_F(LibraryTest, ListsLibrariesInOrderAndReportsDamagedOnes) {
    Make("Zeta", LibraryKind::Main);
    Make("replib", LibraryKind::Replicates);
    Make("Beta", LibraryKind::User);
    Make("alpha", LibraryKind::Tandem);
    WriteFileAtomically(Make("torn", LibraryKind::User) / "library.db", "not a database, whatever its name may say");
    fs::remove(Make("bare", LibraryKind::User) / "library.db");
    temp.Write("notes/readme.txt", "");

    std::vector<std::string> listed;
    for (const LibraryInfo& info : GetLibraryInfo(temp.Path(), temp / "warnings"))
        listed.push_back(info.name + (info.IsDamaged() ? "!" : ""));
    EXPECT_THAT(listed, ElementsAre("Zeta", "replib", "alpha", "bare!", "Beta", "torn!"));
    EXPECT_THAT(ReadFile(temp / "warnings"), testing::HasSubstr("\"torn\""));
    EXPECT_THAT(GetLibraryInfo(temp / "missing", temp / "warnings"), IsEmpty());
    EXPECT_FALSE(fs::exists(temp / "warnings"));
}

/// From here on, the process is killed at its first attempt to remove a file or a folder.
void DieAtTheFirstRemoval() {
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : {
#ifdef SYS_unlink
             SYS_unlink, SYS_rmdir,
#endif
             SYS_unlinkat})
        filter.insert(filter.end(), {BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1),
                                     BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS)});
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(2);
}

// Files go one by one, so a deletion that is killed, or meets a file that cannot be removed, would leave a library
// without its store or its kind, listed as damaged at every start.
TEST_F(LibraryTest, ADeletionTakesTheLibraryOutOfTheListBeforeAnyOfItsFilesGoes) {
    const fs::path doomed = Make("doomed", LibraryKind::User, {SampleSpectrum("A")});
    Make("kept", LibraryKind::User, {SampleSpectrum("B")});
    const pid_t child = fork();
    if (child == 0) {
        DieAtTheFirstRemoval();
        DeleteLibraryFolder(doomed);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "the system refuses a filter of system calls";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << status;

    std::vector<std::string> listed;
    for (const LibraryInfo& info : GetLibraryInfo(temp.Path()))
        listed.push_back(info.name + (info.IsDamaged() ? "!" : ""));
    EXPECT_THAT(listed, ElementsAre("kept"));
    Make("new", LibraryKind::User);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_THAT(left, testing::UnorderedElementsAre("kept", "new"));
}

TEST_F(LibraryTest, TheErrorForADamagedRecordSaysWhereItIs) {
    const fs::path folder = Make("solvents", LibraryKind::User, {SampleSpectrum("A"), SampleSpectrum("B")});
    sql::Database(folder / "library.db", sql::Database::Access::Existing)
        .Run("UPDATE spectra SET record = substr(record, 1, 3) WHERE number = 2");
    const Library library(folder);
    const auto saysWhere = testing::ThrowsMessage<Error>(testing::StrEq("spectrum 2 of library solvents is damaged"));
    EXPECT_THAT([&] { return library.Read(2); }, saysWhere);
    EXPECT_THAT([&] { library.ForEach([](int, const Spectrum&) {}); }, saysWhere);
    // A read of several that fails leaves the library to be read and written as before.
    EXPECT_THAT([&] { return library.ReadEach(std::array{1, 2}); }, saysWhere);
    EXPECT_EQ(library.ReadEach(std::array{1})[0]->name, "A");
    EXPECT_EQ(Library(folder).Add(SampleSpectrum("C")), 3);
}

// The records cannot be rebuilt from anything else, so a store that SQLite would read in part, or not at all, must
// neither be used as if whole nor be "mended" by writing over what is left.
TEST_F(LibraryTest, AStoreCutShortOrOverwrittenIsReportedAndLeftAsItWas) {
    std::vector<Spectrum> spectra;
    for (int i = 0; i < 300; ++i)
        spectra.push_back(SampleSpectrum(fmt::format("spectrum {}", i), "CCO"));
    const fs::path sound = Make("sound", LibraryKind::User, spectra);
    const std::string bytes = ReadFile(sound / "library.db");
    const std::size_t page = 4096;
    ASSERT_EQ(bytes.size() % page, 0);
    const std::pair<std::string_view, std::string> damages[] = {
        {"cut within the header", bytes.substr(0, 50)},
        {"cut between pages", bytes.substr(0, bytes.size() / page / 2 * page)},
        {"cut within the last page", bytes.substr(0, bytes.size() - 100)},
        {"zeros", std::string(bytes.size(), '\0')},
        {"empty", ""},
    };
    for (const auto& [name, damaged] : damages) {
        SCOPED_TRACE(name);
        const fs::path folder = temp / "damaged";
        fs::remove_all(folder);
        fs::copy(sound, folder);
        WriteFileAtomically(folder / "library.db", damaged);
        const auto saysWhat = testing::AllOf(testing::HasSubstr((folder / "library.db").string() + " is damaged"),
                                             testing::HasSubstr("Nothing in it has been changed"));
        const auto listed = GetLibraryInfo(temp.Path());
        ASSERT_EQ(listed.back().name, "sound");
        EXPECT_THAT(listed.front().damage, saysWhat);
        EXPECT_THAT([&] { Library(folder).Add(SampleSpectrum("new")); }, testing::ThrowsMessage<Error>(saysWhat));
        EXPECT_EQ(ReadFile(folder / "library.db"), damaged);
    }
}

// A store's SQL is the program's own: a view, a trigger or an index that a damaged or crafted file brings would run at
// every reading or change, and a view or trigger that counts on without end would never let the library open or change.
TEST_F(LibraryTest, AStoreWithSqlOfItsOwnIsReportedAndLeftAsItWas) {
    const fs::path sound = Make("sound", LibraryKind::User, {SampleSpectrum("A")});
    const std::string counting = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) ";
    const std::pair<std::string_view, std::string> changes[] = {
        {"a view for the spectra",
         "DROP TABLE spectra; CREATE VIEW spectra(number, revision, structure, cas, registry, compound_id, "
         "has_precursor, record) AS " +
             counting + "SELECT x, 0, 0, 0, 0, 0, 0, NULL FROM c"},
        {"a trigger", "CREATE TRIGGER grow AFTER INSERT ON spectra BEGIN INSERT INTO evaluations " + counting +
                          "SELECT x, NULL FROM c; END"},
        {"an index of its own", "CREATE INDEX spectra_by_length ON spectra(length(record))"},
        {"an index missing", "DROP INDEX spectra_by_cas"},
    };
    const fs::path folder = temp / "changed";
    for (const auto& [name, script] : changes) {
        SCOPED_TRACE(name);
        fs::remove_all(folder);
        fs::copy(sound, folder);
        sql::Database(folder / "library.db", sql::Database::Access::Existing).RunScript(script);
        const std::string changed = ReadFile(folder / "library.db");
        const auto saysWhat = testing::AllOf(testing::HasSubstr((folder / "library.db").string() + " is damaged"),
                                             testing::HasSubstr("not those of a library store"));
        EXPECT_THAT(GetLibraryInfo(temp.Path()).front().damage, saysWhat);
        EXPECT_THAT([&] { Library(folder).Add(SampleSpectrum("new")); }, testing::ThrowsMessage<Error>(saysWhat));
        EXPECT_EQ(ReadFile(folder / "library.db"), changed);
    }
    // The statistics that an analysis leaves are SQLite's own, and change no reading.
    fs::remove_all(folder);
    fs::copy(sound, folder);
    sql::Database(folder / "library.db", sql::Database::Access::Existing).RunScript("ANALYZE");
    EXPECT_EQ(Library(folder).Read(1)->name, "A");
}

// A flipped bit that SQLite does not notice would otherwise change a spectrum or a structure without a word.
TEST_F(LibraryTest, ARecordOrStructureChangedByDamageIsFoundWhereItIsRead) {
    const fs::path folder =
        Make("solvents", LibraryKind::User, {SampleSpectrum("acetone", "CC(C)=O"), SampleSpectrum("ethanol", "CCO")});
    sql::Database store(folder / "library.db", sql::Database::Access::Existing);
    const auto flip = [&](const char* select, const char* update, std::size_t at) {
        std::string bytes;
        if (auto query = store.Select(select); query.Next())
            bytes = query.Bytes(0);
        bytes.at(at) ^= 0x10;
        store.Run(update, bytes);
    };
    flip("SELECT record FROM spectra WHERE number = 2", "UPDATE spectra SET record = ? WHERE number = 2", 3);
    flip("SELECT mol FROM structures WHERE number = 1", "UPDATE structures SET mol = ? WHERE number = 1", 60);

    const Library library(folder);
    EXPECT_EQ(library.Read(1)->name, "acetone");
    EXPECT_THAT([&] { return library.Read(2); },
                testing::ThrowsMessage<Error>(testing::StrEq("spectrum 2 of library solvents is damaged")));
    EXPECT_THAT([&] { return library.ReadStructure(1); },
                testing::ThrowsMessage<Error>(testing::StrEq("structure 1 of library solvents is damaged")));
    EXPECT_EQ(library.ReadStructure(2)->name, "ethanol");
}

TEST_F(LibraryTest, RecordsWrittenBeforeTheyHadChecksumsAreReadAsBefore) {
    const Spectrum spectrum = SampleSpectrum("old");
    const std::string record = EncodeRecord(spectrum);
    EXPECT_EQ(DecodeRecord(std::string_view(record).substr(0, record.size() - 4)), spectrum);
    EXPECT_EQ(DecodeRecord(record), spectrum);
}

/// Adds and deletes until it is killed. It reports a deletion before and after, and an addition after.
[[noreturn]] void ChangeForever(const fs::path& folder, int reports) {
    const auto report = [reports](int kind, int number) {
        const int message[] = {kind, number};
        if (write(reports, message, sizeof message) != sizeof message)
            _exit(1);
    };
    try {
        Library library(folder);
        for (;;) {
            const int number = library.Add(SampleSpectrum(std::to_string(library.HighestNumber() + 1)));
            report('+', number);
            if (number % 3 == 0) {
                const int first = library.FirstNumber();
                report('?', first);
                library.Delete(first);
                report('-', first);
            }
        }
    } catch (const std::exception&) {
        _exit(1);
    }
}

TEST_F(LibraryTest, AKilledProcessLosesNothingThatWasReportedAsStored) {
    const fs::path folder = Make("lib", LibraryKind::User);
    std::mt19937 random(1);
    std::map<int, int> lastReport;
    for (int round = 0; round < 30; ++round) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        if (child == 0)
            ChangeForever(folder, ends[1]);
        close(ends[1]);
        int message[2];
        // Odd rounds strike while the child is still opening the library, even ones in the midst of its work.
        if (round % 2 == 0 && read(ends[0], message, sizeof message) > 0)
            lastReport[message[1]] = message[0];
        usleep(random() % 8000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        while (read(ends[0], message, sizeof message) > 0)
            lastReport[message[1]] = message[0];
        close(ends[0]);

        const Library library(folder);
        for (const auto& [number, kind] : lastReport) {
            const auto spectrum = library.Read(number);
            ASSERT_TRUE(kind == '?' || spectrum.has_value() == (kind == '+')) << number;
            ASSERT_TRUE(!spectrum || spectrum->name == std::to_string(number));
        }
        ASSERT_EQ(library.Count(), std::ranges::count(library.Catalogue(), false, &Summary::IsDeleted));
    }
    EXPECT_GE(lastReport.size(), 15);
}

/// Every part of the spectrum tells which edition it is.
Spectrum Edition(int edition) {
    constexpr std::size_t severalPages = 20000;
    Spectrum spectrum = SampleSpectrum(std::to_string(edition));
    spectrum.comment = std::string(severalPages, static_cast<char>('a' + edition % 26));
    spectrum.peaks = {{1 + edition % 500, 999}};
    return spectrum;
}

/// Replaces the spectra in turn, each with its history, until it is killed. It reports each edition once stored.
[[noreturn]] void ReplaceForever(const fs::path& folder, int edition, int reports) {
    try {
        Library library(folder);
        do {
            const int number = 1 + ++edition % library.Count();
            library.InTransaction([&] {
                library.Replace(number, Edition(edition));
                library.SetEvaluations(number, std::vector{std::to_string(edition)});
            });
        } while (write(reports, &edition, sizeof edition) == sizeof edition);
    } catch (const std::exception&) {
    }
    _exit(1);
}

// A library that this process may only read, and that no writer had open when it was opened, is read as unchanging,
// which SQLite then requires. When another program, one that may write there, changes it meanwhile, what is read may be
// half made: that is no damage, and calling it damaged would have the user restore an older copy over the other
// program's work. Damage found in a file unchanged since it was opened is still damage. The child reads as nobody, and
// changes the file as root in between, as the other program would.
TEST_F(LibraryTest, ALibraryChangedByAnotherProgramWhileReadAsUnchangingIsNotCalledDamaged) {
    const fs::path folder = Make("lib", LibraryKind::User);
    {
        Library library(folder);
        for (int edition = 1; edition <= 20; ++edition)
            library.Add(Edition(edition));
    }
    ASSERT_FALSE(fs::exists(folder / "library.db-wal"));
    fs::permissions(temp.Path(), fs::perms(0755));
    fs::permissions(folder, fs::perms(0555));
    const auto readWhileChanged = [&] {
        constexpr uid_t nobody = 65534;
        constexpr uid_t root = 0;
        if (setresgid(nobody, nobody, root) != 0 || setresuid(nobody, nobody, root) != 0)
            _exit(2);
        const auto failure = [](const std::function<void()>& reading) {
            try {
                reading();
            } catch (const Error& error) {
                return std::string(error.what());
            }
            return std::string("read whole");
        };
        std::optional<Library> library(folder);
        if (library->IsWritable() || !library->Read(1))
            _exit(3);
        // Every page but the first, which names the tables.
        if (seteuid(root) != 0)
            _exit(4);
        std::fstream file(folder / "library.db", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        file << std::string(fs::file_size(folder / "library.db") - 4096, '\xFF');
        file.close();
        if (seteuid(nobody) != 0)
            _exit(5);
        const std::string whileOpen = failure([&] {
            for (int number = 2; number <= 20; ++number)
                static_cast<void>(library->Read(number));  // the failure is what is looked for
        });
        const std::string anew = failure([&] { static_cast<void>(library.emplace(folder).Read(2)); });
        std::fprintf(stderr, "%s\n%s\n", whileOpen.c_str(), anew.c_str());
        _exit(0);
    };
    EXPECT_EXIT(readWhileChanged(), testing::ExitedWithCode(0),
                "library.db changed while it was read: another program is changing the library[^\n]*\n"
                "[^\n]*library.db is damaged");
    fs::permissions(folder, fs::perms(0755));
}

TEST_F(LibraryTest, AKillWhileReplacingLeavesEachSpectrumOldOrNew) {
    constexpr int count = 3;
    const fs::path folder = Make("lib", LibraryKind::User, {Edition(0), Edition(1), Edition(2)});
    std::mt19937 random(1);
    int latest = count - 1;
    for (int round = 0; round < 20; ++round) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ReplaceForever(folder, latest, ends[1]);
        close(ends[1]);
        const auto readReport = [&] { return read(ends[0], &latest, sizeof latest) > 0; };
        for (int i = 0; i < count; ++i)
            readReport();
        usleep(random() % 8000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        while (readReport()) {
        }
        close(ends[0]);

        const Library library(folder);
        ASSERT_EQ(library.Count(), count);
        for (int reported = latest - count + 1; reported <= latest; ++reported) {
            const int number = 1 + reported % count;
            const Spectrum spectrum = library.Read(number).value();
            const int edition = std::stoi(spectrum.name);
            const bool wasBeingReplaced = reported + count == latest + 1;
            ASSERT_THAT(edition, testing::AnyOf(reported, wasBeingReplaced ? latest + 1 : reported));
            ASSERT_TRUE(spectrum.comment == Edition(edition).comment);
            ASSERT_EQ(spectrum.peaks, Edition(edition).peaks);
            ASSERT_THAT(library.Evaluations(number), ElementsAre(spectrum.name));
        }
    }
}

/// A library that nobody has written to since it was made has to take a write-ahead log first, and SQLite refuses that
/// at once, without its busy handler, while another connection may write.
TEST_F(LibraryTest, TheFirstChangeWaitsForAnotherWriterRatherThanFailing) {
    const fs::path folder = Make("lib", LibraryKind::User, {SampleSpectrum("first")});
    Library library(folder);
    sql::Database other(folder / "library.db", sql::Database::Access::Existing);
    other.RunScript("BEGIN IMMEDIATE");
    std::thread finisher([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.RunScript("COMMIT");
    });
    int number = 0;
    EXPECT_NO_THROW(number = library.Add(SampleSpectrum("second")));
    finisher.join();

    EXPECT_EQ(number, 2);
    EXPECT_EQ(Library(folder).Count(), 2);
}

/// Hears of the waits, and gives them up once they have lasted `patience`.
struct WaitWatcher final : LibraryWaitObserver {
    explicit WaitWatcher(std::chrono::milliseconds patience) : patience(patience) { ObserveLibraryWaits(this); }
    ~WaitWatcher() override { ObserveLibraryWaits(nullptr); }

    bool Waiting(const fs::path& waitedFile, std::chrono::milliseconds waited) override {
        file = waitedFile;
        longest = std::max(longest, waited);
        {
            const std::lock_guard lock(toldGuard);
            told = true;
        }
        toldChange.notify_all();
        return waited < patience;
    }
    void Ended() override { ++ends; }

    /// For another thread: whether a wait is told within `within`.
    bool AwaitTold(std::chrono::milliseconds within) {
        std::unique_lock lock(toldGuard);
        return toldChange.wait_for(lock, within, [this] { return told; });
    }

    std::chrono::milliseconds patience;
    fs::path file;
    std::chrono::milliseconds longest{0};
    int ends = 0;

private:
    std::mutex toldGuard;
    std::condition_variable toldChange;
    bool told = false;
};

/// A change that waits for another program tells the program, which may show it and give it up: one given up fails
/// at once, as cancelled, and changes nothing; one waited for goes on when the other has finished.
TEST_F(LibraryTest, AWaitForAnotherWriterIsToldAndMayBeGivenUp) {
    using namespace std::chrono_literals;
    const fs::path folder = Make("lib", LibraryKind::User, {SampleSpectrum("first")});
    Library library(folder);
    library.Add(SampleSpectrum("second"));
    sql::Database other(folder / "library.db", sql::Database::Access::Existing);
    {
        WaitWatcher watcher(200ms);
        other.RunScript("BEGIN IMMEDIATE");
        const auto start = std::chrono::steady_clock::now();
        try {
            library.Add(SampleSpectrum("given up"));
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("was cancelled"));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        other.RunScript("COMMIT");
        EXPECT_EQ(watcher.file, folder / "library.db");
        EXPECT_GE(watcher.longest, 200ms);
        EXPECT_EQ(watcher.ends, 1);
    }
    {
        WaitWatcher watcher(longestLibraryWait);
        other.RunScript("BEGIN IMMEDIATE");
        // Should the wait not be told, the other program finishes all the same, and the test fails rather than hangs.
        bool told = false;
        std::thread finisher([&other, &watcher, &told] {
            told = watcher.AwaitTold(longestLibraryWait / 2);
            other.RunScript("COMMIT");
        });
        EXPECT_EQ(library.Add(SampleSpectrum("third")), 3);
        finisher.join();
        EXPECT_TRUE(told);
        EXPECT_EQ(watcher.ends, 1);
    }
    EXPECT_EQ(Library(folder).Count(), 3);
}

/// Adds spectra named for their writer and reports each number once stored. Each addition also saves the name index,
/// as the name search does when it catches up, so that the writers replace each other's files all the time.
[[noreturn]] void AddAlongsideOthers(const fs::path& folder, int writer, int additions, int reports) {
    try {
        Library library(folder);
        for (int i = 0; i < additions; ++i) {
            library.Refresh();
            const int number = library.Add(SampleSpectrum(fmt::format("{} {}", writer, i)));
            if (write(reports, &number, sizeof number) != sizeof number)
                _exit(1);
            library.BuildIndex(alphanumericNameIndex);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "writer %d: %s\n", writer, error.what());
        _exit(1);
    }
    _exit(0);
}

/// `ZARNMS_WRITER_ADDITIONS` makes it longer.
TEST_F(LibraryTest, SeveralProcessesAddToOneLibraryAtOnce) {
    constexpr int writers = 5;
    const char* longer = std::getenv("ZARNMS_WRITER_ADDITIONS");
    const int additions = longer != nullptr ? std::atoi(longer) : 40;
    const fs::path folder = Make("lib", LibraryKind::User, {SampleSpectrum("first")});
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            AddAlongsideOthers(folder, writer, additions, ends[1]);
        children.push_back(child);
    }
    close(ends[1]);
    std::vector<int> reported;
    for (int number = 0; read(ends[0], &number, sizeof number) == sizeof number;)
        reported.push_back(number);
    close(ends[0]);
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const Library library(folder);
    EXPECT_EQ(reported.size(), std::size_t{writers} * additions);
    EXPECT_EQ(library.Count(), 1 + std::ssize(reported));
    for (const int number : reported)
        ASSERT_TRUE(library.Read(number).has_value()) << number;
}

}  // namespace
}  // namespace zarnms::engine
