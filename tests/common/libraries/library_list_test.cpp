/*
 * Builds small libraries on disk, loads them into a CLibraryList and checks the orders, names and
 * indexes that come out. Each test starts from the fixture's fresh folder and list, changes files
 * or entries, and asks the list again. Search orders are followed through a profile and through
 * CopySearchOrder, which carries them from a saved list to the present one. Spectrum locators take
 * a similar path through WriteLibraryEntries, ReadLibraryEntries and RemapLocator. The tests write
 * library indexes as plain numbers, so they depend on the order in which the fixture's libraries
 * are listed.
 */
#include "common/libraries/library_list.h"

#include <gtest/gtest.h>

#include "base/binary_stream.h"
#include "base/files.h"
#include "common/spectrum/spectrum_locator.h"
#include "engine/api/selection_block.h"
#include "engine/library/library.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "support/qt/printers.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using enum SearchKind;

// The loaded list gives names in lower case and has its own order, not that of the table below:
// mainlib is 0, other 1, replib 2, x 5 and zarn_msms 6. A library added here can shift these
// numbers.
class LibraryList : public testing::Test {
protected:
    // The ASSERT macros return from the function they stand in, which a constructor does not
    // allow, hence EXPECT_TRUE. A failed load is reported, but the test body still runs.
    LibraryList() {
        using Kind = engine::LibraryKind;
        const std::pair<const char*, Kind> installed[]{
            {"MainLib", Kind::Main},        {"other", Kind::Main}, {"replib", Kind::Replicates},
            {"hr_msms_zarn", Kind::Tandem}, {"x", Kind::User},     {"hr_msms_zarn#3", Kind::Tandem},
            {"zarn_msms", Kind::Tandem},
        };
        // Each Library is a temporary that ends with its statement, so none is still open when the
        // list reads the folder.
        for (const auto& [name, kind] : installed)
            engine::Library(folder / name, kind);
        QStringList unusable;
        EXPECT_TRUE(list.LoadLibraryInfo(FromPath(folder.Path()), FromPath(folder.Path()), unusable));
    }

    QString Order(SearchKind kind) const { return list.SearchOrderNames(kind).join(' '); }

    // Declared before the list and therefore destroyed after it.
    test::TempFolder folder;
    CLibraryList list;
};

TEST_F(LibraryList, ALibraryWhoseNameDiffersOnlyInTheCaseOfLettersBeyondAsciiIsUnusable) {
    // These are two folders only where the file system tells case apart.
    for (const char* name : {"Ärzte", "ärzte"})
        engine::Library(folder / name, engine::LibraryKind::User);
    QStringList unusable;
    // An unusable library does not fail the load; its name is handed back in the last argument
    // instead.
    ASSERT_TRUE(list.LoadLibraryInfo(FromPath(folder.Path()), FromPath(folder.Path()), unusable));
    EXPECT_EQ(unusable, QStringList{"ärzte"});
    EXPECT_EQ(list.FindByName("ÄRZTE"), list.FindByName("ärzte"));
    // The folder shows that the entry found under either spelling is the one made as "Ärzte", and
    // so that the line above did not compare two failed lookups.
    EXPECT_EQ(list[list.FindByName("ärzte")].folder, FromPath(folder / "Ärzte"));
    EXPECT_NE(ReadFile(folder / CLibraryList::warningsFileName)
                  .find("Library \"ärzte\" cannot be used: its name differs from \"Ärzte\" only in case"),
              std::string::npos);
}

TEST_F(LibraryList, DefaultOrdersHaveNoGapsOrRepeatsAndCloseUp) {
    EXPECT_EQ(Order(Formula), "mainlib other");
    EXPECT_EQ(Order(Spectrum), "mainlib other replib");
    EXPECT_EQ(Order(MsMsRun), "hr_msms_zarn hr_msms_zarn#3");
    // Positions count from 1 and indexes from 0: replib, at index 2, comes third for EiRun.
    EXPECT_EQ(list[2].Position(EiRun), 3);

    EXPECT_TRUE(list.Remove("OTHER"));
    // Remove finds the name whatever its case and closes both gaps: replib goes from index 2 to 1,
    // and from position 3 to 2 for Spectrum.
    EXPECT_EQ(list[1].Position(Spectrum), 2);
    LibrarySelectionBlock block{};
    ASSERT_EQ(list.MakeSelection(block, Spectrum), 2);
    // The block is filled in search order but holds list indexes: its entry 1 is replib, now at
    // index 1. The kinds run in step with the indexes.
    EXPECT_EQ(block.indexes[1], 1);
    EXPECT_EQ(block.kinds[1], selectionKind::replicates);
}

TEST_F(LibraryList, GroupsAndPartsAreRebuiltAtEachOpening) {
    // The group file names x itself, has a blank line and writes its part in capitals; just
    // "zarn_msms" may come out of it.
    const auto groupFile = folder.Write("x/alnumlib.lst", "x\r\n\r\nZARN_MSMS\r\n");
    const int x = list.FindByName("x");
    list[x].Set(LibraryFlag::Writable);
    list.ReadSubLibraryLists();
    // Reading twice must not list the part twice: the second call starts the groups afresh.
    list.ReadSubLibraryLists();
    EXPECT_EQ(list[x].subLibraries, QStringList{"zarn_msms"});
    // The flag set on x above does not make it writable once it is a group.
    EXPECT_TRUE(list.GetWritableNames().empty());
    EXPECT_EQ(list.GetNamesForSearchKind(Name).join(' '), "mainlib other hr_msms_zarn hr_msms_zarn#3 x");
    // A part of a group is not offered by itself for Name, yet it is for MsMsRun, where zarn_msms
    // stands beside its group x.
    EXPECT_EQ(list.GetNamesForSearchKind(MsMsRun).join(' '), "hr_msms_zarn x zarn_msms");

    // The unknown name is dropped for each kind, but "hr_msms_zarn#3" fares differently: it goes
    // behind "hr_msms_zarn" for Spectrum, keeps its first place for Id and is left out for Name.
    const QStringList chosen{"hr_msms_zarn#3", "unknown", "x", "hr_msms_zarn"};
    for (const SearchKind kind : {Spectrum, Id, Name})
        list.SetSearchOrder(chosen, kind);
    EXPECT_EQ(Order(Spectrum), "x hr_msms_zarn hr_msms_zarn#3");
    EXPECT_EQ(Order(Id), "hr_msms_zarn#3 x hr_msms_zarn");
    EXPECT_EQ(Order(Name), "x hr_msms_zarn");

    folder.Write(groupFile, "x\nzarn_msms\nmissing\n");
    // One name that is not installed undoes the grouping, so zarn_msms stops being a part although
    // the file still names it.
    list.ReadSubLibraryLists();
    EXPECT_FALSE(list[list.FindByName("zarn_msms")].isSubLibrary);
}

TEST_F(LibraryList, SavedOrdersComeBackByName) {
    CLibraryList saved;
    saved.LoadFromProfile(Profile());
    // A profile without saved libraries leaves the present orders as they are.
    list.CopySearchOrder(saved);
    EXPECT_EQ(Order(Spectrum), "mainlib other replib");

    // An order is a count followed by library numbers from 1. In Order_7 the five numbers 3 3 9 2
    // 1 give mainlib, a repeat, a number out of range, the library that is gone, and X, so
    // "mainlib x" remains. Order_1 has a count of 1, so its 3 is not read.
    saved.LoadFromProfile(
        Profile::Parse("[Libraries]\nLibrary_0=X\nLibrary_1=gone\nLibrary_2=mainlib\n"
                       "Order_7=5 3 3 9 2 1\nOrder_1=1 1 3\n"));
    list.CopySearchOrder(saved);
    EXPECT_EQ(Order(Spectrum), "mainlib x");
    EXPECT_EQ(Order(Formula), "x");
    // Once the profile names libraries, a kind without a saved order ends up with none instead of
    // its default.
    EXPECT_EQ(Order(Cas), "");

    Profile profile;
    list.SaveToProfile(profile);
    // Two libraries, mainlib and x, at indexes 0 and 5, are written as numbers 1 and 6.
    EXPECT_EQ(profile.GetString("Libraries", "Order_7"), "2 1 6");
}

// The orders follow a library that was renamed or moved by its identity; where a saved library is found neither by
// it nor by its name, the searches that lost it are told. A profile written before the identities takes names alone.
TEST_F(LibraryList, SavedOrdersFollowARenamedLibraryAndTellWhichSearchesLostOne) {
    // The seven identities are 1 to 7 times 2 to the 40th, so a path that kept just 32 bits would
    // turn each into 0.
    for (std::int64_t identity = 1; identity <= list.Count(); ++identity)
        list[static_cast<int>(identity) - 1].identity = identity << 40;
    list.SetSearchOrder({"x", "mainlib"}, Spectrum);
    list.SetSearchOrder({"x"}, MsMsRun);
    list.SetSearchOrder({"replib"}, EiRun);
    Profile profile;
    list.SaveToProfile(profile);
    const int x = list.FindByName("x");
    const int replib = list.FindByName("replib");
    // The name stands beside the number so that a later load can tell whether the identity still
    // belongs to the library saved under that index.
    EXPECT_EQ(profile.GetString("Libraries", Sprintf("Identity_%d", x)), QString::number(list[x].identity) + " x");
    EXPECT_EQ(profile.GetString("Libraries", "Identity_7", "none"), "none");
    CLibraryList saved;
    saved.LoadFromProfile(profile);

    // "x" is now "renamed", and a new library took its old name; "replib" is gone.
    std::vector<LibraryEntry> entries = list.Entries();
    entries[x].name = "renamed";
    entries[replib].name = "x";
    entries[replib].identity = 99;
    CLibraryList now(entries);
    // Identity goes before name: x is followed to "renamed", though another library is now called
    // x. The identity of replib is found nowhere and neither is its name, so EiRun loses it.
    const std::vector<LostLibrary> lost = now.CopySearchOrder(saved);
    EXPECT_EQ(now.SearchOrderNames(Spectrum).join(' '), "renamed mainlib");
    EXPECT_EQ(now.SearchOrderNames(MsMsRun).join(' '), "renamed");
    EXPECT_EQ(now.SearchOrderNames(EiRun).join(' '), "");
    EXPECT_EQ(lost, (std::vector<LostLibrary>{{"replib", {EiRun}}}));

    // Copies of one library under two names cannot tell which was meant: the name decides.
    entries = list.Entries();
    entries[replib] = entries[x];
    entries[replib].name = "copy";
    CLibraryList copies(entries);
    // The one loss is again replib, whose entry the copy has overwritten.
    EXPECT_TRUE(copies.CopySearchOrder(saved).size() == 1);
    EXPECT_EQ(copies.SearchOrderNames(Spectrum).join(' '), "x mainlib");

    // Without identities, as written before they were kept, a renamed library is lost under its old name. So is it
    // where a version that knows no identities has written other names beside the keys of this one.
    Profile older = profile;
    for (int i = 0; i < 8; ++i)
        profile.Remove("Libraries", Sprintf("Identity_%d", i));
    older.SetString("Libraries", Sprintf("Library_%d", x), "y");
    older.SetString("Libraries", Sprintf("Library_%d", replib), "x");
    saved.LoadFromProfile(older);
    // Both identities were saved beside other names than Library_2 and Library_5 now give, so they
    // are dropped as 0. Library_0 still agrees with its identity and keeps it.
    EXPECT_EQ(saved[replib].identity, 0);
    EXPECT_EQ(saved[x].identity, 0);
    EXPECT_EQ(saved[0].identity, list[0].identity);
    saved.LoadFromProfile(profile);
    CLibraryList renamed(std::vector<LibraryEntry>(list.Entries()));
    renamed[x].name = "renamed";
    const std::vector<LostLibrary> unknown = renamed.CopySearchOrder(saved);
    EXPECT_EQ(renamed.SearchOrderNames(Spectrum).join(' '), "mainlib");
    ASSERT_EQ(unknown.size(), 1U);
    // A library lost by several searches is reported once, with the searches gathered in one
    // entry.
    EXPECT_EQ(unknown[0], (LostLibrary{"x", {Spectrum, MsMsRun}}));
}

TEST_F(LibraryList, NamesSourcesAndRemapsLocatorsOfAHitListFile) {
    // A locator is written as record number, a middle value and library index. Index -4 is the
    // spectrum list, record 0 names no spectrum, and index 7 lies just past the seven libraries.
    const std::tuple<SpectrumLocator, const char*, const char*> cases[]{
        {{1, 0, 0}, "M", "mainlib"},     {{1, 0, 2}, "R", "replib"}, {{1, 0, 6}, "za", "zarn_msms"},
        {{1, 0, -4}, "L", "Spec. List"}, {{0, 0, 0}, "?", "?"},      {{1, 0, 7}, "?", "?"},
    };
    for (const auto& [locator, code, name] : cases) {
        EXPECT_EQ(list.GetSourceCode(locator), code);
        EXPECT_EQ(list.GetSourceName(locator), name);
    }

    BinaryWriter file;
    WriteLibraryEntries(file, list.Entries());
    BinaryReader reader(file.Bytes());
    const CLibraryList then(ReadLibraryEntries(reader));
    EXPECT_EQ(then.SearchOrder(Spectrum), list.SearchOrder(Spectrum));
    list.Remove("mainlib");
    // Record 5 of replib, index 2 in the saved list, moves to index 1 now that mainlib is removed.
    // The second locator points into mainlib itself, so remapping fails and clears its record
    // number.
    SpectrumLocator moved{5, 0, 2};
    SpectrumLocator lost{5, 0, 0};
    EXPECT_TRUE(list.RemapLocator(moved, then));
    EXPECT_EQ(moved.libraryIndex, 1);
    EXPECT_FALSE(list.RemapLocator(lost, then));
    EXPECT_EQ(lost.recordNumber, 0);
}

// A hit list saved again maps its hits back into the list that its file named, whose names may differ in case.
TEST_F(LibraryList, RemapsLocatorsIntoAListWhoseNamesDifferInCase) {
    std::vector<LibraryEntry> entries = list.Entries();
    entries[0].name = "MainLiB";
    const CLibraryList then(std::move(entries));
    SpectrumLocator installed{5, 0, 0};
    // RemapLocator is called on the list mapped into and is given the list that the locator came
    // from; both directions are tried.
    ASSERT_TRUE(then.RemapLocator(installed, list));
    EXPECT_EQ(installed.libraryIndex, 0);
    SpectrumLocator saved{5, 0, 0};
    ASSERT_TRUE(list.RemapLocator(saved, then));
    EXPECT_EQ(saved.libraryIndex, 0);
}

// A library deleted and made anew under its name, or replaced by a copy of another, is another library, whose numbers
// name other spectra; a list that does not know the identities, as one from a file written before them, takes any.
TEST_F(LibraryList, TellsALibraryMadeAnewUnderItsNameFromTheOneThatWasSaved) {
    std::vector<LibraryEntry> entries = list.Entries();
    for (std::int64_t identity = 1; LibraryEntry & entry : entries)
        entry.identity = identity++ << 40;
    const CLibraryList now(entries);
    BinaryWriter file;
    WriteLibraryEntries(file, entries);
    WriteLibraryIdentities(file, entries);
    BinaryReader reader(file.Bytes());
    std::vector<LibraryEntry> read = ReadLibraryEntries(reader);
    ReadLibraryIdentities(reader, read);
    ASSERT_TRUE(reader.Ok());
    ASSERT_EQ(read.size(), entries.size());
    for (std::size_t index = 0; index < read.size(); ++index)
        EXPECT_EQ(read[index].identity, entries[index].identity);
    // Entry 2 now has a known but different identity and counts as replaced. Entry 3 has 0, which
    // stands for unknown and matches whatever is installed.
    read.at(2).identity = 7;
    read.at(3).identity = 0;
    const CLibraryList then(read);

    const SpectrumLocator mainlib{5, 0, 0}, replib{5, 0, 2}, unknown{5, 0, 3}, held{5, 0, -4};
    for (const auto& [locator, replaced] :
         {std::pair{mainlib, false}, {replib, true}, {unknown, false}, {held, false}}) {
        EXPECT_EQ(now.IsReplaced(locator, then), replaced) << locator.libraryIndex;
        SpectrumLocator remapped = locator;
        // The held locator is not replaced, yet it is not remapped either, since it belongs to no
        // library; like the replaced one it loses its record number.
        EXPECT_EQ(now.RemapLocator(remapped, then), !replaced && !locator.IsHeld()) << locator.libraryIndex;
        EXPECT_EQ(remapped.recordNumber, replaced || locator.IsHeld() ? 0 : 5);
    }
    // The unknown side may be either one: above it was the saved entry, here it is the list mapped
    // into.
    EXPECT_FALSE(list.IsReplaced(replib, then));

    // A file that ends before them, as one written before, is whole; one cut within them, or with other bytes in
    // their place, is not.
    const std::string bytes = file.Bytes();
    // The identities follow the entries as two 32-bit numbers and 8 bytes for each library: 8 + 7
    // * 8 = 64 bytes from the end.
    const std::size_t start = bytes.size() - 2 * sizeof(std::int32_t) - entries.size() * 8;
    for (const std::size_t end : {start, start + 1, bytes.size() - 1}) {
        BinaryReader cut(std::string_view(bytes).substr(0, end));
        std::vector<LibraryEntry> partly = ReadLibraryEntries(cut);
        ReadLibraryIdentities(cut, partly);
        EXPECT_EQ(cut.Ok(), end == start) << end;
        // Even the cut that lacks just the last byte leaves the first identity at 0, so a damaged
        // block is not taken in part.
        EXPECT_EQ(partly.at(0).identity, 0) << end;
    }
}

TEST_F(LibraryList, TheTreeCountsOnlyInTheTandemLibrary) {
    folder.Write("x/tree.txt", "");
    // x has the file but is a user library; zarn_msms is a tandem library but has no file yet.
    // Neither is enough.
    list.CheckTandemTree(list.FindByName("x"));
    list.CheckTandemTree(list.FindByName("zarn_msms"));
    EXPECT_FALSE(list.HasTandemTree());
    // The name is matched whatever its case, and the earlier check without a result does not stop
    // this one from finding the file.
    folder.Write("zarn_msms/TREE.TXT", "");
    list.CheckTandemTree(list.FindByName("zarn_msms"));
    EXPECT_TRUE(list.HasTandemTree());
}

}  // namespace
}  // namespace zarnms
