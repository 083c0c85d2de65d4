/*
 * Builds small libraries in a temporary folder and checks what can be looked up beside the
 * spectra: similar structures and homologues, equivalent keys, retention records and references to
 * other databases. The fixtures build their library before the test body runs, and entries are
 * numbered from 1 in the order of the list, which calls such as Delete(1) rely on. The structure
 * lookups take the library's path rather than an open Library, so a test can change the library
 * and then see what they make of it.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "base/binary_stream.h"
#include "base/files.h"
#include "base/hash.h"
#include "chem/molecule_text.h"
#include "engine/databases/key_equivalents.h"
#include "engine/databases/other_databases.h"
#include "engine/databases/retention_database.h"
#include "engine/databases/structure_index.h"
#include "engine/databases/structure_search.h"
#include "engine/library/library.h"
#include "engine/library/sqlite.h"
#include "engine/library_builder.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

using chem::MoleculeFromSmiles;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// The single peak is a filler, since the tests look at structure, key and CAS number. The CAS
// number is given as its digits without hyphens: 71-36-3 is 71363.
formats::Spectrum Compound(const char* name, const char* smiles, const char* key = "", std::uint32_t cas = 0) {
    formats::Spectrum spectrum{.name = name, .casNumber = cas, .peaks = {{43, 999}}};
    spectrum.tags.Set(formats::Tag::Smiles, smiles);
    spectrum.tags.Set(formats::Tag::InchiKey, key);
    return spectrum;
}

class StructureSearch : public testing::Test {
protected:
    StructureSearch() {
        BuildLibrary(
            path, LibraryKind::User,
            std::vector{Compound("decane", "CCCCCCCCCC"), Compound("phenol", "Oc1ccccc1"),
                        Compound("benzyl alcohol", "OCc1ccccc1"), Compound("phenylbutanol", "OCCCCc1ccccc1"),
                        Compound("naphthol", "Oc1ccc2ccccc2c1"), Compound("phenylphenol", "Oc1ccc(cc1)-c1ccccc1"),
                        Compound("p-chlorophenol", "Oc1ccc(Cl)cc1"), Compound("o-chlorophenol", "Oc1ccccc1Cl"),
                        Compound("no structure", "")});
    }

    std::vector<std::string> Names(const std::vector<StructureCandidate>& candidates) const {
        const Library library(path);
        std::vector<std::string> names;
        for (const StructureCandidate& candidate : candidates)
            names.push_back(library.Read(candidate.id).value().name);
        return names;
    }

    std::vector<std::string> Like(const char* smiles, GroupSimilarityQuery query,
                                  std::span<const float> weights = {}) const {
        return Names(GetSpaceGroupID(path, MoleculeFromSmiles(smiles), weights, query));
    }

    test::TempFolder folder;
    fs::path path = folder / "mine";
};

TEST_F(StructureSearch, PutsTheCompoundFirstAndItsAnaloguesNext) {
    for (const bool byDistance : {false, true})
        EXPECT_THAT(Like("ClC1=CC=CC=C1O", {byDistance, 3}), ElementsAre("o-chlorophenol", "p-chlorophenol", "phenol"));
    // The query has two fused rings. Phenylphenol has two rings as well, though apart, so it
    // passes the ring test and falls to the cluster test.
    EXPECT_THAT(Like("Oc1cccc2ccccc12", {.matchRings = true}), ElementsAre("naphthol", "phenylphenol"));
    EXPECT_THAT(Like("Oc1cccc2ccccc12", {.matchRings = true, .matchClusters = true}), ElementsAre("naphthol"));
}

TEST_F(StructureSearch, FollowsTheWeightsFile) {
    std::string onlyChlorine;
    for (const StructureGroup& group : StructureGroups())
        onlyChlorine += group.name + (group.name == "Cl" ? "\t1\n" : "\t0\n");
    // The three lines added at the end name an unknown group, give a weight that is no number and
    // give none; the weight of 1 for Cl must outlast them. With chlorine alone counting, decane,
    // the nearest by default, drops out of the answer.
    const std::vector<float> weights =
        GetWeights(folder.Write(groupWeightsFile, onlyChlorine + "unknown\t1\nCl\tx\nCl\n"));
    EXPECT_THAT(Like("ClCCCCCCCCCC", {.capacity = 1}), ElementsAre("decane"));
    EXPECT_THAT(Like("ClCCCCCCCCCC", {}, weights), ElementsAre("p-chlorophenol", "o-chlorophenol"));
}

TEST_F(StructureSearch, KnowsAHomologousSeries) {
    // The query has three chain carbons: phenylbutanol is one CH2 away and benzyl alcohol two, so
    // the nearer one comes first.
    EXPECT_THAT(Names(GetHomologID(path, MoleculeFromSmiles("OCCCc1ccccc1"))),
                ElementsAre("phenylbutanol", "benzyl alcohol"));
    EXPECT_THAT(Names(GetHomologID(path, MoleculeFromSmiles("CCC"))), ElementsAre("decane"));
    EXPECT_THAT(GetHomologID(path, MoleculeFromSmiles("CCC(C)C")), IsEmpty());
}

TEST_F(StructureSearch, SeesChangesBeforeTheyAreIndexed) {
    Library library(path);
    const chem::Molecule nonane = MoleculeFromSmiles("CCCCCCCCC");
    const int added = library.Add(Compound("nonane", ""), chem::WriteMolText(nonane));
    library.Delete(1);
    // Decane would be a homologue of nonane too, but it was entry 1 and is deleted.
    EXPECT_THAT(Names(GetHomologID(path, nonane)), ElementsAre("nonane"));
    EXPECT_EQ(GetUVectorByID(path, added), CalculateUVector(nonane));
    EXPECT_FALSE(GetUVectorByID(path, 9));
    // The count is of the structures in the index: the eight from the build, without the addition
    // or the deletion.
    EXPECT_EQ(GetNumberUVectors(path), 8);
}

/// Stored structures never change, so bringing the index up to date works out the new ones alone, however many changes
/// the library has seen since. Here phenol's drawing turns unreadable behind the index's back, which a description of
/// every structure would leave without groups.
TEST_F(StructureSearch, BringingTheIndexUpToDateDescribesOnlyTheNewStructures) {
    Library library(path);
    const auto groupsOf = [&](int structure) {
        const auto groups = StructureVectors(library).Groups(structure);
        return GroupVector(groups.begin(), groups.end());
    };
    const GroupVector phenol = groupsOf(library.StructureOf(2));
    // Without groups to begin with, the comparison after the update would prove nothing.
    ASSERT_FALSE(phenol.empty());
    {
        sql::Database store(path / "library.db", sql::Database::Access::Existing);
        const std::string unreadable = "unreadable";
        store.Run("UPDATE structures SET mol = ?, hash = ? WHERE number = ?", unreadable,
                  static_cast<std::int64_t>(StableHash(unreadable) ^ StableHash("phenol")), library.StructureOf(2));
    }
    const chem::Molecule nonane = MoleculeFromSmiles("CCCCCCCCC");
    // More changes than an index follows without being built anew.
    library.InTransaction([&] {
        for (int copy = 0; copy < 2500; ++copy)
            library.Add(Compound("nonane", ""), chem::WriteMolText(nonane));
    });
    UpdateStructureIndex(library);
    EXPECT_EQ(groupsOf(library.StructureOf(2)), phenol);
    EXPECT_EQ(groupsOf(library.StructureOf(library.LastNumber())), CalculateUVector(nonane));
    // Equal drawings share one structure, so 2500 copies of nonane add one to the eight from the
    // build.
    EXPECT_EQ(library.StructureCount(), 9);
}

// Entries 2 and 3 differ from 2-butanol in stereochemistry and by an isotope, and share the first
// block of its key; entry 4 is its TMS derivative, whose first block is a different one.
class SmallDatabases : public testing::Test {
protected:
    SmallDatabases() {
        BuildLibrary(path, LibraryKind::Main,
                     std::vector{Compound("2-butanol", "CCC(C)O", "BTANRVKWQNVYAZ-UHFFFAOYSA-N", 78922),
                                 Compound("(R)-2-butanol", "CC[C@@H](C)O", "BTANRVKWQNVYAZ-SCSAIBSYSA-N"),
                                 Compound("2-butanol-d", "CCC([2H])(C)O", "BTANRVKWQNVYAZ-QYKNYGDISA-N"),
                                 Compound("2-butanol, TMS", "CCC(C)O[Si](C)(C)C", "AAAAAAAAAAAAAA-UHFFFAOYSA-N"),
                                 Compound("1-butanol", "CCCCO", "LRHPLDYGYMQRHN-UHFFFAOYSA-N", 71363)});
    }

    test::TempFolder folder;
    fs::path path = folder / "mainlib";
    std::vector<std::string> warnings;
    std::function<void(const std::string&)> warn = [this](const std::string& text) { warnings.push_back(text); };
};

TEST_F(SmallDatabases, EachOptionWidensTheEquivalents) {
    const auto plain = KeyEquivalents::MSICHI_OpenDBEx(path, false).value();
    EXPECT_THAT(plain.MSICHI_GetEq(78922, false, false), IsEmpty());
    // An equivalent without a CAS number comes back as its entry number negated, so -3u stands for
    // entry 3, the deuterated one. The second argument lets isotopes in, the third stereoisomers,
    // and the flag at opening derivatives, here entry 4.
    EXPECT_THAT(plain.MSICHI_GetEq(78922, true, false), ElementsAre(-3u));
    EXPECT_THAT(plain.MSICHI_GetEq(-2u, false, true), ElementsAre(78922u));
    EXPECT_THAT(plain.MSICHI_GetEq(50000, true, true), IsEmpty());
    EXPECT_THAT(KeyEquivalents::MSICHI_OpenDBEx(path, true).value().MSICHI_GetEq(78922, false, true),
                UnorderedElementsAre(-2u, -4u));
    EXPECT_FALSE(KeyEquivalents::MSICHI_OpenDBEx(folder / "none", false));
}

TEST_F(SmallDatabases, RetentionRecordsComeBackByKeyInTheTablesOrder) {
    EXPECT_FALSE(RetentionDatabase::RI_OpenDB(path));
    const fs::path table = folder.Write("ri.tsv",
                                        "\xEF\xBB\xBFvalue\tCAS\tInChIKey\tRegistry Number\tStart T\r\n"
                                        "660\t71-36-3\t\t\t40 \xC2\xB0"
                                        "C\r\n"
                                        "601\t\tBTANRVKWQNVYAZ-SCSAIBSYSA-N\r\n"
                                        "fast\t71-36-3\r\n"
                                        "655\t71-36-4\r\n"
                                        "1140\t71-36-3\tLRHPLDYGYMQRHN-UHFFFAOYSA-N\r\n"
                                        "900\t\t\t2000123\r\n"
                                        "901\t\t\t22");
    EXPECT_EQ(ImportRetentionTable(Library(path), table, warn), 5);
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("ri.tsv:4:"), HasSubstr("ri.tsv:5:")));
    // A table without rows is refused, and the records imported before it stay, as the lookups
    // below show.
    EXPECT_THROW(ImportRetentionTable(Library(path), folder.Write("empty.tsv", "Value\tCAS\n"), warn), Error);

    const RetentionDatabase database = RetentionDatabase::RI_OpenDB(path).value();
    const RiRecords first = database.RI_GetRIRecords("C71363", 1);
    EXPECT_EQ(first.total, 2);
    ASSERT_EQ(first.records.size(), 1u);
    // The degree sign arrives as two UTF-8 bytes and is stored as the one byte B0. The literal is
    // split because the C would otherwise be read as a further hex digit of the escape.
    EXPECT_EQ(first.records[0][RiField::StartTemperature],
              "40 \xB0"
              "C");
    // Registry number 2000123 is looked up as R123, and 22 as U22. U2 finds the row that names
    // entry 2 by its InChIKey.
    const std::pair<const char*, const char*> lastValues[] = {
        {"C71363", "1140"}, {"R123", "900"}, {"U2", "601"}, {"U22", "901"}};
    for (const auto& [key, value] : lastValues) {
        const RiRecords found = database.RI_GetRIRecords(key);
        EXPECT_EQ(found.records.at(found.total - 1)[RiField::Value], value);
    }
    for (const char* key : {"", "C7136", "U21", "U3"})
        EXPECT_EQ(database.RI_GetRIRecords(key).total, 0) << key;
}

TEST_F(SmallDatabases, OtherDatabaseLinesAreIndexedInAscendingOrder) {
    folder.Write("DBS.TXT", "20\tAB\tA\t1\r\nx\ty\tz\n3\tB\t\n20\tagain\t\n4\tone tab\n");
    EXPECT_EQ(IndexOtherDatabases(folder.Path(), warn), 2);
    EXPECT_EQ(warnings.size(), 3u);
    BinaryWriter expected;
    // The count, then a pair of number and byte offset for each line taken, sorted by number. The
    // first line is 11 bytes long with its CR LF and the next 6, so the line for 3 starts at 17.
    // Turned away are x, the second 20 and the line with one tab.
    for (const int value : {2, 3, 17, 20, 0})
        expected.WriteInt(value);
    EXPECT_EQ(ReadFile(folder / "dbs.ind"), expected.Bytes());
}

// The text is mapped for the whole run, and its index read once. A script that writes it anew in place, as `>` in a
// shell does, cuts it short under the mapping, where a read beyond its new end would end the program: the lines that
// are gone show no references, and those that are left still do.
TEST_F(SmallDatabases, AnOtherDatabaseTextCutShortInPlaceShowsNoMoreThanItHolds) {
    std::string text;
    for (int number = 1; number <= 2000; ++number)
        text += fmt::format("{}\treference {}\tDB\t{}\n", number, number, number * 7);
    const fs::path file = folder.Write("dbs.txt", text);
    ASSERT_EQ(IndexOtherDatabases(folder.Path(), warn), 2000);
    const OtherDatabaseFile databases(folder.Path());
    ASSERT_EQ(databases.Find(2000).value().reference, "reference 2000");
    // Entries 1 to 5 take 19 + 4 * 20 = 99 bytes, so a single byte is left of entry 6.
    fs::resize_file(file, 100);
    // Runs in a child process, so that a fault in reading past the end fails this test and does
    // not end the whole run.
    EXPECT_EXIT(
        {
            const bool gone = !databases.Find(2000) && !databases.Find(6);
            const bool kept = databases.Find(1).has_value() && databases.Find(1)->reference == "reference 1";
            std::_Exit(gone && kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zarnms::engine
