/*
 * Checks how search hits become shown rows: replicates, equivalent compounds and merged energies
 * fold under a head, filters hide or merge tandem hits, and spectra or whole libraries are
 * removed. A test passes a CSearchResult to SetResults, expands or regroups, and reads the rows
 * back through Column and Ids. Row numbers count shown rows only, so expanding, regrouping or
 * removing shifts them, and the order of calls within a test matters.
 */
#include "common/engine_client/library_maintenance.h"
#include "engine/constraints/tandem_types.h"
#include "hit_lists/hit_list_fixture.h"
#include "support/qt/started_engine.h"

namespace zarnms::test {
namespace {

using namespace record;
using enum HitColumn;
using testing::ElementsAre;
using testing::IsEmpty;
using HitGroups = HitListTest;

// Zero in either set of types restricts nothing, so the 30 only decides which spectrum heads a
// merged energy series.
constexpr CMsMsHitFilter everythingAt30{
    .instrumentTypes = 0, .precursorTypes = 0, .collisionEnergy = 30, .active = true};

TEST_F(HitGroups, ReplicatesAreTheLaterRowsOfTheirHit) {
    hits.SetResults(SpectrumResult({At("mainlib", benzene), At("mainlib", toluene), At("mainlib", pinene)}));
    CHitGroupList& groups = hits.Groups();
    EXPECT_EQ(groups.GetRowKind(1), HitRowKind::CollapsedHead);
    EXPECT_EQ(groups.SetExpanded(0, true), 0);
    EXPECT_EQ(groups.SetExpanded(1, true), 2);

    // Toluene takes rows 1 to 3 with its two replicates, which pushes pinene from row 2 to row 4.
    EXPECT_EQ(Column(Number), "1|2|...|...|3");
    EXPECT_EQ(Column(Library, {.shortLibraryNames = true}), "M|M|R|R|M");
    EXPECT_EQ(Column(Name), "benzene|Toluene|Toluene|Toluene|α-Pinene");
    EXPECT_EQ(Column(Match), "900|800|||700");
    EXPECT_EQ(Column(Synonyms), "1|2|||0");
    EXPECT_EQ(groups.GroupIndexOfRow(3), 1);
    EXPECT_EQ(hits.GetHitSpectrum(3).value()->locator, At("replib", tolueneSecondReplicate));
    EXPECT_FALSE(groups.GetRowStructure(3).molecule->IsEmpty());
    EXPECT_FALSE(hits.GetHitSpectrum(5));

    EXPECT_EQ(groups.SetExpanded(2, false), 0);
    EXPECT_EQ(groups.SetExpanded(1, false), 2);
    EXPECT_EQ(hits.RowCount(), 3);
    EXPECT_THAT(groups.GetHitLibraries().names, ElementsAre("mainlib", "replib"));
    EXPECT_EQ(groups.GetHitLibraries().spectrumCount, 7);
}

TEST_F(HitGroups, EquivalentCompoundsAreFurtherMembers) {
    engine.Settings().structureKey = {.on = true, .isotope = true};
    hits.SetResults(SpectrumResult({At("mainlib", benzene)}));
    hits.ExpandAll();
    EXPECT_EQ(Column(Number), "1|*");
    EXPECT_EQ(Column(Library), "mainlib|MAINLIB");
    EXPECT_EQ(Column(Name), "benzene|Benzene-D6");
    EXPECT_EQ(Column(MolecularWeight), "78|84");

    // The answer holds the first row removed, the number of rows, and whether the rest was
    // regrouped.
    EXPECT_EQ(hits.Groups().RemoveSpectrum(At("mainlib", deuterobenzene)), (RemovedHitRows{1, 1, false}));
    EXPECT_EQ(hits.Groups().GetRowKind(0), HitRowKind::Single);
}

// A damaged hit, or a damaged equivalent compound of a hit, would otherwise leave its list without a word, and the list
// would look whole. A hit that is merely gone is no damage.
TEST_F(HitGroups, HitsAndEquivalentsWhoseRecordsAreDamagedAreCounted) {
    engine.Settings().structureKey = {.on = true, .isotope = true};
    DamageRecord(folder / "mainlib", deuterobenzene);
    DamageRecord(folder / "mainlib", pinene);
    SpectrumLocator gone = At("mainlib", toluene);
    gone.recordNumber = 99;
    const UnreadRecords unread =
        hits.SetResults(SpectrumResult({At("mainlib", benzene), gone, At("mainlib", pinene), At("mainlib", xylene)}));
    hits.ExpandAll();
    EXPECT_EQ(Column(Name), "benzene|p-Xylene");
    EXPECT_EQ(unread.count, 2);
    // The equivalent is read along with benzene, the first hit, so spectrum 5 is reported ahead of
    // pinene, the third.
    EXPECT_THAT(unread.reasons,
                ElementsAre("spectrum 5 of library mainlib is damaged", "spectrum 3 of library mainlib is damaged"));
}

TEST_F(HitGroups, HitsThatCannotBeTrustedAreDropped) {
    SpectrumLocator absent = At("mainlib", benzene);
    absent.recordNumber = 99;
    CSearchResult result = SpectrumResult({absent, At("mainlib", xylene)});
    hits.SetResults(result);
    // Xylene keeps its own 800 although the hit before it, scored 900, is dropped.
    EXPECT_EQ(Column(Match), "800");

    // One score for two hits empties the whole list, not just the hit left without a score.
    result.scores.pop_back();
    hits.SetResults(result);
    EXPECT_THAT(Ids(), IsEmpty());
}

TEST_F(HitGroups, BestMatchingOnlyKeepsOneHitOfEachCompound) {
    CSearchResult result = SpectrumResult(
        {At("tandem", 1), At("tandem", 2), At("tandem", 3), At("tandem", 4), At("tandem", 5), At("tandem", 6)});
    // Set 1 keeps spectrum 2, 700 against 500. Set 2 ties at 600, and the earlier spectrum 3
    // stays. Spectra 5 and 6 are given no set, and both stay.
    for (const auto& [hit, set, match] : {std::array{0, 1, 500}, {1, 1, 700}, {2, 2, 600}, {3, 2, 600}}) {
        result.scores[hit] = {.match = match, .compoundSet = set};
    }
    hits.SetResults(result);

    EXPECT_EQ(hits.RegroupKeepSelection({}, true, 2), 1);
    EXPECT_THAT(Ids(), ElementsAre(2, 3, 5, 6));
    // This brings the hidden hits back, so row 0 is spectrum 1 again. The next regrouping drops it
    // and answers -1, as the selected row is gone.
    hits.Groups().RebuildShown(false);
    EXPECT_EQ(hits.RegroupKeepSelection({}, true, 0), -1);
}

TEST_F(HitGroups, FilterMergesAnEnergySeriesUnderThePreferredEnergy) {
    hits.SetResults(TandemResult());
    hits.RegroupKeepSelection(everythingAt30, false);
    // Of the HCD energies 35 is nearest to 30, 5 away against 10 for the 20. Its NCE counts, not
    // its 13 eV, which would be 17 away and lose. The ion trap pair and the other precursor types
    // stay apart.
    EXPECT_THAT(Ids(), ElementsAre(hcd35, trap35, trap20, sodiated, negative));

    hits.ExpandAll();
    EXPECT_EQ(Column(Number), "1|**|**|2|3|4|5");
    EXPECT_EQ(Column(Energy), "NCE=35% 13eV|20|60|35|20|20|20");
    EXPECT_EQ(Column(Library), "tandem|TANDEM|TANDEM|tandem|tandem|tandem|tandem");

    CMsMsHitFilter higher = everythingAt30;
    higher.collisionEnergy = 70;
    // The 60 is nearest to 70 and takes over as head, with the series still expanded. Row 1 was
    // hcd20, which is now in row 2.
    EXPECT_EQ(hits.RegroupKeepSelection(higher, false, 1), 2);
    EXPECT_THAT(Ids(), ElementsAre(hcd60, hcd35, hcd20, trap35, trap20, sodiated, negative));

    hits.RegroupKeepSelection({}, false);
    EXPECT_EQ(Column(Number), "1|2|3|4|5|6|7");
}

TEST_F(HitGroups, FilterHidesTandemHitsOnlyAndMergesNoScoredOnes) {
    std::vector<SpectrumLocator> locators = TandemResult().hits;
    locators.push_back(At("mainlib", toluene));
    CSearchResult result = SpectrumResult(locators);
    for (HitScoreRecord& scores : result.scores) {
        scores.compoundSet = 1;
    }
    hits.SetResults(result);

    using namespace engine::precursor_filter;
    // Ids gives bare record numbers, so the toluene that ends each list is spectrum 1 of mainlib,
    // not of tandem.
    const std::pair<CMsMsHitFilter, std::vector<int>> cases[] = {
        {{0, 0}, {1, 2, 3, 4, 5, 6, 7, toluene}},
        {{engine::InstrumentBit(engine::InstrumentType::IonTrap), 0}, {trap35, trap20, toluene}},
        {{0, adducts | everyStage}, {sodiated, toluene}},
        {{0, 0, 20, FilterPolarity::Negative}, {negative, toluene}},
    };
    for (auto [filter, ids] : cases) {
        filter.active = true;
        hits.RegroupKeepSelection(filter, false);
        EXPECT_EQ(Ids(), ids);
    }
}

TEST_F(HitGroups, StructureSearchCountsEveryPrecursorTypeAsOneCompound) {
    CSearchResult result = SpectrumResult({At("tandem", hcd35), At("tandem", sodiated), At("mainlib", xylene)});
    result.kind = SearchKind::Structure;
    hits.SetResults(result);
    hits.RegroupKeepSelection({}, true);
    // The mass difference is query minus hit: 92 - 194 = -102 and 92 - 106 = -14.
    EXPECT_THAT(Ids(), ElementsAre(hcd35, xylene));
    EXPECT_EQ(Column(DeltaMass), "-102|-14");
}

TEST_F(HitGroups, RemovedSpectrumLeavesEveryGroup) {
    const SpectrumLocator replicate = At("replib", tolueneReplicate);
    hits.SetResults(SpectrumResult({At("mainlib", toluene), At("mainlib", benzene), replicate}));
    CHitGroupList& groups = hits.Groups();
    // No value means that the spectrum is in no group. The second replicate is in one, but folded
    // away, so it goes without taking a shown row.
    EXPECT_EQ(groups.RemoveSpectrum(At("mainlib", xylene)), std::nullopt);
    EXPECT_EQ(groups.RemoveSpectrum(At("replib", tolueneSecondReplicate)), RemovedHitRows());

    hits.ExpandAll();
    EXPECT_EQ(Column(Number), "1|...|2|3|...");
    // Row 1 goes, where the spectrum was a member, and rows 3 and 4, where it was a hit with a
    // member of its own.
    EXPECT_EQ(groups.RemoveSpectrum(replicate), (RemovedHitRows{1, 3, true}));
    EXPECT_EQ(groups.GetRowKind(0), HitRowKind::Single);
    EXPECT_EQ(groups.RemoveSpectrum(At("mainlib", benzene)), (RemovedHitRows{1, 1, false}));
    EXPECT_EQ(Column(Name), "Toluene");
}

TEST_F(HitGroups, EnergySeriesOutlivesItsHead) {
    hits.SetResults(TandemResult());
    hits.RegroupKeepSelection(everythingAt30, false);
    hits.ExpandAll();

    // Without the 35, the 20 is nearest to 30 and becomes the head.
    EXPECT_TRUE(hits.Groups().RemoveSpectrum(At("tandem", hcd35))->regrouped);
    EXPECT_EQ(Column(Number), "1|**|2|3|4|5");
    EXPECT_EQ(hits.Groups().RemoveSpectrum(At("tandem", hcd60)), (RemovedHitRows{1, 1, false}));
    hits.RegroupKeepSelection({}, false);
    EXPECT_THAT(Ids(), ElementsAre(hcd20, trap35, trap20, sodiated, negative));
}

TEST_F(HitGroups, FollowTheRemovalOfALibrary) {
    CHitsCB unaffected(engine);
    unaffected.SetResults(TandemResult());
    hits.SetResults(SpectrumResult({At("tandem", hcd20), At("own", 1), At("mainlib", benzene)}));

    // The number must be looked up before the library goes. Since own comes before tandem, its
    // deletion also changes tandem's number.
    const int removed = engine.Libraries().FindByName("own");
    ASSERT_LT(removed, engine.Libraries().FindByName("tandem"));
    ASSERT_TRUE(DeleteLibrary(engine, "own"));
    EXPECT_EQ(hits.RemoveLibrary(removed), 1);
    EXPECT_TRUE(hits.Search().query->IsEmpty());
    EXPECT_EQ(Column(Library), "tandem|mainlib");

    // This list loses nothing, but needs the call to find its caffeine under tandem's new number.
    EXPECT_EQ(unaffected.RemoveLibrary(removed), 0);
    EXPECT_EQ(unaffected.GetHitSpectrum(0).value()->name, "Caffeine");
}

}  // namespace
}  // namespace zarnms::test
