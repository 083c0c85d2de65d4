/*
 * Checks the ways from a locator, a name or a number to a spectrum, and what is then shown of it:
 * headers, estimates and literature. A locator comes from a lookup or from a spectrum already
 * read, and the read functions return an empty optional when it leads nowhere. Damaged records are
 * silent unless the caller asks for a message or passes a collector, which tells of them all at
 * the end. Spectra outside the libraries are held by the engine under locators of their own, and
 * the type-ahead tests share a page that each call fills anew.
 */
#include "common/engine_client/spectrum_access.h"

#include "common/engine_client/estimate_messages.h"
#include "common/engine_client/estimates.h"
#include "common/engine_client/spectrum_texts.h"
#include "common/engine_client/storable_spectrum.h"
#include "common/engine_client/structure_access.h"
#include "common/engine_client/type_ahead.h"
#include "common/engine_client/unread_records.h"
#include "common/spectrum/tagged_fields.h"
#include "engine/api/packed_mz.h"
#include "engine/constraints/tandem_types.h"
#include "engine_test.h"

namespace zarnms::test {
namespace {

using SpectrumAccessTest = EngineTest;

TEST_F(SpectrumAccessTest, ReadsALibrarySpectrumWithWhatWasAskedFor) {
    // Library names are matched without regard to case; elsewhere the same library is mainlib.
    const CSpectrum toluene = Read("MainLib", tolueneId);
    EXPECT_EQ(toluene->casNumber, 108883U);
    EXPECT_EQ(toluene->nominalMass, 92);
    EXPECT_THAT(toluene->peaks, SizeIs(8));
    EXPECT_THAT(toluene->synonyms, ElementsAre("Methylbenzene"));
    EXPECT_EQ(FormulaFromMolecule(toluene->molecule).formula, "C7H8");
    EXPECT_EQ(FormulaFromMolecule(toluene->molecule).nominalMass, 92);

    const CSpectrum bare = ReadSpectrum(engine, toluene->locator, {.molecule = false, .texts = false}).value();
    // A molecule that was not asked for is an empty one, not a null pointer, so it can be used
    // without a check.
    EXPECT_TRUE(bare->molecule->IsEmpty() && bare->synonyms.isEmpty());
    EXPECT_EQ(ReadSpectrumAlternate(engine, toluene->locator).value()->peaks, toluene->peaks);
    // The bare spectrum keeps its structure number and structure locator, which is all that is
    // needed to fetch the molecule later.
    EXPECT_EQ(LoadHitMolecule(engine.Libraries(), bare->StructureNumber(), bare->structureLocator).molecule,
              toluene->molecule);

    // A replicate has no structure of its own, and shows that of its compound.
    EXPECT_EQ(Read("replib", 1)->molecule, toluene->molecule);
    EXPECT_FALSE(FindSpectrumById(engine.Libraries(), "mainlib", 999));
    EXPECT_FALSE(ReadSpectrum(engine, {999, toluene->locator.kind, 0}));
}

// Of a spectrum that the user has chosen, the panes would otherwise stay empty without a word. A loop over many spectra
// counts what it could not read, and must not be stopped by a message for each.
TEST_F(SpectrumAccessTest, TellsOfADamagedRecordWhenAsked) {
    // The locator is taken while the record is whole, so that the failure below is one of reading
    // and not of finding.
    const SpectrumLocator anisole = FindSpectrumById(engine.Libraries(), "userlib", 2).value();
    folder.DamageRecord("userlib", 2);
    EXPECT_FALSE(ReadSpectrum(engine, anisole));
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_FALSE(ReadSpectrum(engine, anisole, {.tellDamage = true}));
    EXPECT_THAT(TakeMessages(), ElementsAre("Error: spectrum 2 of library userlib is damaged"));

    // A spectrum that is only gone, as after its deletion, is no damage; nor is anything wrong with its neighbour.
    EXPECT_FALSE(ReadSpectrum(engine, {99, anisole.kind, anisole.libraryIndex}, {.tellDamage = true}));
    EXPECT_EQ(ReadSpectrum(engine, FindSpectrumById(engine.Libraries(), "userlib", 1).value(), {.tellDamage = true})
                  .value()
                  ->name,
              "Acetone");
}

// Work over many spectra tells once how many it left out, and why; a spectrum that is merely gone is no damage.
TEST_F(SpectrumAccessTest, EveryWayOfReadingCountsADamagedRecordForTheBatch) {
    const SpectrumLocator anisole = FindSpectrumById(engine.Libraries(), "userlib", 2).value();
    const SpectrumLocator gone{99, anisole.kind, anisole.libraryIndex};
    folder.DamageRecord("userlib", 2);
    UnreadRecords unread;
    // Six reads fail, but the count is 3: each of the three ways of reading counts the damaged
    // record once, and the spectrum that is gone is not counted. The reason is the same each time
    // and is told once.
    for (const SpectrumLocator& locator : {anisole, gone}) {
        EXPECT_FALSE(ReadSpectrum(engine, locator, {.unread = &unread}));
        EXPECT_FALSE(ReadSpectrumAlternate(engine, locator, &unread));
        EXPECT_FALSE(ReadSpectrumScored(engine, locator, false, &unread));
    }
    EXPECT_TRUE(ReadSpectrum(engine, FindSpectrumById(engine.Libraries(), "userlib", 1).value(), {.unread = &unread}));
    // Collecting shows nothing by itself; the message comes with Tell.
    EXPECT_THAT(TakeMessages(), IsEmpty());
    unread.Tell(UnreadRecords::spectra);
    EXPECT_THAT(TakeMessages(), ElementsAre("Error: 3 spectra could not be read, and are left out:\n"
                                            "spectrum 2 of library userlib is damaged"));
    // A batch that read everything ends without a message.
    UnreadRecords{}.Tell(UnreadRecords::spectra);
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST(UnreadRecords, NameTheirFirstFiveReasons) {
    UnreadRecords unread;
    unread.Add("first");
    EXPECT_EQ(unread.Describe(UnreadRecords::hits), "1 hit could not be read, and is left out of its list:\nfirst");
    // With the first call this makes 8 hits and 7 different reasons. The repeated "first" raises
    // the count but is not listed again; five reasons are named, and the sixth and seventh become
    // the 2 others.
    for (const char* reason : {"second", "first", "third", "fourth", "fifth", "sixth", "seventh"})
        unread.Add(reason);
    EXPECT_EQ(unread.Describe(UnreadRecords::hits),
              "8 hits could not be read, and are left out of their lists:\nfirst\nsecond\nthird\nfourth\nfifth\n"
              "and 2 other damaged records");
}

TEST_F(SpectrumAccessTest, ReadsWhatAHitListGroupsBy) {
    const auto tandem = ReadSpectrumScored(engine, Read("zarn_msms", 2)->locator, false).value();
    EXPECT_EQ(tandem.instrumentType, static_cast<int>(engine::ClassifyInstrument("Q-TOF")));
    EXPECT_NE(tandem.precursorBits, 0);
    EXPECT_EQ(GetPrecursorFields(tandem.spectrum->taggedFields).collisionEnergy, "40");
    // The tolerance allows for the rounding of the packed form in which a precursor mass is
    // stored.
    EXPECT_NEAR(tandem.spectrum.PrecursorMz(), 195.0877, 1e-5);

    EXPECT_EQ(ReadSpectrumScored(engine, Read("mainlib", tolueneId)->locator, true).value().riScore, 763);
}

TEST_F(SpectrumAccessTest, FindsSpectraOfTheSameCompound) {
    const CSpectrum toluene = Read("mainlib", tolueneId);
    const CSpectrum replicate = Read("replib", 1);
    // Toluene may have further relatives, so its list need only contain the replicate, while the
    // replicate leads to the main spectrum and nothing else.
    EXPECT_THAT(GetRelatedSpectra(engine.Libraries(), toluene->locator), Contains(replicate->locator));
    EXPECT_THAT(GetRelatedSpectra(engine.Libraries(), replicate->locator), ElementsAre(toluene->locator));
    // The hit list takes them from its one read of each hit.
    EXPECT_EQ(ReadSpectrumScored(engine, toluene->locator, false).value().related,
              GetRelatedSpectra(engine.Libraries(), toluene->locator));
    EXPECT_THAT(ReadSpectrumScored(engine, replicate->locator, false).value().related, ElementsAre(toluene->locator));
    // The replicate belongs to the same compound, yet the lookup by number gives the spectrum of
    // the main library.
    EXPECT_EQ(FindByCasNumber(engine.Libraries(), 108883), toluene->locator);
    EXPECT_EQ(FindByRegistryNumber(engine.Libraries(), toluene->registryNumber), toluene->locator);
    EXPECT_FALSE(FindByCasNumber(engine.Libraries(), 50000));
    EXPECT_TRUE(HasStructureNumber(engine.Libraries(), 108883));
    EXPECT_FALSE(HasStructureNumber(engine.Libraries(), 50000));
}

TEST_F(SpectrumAccessTest, HoldsSpectraUntilNothingRefersToThem) {
    const CSpectrum first = Import(unknownToluene);
    CSpectrum second = Read("userlib", 2);
    // Adding gives the spectrum a new ID and locator, those of the held copy, which is why the
    // variable is not const. Its structure can still be read through the structure locator.
    engine.HeldSpectra().Add(second, HeldSource::Edited);
    EXPECT_EQ(engine.Libraries().GetSourceName(first->locator), "Text File");
    EXPECT_EQ(ReadStructure(second->structureLocator), Read("userlib", 2)->molecule);

    // The list names the IDs still in use. Whatever else is held is dropped, here the imported
    // spectrum.
    engine.HeldSpectra().Purge({second->idNumber});
    EXPECT_FALSE(ReadSpectrum(engine, first->locator));
    EXPECT_EQ(ReadSpectrum(engine, second->locator), second);
    // IDs go on rising after a purge, so an old locator cannot come to mean another spectrum.
    EXPECT_GT(Import(unknownToluene)->idNumber, second->idNumber);
}

TEST_F(SpectrumAccessTest, ASavedSpectrumIsReadAgainOrElseHeld) {
    // The list of libraries as it was at the time of saving: "gone" had index 0 and mainlib index
    // 1. A saved locator has to be read against this list, since the index may mean another
    // library today.
    CLibraryList savedWith;
    for (const char* name : {"gone", "mainlib"})
        savedWith.Add("", name, LibraryKind::User);
    const CSpectrum phenol = Read("mainlib", phenolId);

    CSpectrum moved = phenol;
    // MakeUnique gives this variable data of its own before the write; phenol, from which it was
    // copied, must keep its locator for the comparison below.
    moved.MakeUnique().locator.libraryIndex = 1;
    // Index 1 is mainlib in the saved list, so the locator is turned into one for mainlib's
    // present place and the spectrum is read from there.
    RegisterSpectrum(engine, moved, nullptr, savedWith, HeldSource::SpecList);
    EXPECT_EQ(ReadSpectrum(engine, moved->locator), phenol);

    CSpectrum orphan = phenol;
    // The index of the present list does not lead to mainlib in the saved one, so the spectrum
    // cannot be read again and is held together with its molecule.
    RegisterSpectrum(engine, orphan, nullptr, savedWith, HeldSource::SpecList);
    EXPECT_TRUE(orphan->locator.IsHeld());
    EXPECT_EQ(ReadSpectrum(engine, orphan->locator).value()->molecule, phenol->molecule);
}

TEST_F(SpectrumAccessTest, FormatsHeaders) {
    const CSpectrum toluene = Read("mainlib", tolueneId);
    settings.peptide.commentFields = "Purity";
    settings.peptide.showFieldsOnPlot = true;
    // The parts come in a fixed order, whatever is asked for: mass, numbers, formula, library,
    // name, and then the chosen comment fields, each followed by a space.
    EXPECT_EQ(FormatSpectrumHeader(engine.Libraries(), engine.Settings(), toluene,
                                   {.nominalMass = true, .numbers = true, .formula = true}),
              Sprintf("MW: 92 CAS# 108-88-3 ZARN# %u C7H8 (mainlib) Toluene Purity:99 ", toluene->registryNumber));
    const CSpectrum pinene = Read("mainlib", pineneId);
    // By default the spelled-out Greek letter of the stored name is shown as a character.
    EXPECT_EQ(FormatSpectrumHeader(engine.Libraries(), engine.Settings(), pinene, {}), "(mainlib) α-Pinene");
    EXPECT_EQ(FormatSpectrumHeader(engine.Libraries(), engine.Settings(), pinene, {HeaderParts::Name::SpelledOut}),
              "(mainlib) .alpha.-Pinene");
    EXPECT_EQ(FormatSpectrumHeader(engine.Libraries(), engine.Settings(), CSpectrum(), {.formula = true}), "");
}

TEST_F(SpectrumAccessTest, CheckingKeepsAccuratePeaksOnlyWithAPrecursor) {
    CSpectrum spectrum = Read("zarn_msms", 1);
    ASSERT_TRUE(ConvertSpectrum(spectrum) && CheckSpectrum(spectrum, true, true));
    EXPECT_THAT(spectrum->annotatedPeaks, SizeIs(5));
    EXPECT_FALSE(spectrum->molecule->IsEmpty());
    // Checking the same spectrum again without what the flags kept clears the precursor and the
    // annotated peaks with it, while the 5 plain peaks stay.
    ASSERT_TRUE(CheckSpectrum(spectrum, false, false));
    EXPECT_EQ(spectrum.PrecursorMz(), 0);
    EXPECT_THAT(spectrum->annotatedPeaks, IsEmpty());
    EXPECT_THAT(spectrum->peaks, SizeIs(5));
}

// Starts each test with mainlib as the library of the type-ahead list, in capitals to show that
// case does not matter. A test that wants another library sets it before its first search.
class TypeAheadTest : public EngineTest {
protected:
    TypeAheadTest() { engine.TypeAhead().library = "MAINLIB"; }

    TypeAheadPage page;
};

TEST_F(TypeAheadTest, APageStartsOneNameBeforeThePrefix) {
    ASSERT_TRUE(SearchNamePrefix(engine.Libraries(), engine.TypeAhead(), "METHYLB", page));
    // Row 0 is the name before the first match, so the match itself is in row 1.
    EXPECT_EQ(page.rows.at(0).name, "Hexane");
    const TypeAheadRow& synonym = page.rows.at(1);
    EXPECT_EQ(synonym.name, "Methylbenzene");
    EXPECT_EQ(page.rows.back().position, page.lastPosition);
    // The row of a synonym carries the number of its spectrum, which has the main name.
    EXPECT_EQ(ReadTypeAheadSpectrum(engine, synonym.number).value()->name, "Toluene");
    EXPECT_EQ(ReadTypeAheadMolecule(engine, synonym.number).value().molecule, Read("mainlib", tolueneId)->molecule);
    // Names are compared in capitals and without punctuation, so the hyphen goes.
    EXPECT_EQ(LookupNamePrefix("p-Xylene", false, false), "PXYLENE");
}

TEST_F(TypeAheadTest, APageStartsAtAnyPosition) {
    std::string text;
    // The 300 names run from 100 to 399 and take positions 0 to 299. Position 280 is therefore
    // Compound 380, and 20 rows are left from there to the end.
    for (int i = 100; i < 400; ++i)
        text += fmt::format("Name: Compound {}\nNum Peaks: 1\n50 999\n\n", i);
    folder.Build("many", engine::LibraryKind::User, text);
    engine.UpdateLibraryList();
    engine.TypeAhead().library = "many";

    ASSERT_TRUE(GetNamesFrom(engine.Libraries(), engine.TypeAhead(), 280, page));
    EXPECT_EQ(page.rows.front().name, "Compound 380");
    EXPECT_THAT(page.rows, SizeIs(20));
    ASSERT_TRUE(GetNamesFrom(engine.Libraries(), engine.TypeAhead(), 0, page));
    EXPECT_EQ(page.rows.front().position, 0);
    EXPECT_THAT(page.rows, SizeIs(TypeAheadSettings::pageSize));
}

TEST_F(TypeAheadTest, TheHeadOfAGroupListsTheNamesOfItsPartsAndMembers) {
    for (const std::string name : {"head", "head#2", "member"})
        folder.Build(name, engine::LibraryKind::User, "Name: From " + name + "\nNum Peaks: 1\n50 999\n");
    // The list file in the head's folder names the libraries whose names are shown together, its
    // own second part among them.
    folder.Write("head/ALNUMLIB.LST", "head\nmember\nhead#2\n");
    engine.UpdateLibraryList();
    engine.TypeAhead().library = "head";

    ASSERT_TRUE(SearchNamePrefix(engine.Libraries(), engine.TypeAhead(), "", page));
    ASSERT_THAT(page.rows, SizeIs(3));
    // Each of the three libraries holds a single spectrum, so an ID within a library would be the
    // same for every row. The number of a row must also tell which library it belongs to.
    for (const TypeAheadRow& row : page.rows)
        EXPECT_EQ(ReadTypeAheadSpectrum(engine, row.number).value()->name, row.name);
}

TEST_F(TypeAheadTest, ATandemLibraryListsTheSpectraUnderEachName) {
    engine.TypeAhead().library = "zarn_msms";
    // Set before the search, since replicates can be listed only for a library with the extra
    // index.
    page.withReplicates = engine.Libraries()[SampleLibraries::tandemIndex].Has(LibraryFlag::ExtraIndex);
    // The search finds the rows of the page, and ReadNameList then adds the spectra under each
    // name.
    ASSERT_TRUE(SearchNamePrefix(engine.Libraries(), engine.TypeAhead(), "", page) &&
                ReadNameList(engine.Libraries(), engine.TypeAhead(), page));
    ASSERT_THAT(page.rows, SizeIs(3));
    ASSERT_THAT(page.rows[0].replicates, SizeIs(2));
    EXPECT_EQ(ReadTypeAheadSpectrum(engine, page.rows[0].replicates[1].number), Read("zarn_msms", 2));

    // A damaged spectrum stays in the list, under its name, and says what is wrong when it is chosen.
    const TypeAheadReplicate damaged = page.rows[0].replicates[1];
    folder.DamageRecord("zarn_msms", 2);
    ASSERT_TRUE(ReadNameList(engine.Libraries(), engine.TypeAhead(), page));
    ASSERT_THAT(page.rows[0].replicates, SizeIs(2));
    EXPECT_EQ(page.rows[0].replicates[1].number, damaged.number);
    EXPECT_EQ(page.rows[0].replicates[1].name, page.rows[0].name);
    EXPECT_FALSE(ReadTypeAheadSpectrum(engine, damaged.number));
    EXPECT_THAT(TakeMessages(), ElementsAre("Error: spectrum 2 of library zarn_msms is damaged"));
}

using SpectrumFactsTest = EngineTest;

TEST_F(SpectrumFactsTest, EstimatesAreShownWithTheName) {
    ShowMwEstimate(Read("mainlib", tolueneId));
    ShowClBrEstimate(Read("mainlib", chlorobenzeneId));
    EXPECT_THAT(TakeMessages(), ElementsAre("MW Estimates:->  92\n\nToluene",
                                            testing::AllOf(Mentions("Cl=1, Br=0"), Mentions("\nChlorobenzene"))));

    // Peaks below m/z 1 leave the engine no mass to offer.
    CSpectrum belowOne;
    belowOne.MakeUnique().name = "Odd";
    // The only peak is at m/z 0. The message still gives the name, so the user knows which
    // spectrum it is about.
    belowOne.MakeUnique().peaks = {{0, 999}};
    ShowMwEstimate(belowOne);
    EXPECT_THAT(TakeMessages(), ElementsAre("Error: cannot estimate the molecular weight of Odd."));
}

// The fragments of a chosen ion hold no molecular ion: the weight of a tandem spectrum's compound is its precursor's.
TEST_F(SpectrumFactsTest, ATandemSpectrumWeighsWhatItsPrecursorSays) {
    // Each type is undone to reach 183.012: 184.0192 less a proton of 1.0073; 92.5132 times 2 less
    // two protons; 367.0311 less a proton, then halved; 166.0086 less a proton plus the 18.0106 of
    // the lost water. The spelling CL is read as chlorine.
    const struct {
        double precursorMz;
        const char* type;
        // Polarity decides where the type does not help. Without a type, N means a lost proton, so
        // 182.0046 gives 183. The negative type marked P is passed over and 184.0192 is taken as
        // protonated; undoing the type instead would give 139.
        char polarity;
        int weight;
    } cases[] = {
        {182.0046, "[M-H]-", 'N', 183},     {184.0192, "[M+H]+", 'P', 183},  {206.0012, "[M+Na]+", 'P', 183},
        {166.0086, "[M+H-H2O]+", 'P', 183}, {92.5132, "[M+2H]2+", 'P', 183}, {367.0311, "[2M+H]+", 'P', 183},
        {217.9813, "[M+CL]-", 'N', 183},    {182.0046, "", 'N', 183},        {184.0192, "[M+FA-H]-", 'P', 183},
        {183.0119, "[M]+", 'P', 183},
    };
    for (const auto& [precursorMz, type, polarity, weight] : cases) {
        CSpectrum acephate;
        acephate.MakeUnique().name = "Acephate";
        acephate.MakeUnique().precursorMz = EncodePackedMz(precursorMz);
        acephate.MakeUnique().polarity = polarity;
        acephate.MakeUnique().taggedFields = {MakeTaggedField(TaggedField::PrecursorType, type)};
        // Fragments that the estimate for an EI spectrum reads as an ion of 174.
        acephate.MakeUnique().peaks = {{42, 180}, {47, 303}, {58, 90}, {63, 200}, {79, 999}, {95, 39}, {174, 5}};
        EXPECT_EQ(EstimateMolecularWeight(acephate), weight) << type;
        ShowMwEstimate(acephate);
        EXPECT_THAT(TakeMessages(), ElementsAre(Sprintf("MW Estimates:-> %3d\n\nAcephate", weight))) << type;
    }
    // Without a precursor there is no weight to derive, and the estimate falls back on the peaks.
    EXPECT_EQ(MolecularWeightFromPrecursor(Read("mainlib", tolueneId)), std::nullopt);
    EXPECT_EQ(EstimateMolecularWeight(Read("mainlib", tolueneId)), 92);
}

TEST_F(SpectrumFactsTest, ACommentLeadsToTheLiteratureOfItsLibrary) {
    // The text before the tab is the key that is looked for in a spectrum's comment. Toluene's
    // leads to the first line and not to the second, and benzene's to neither.
    folder.Write("mainlib/references.txt", "solvent\tA. Author\nfuel\tB. Author\n");
    EXPECT_THAT(ReadSpectrumLongText(Read("mainlib", tolueneId)), ElementsAre("solvent\tA. Author"));
    EXPECT_THAT(ReadSpectrumLongText(Read("mainlib", benzeneId)), IsEmpty());
}

}  // namespace
}  // namespace zarnms::test
