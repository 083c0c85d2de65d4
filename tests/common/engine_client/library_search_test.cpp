/*
 * Searches the test libraries for two unknown spectra and checks the hits, scores, progress and
 * messages that come back. The fixture's options are a reference into the settings that the engine
 * searches with, so a test changes them first, then searches, and the change holds for its later
 * searches too. Spectrum searches also depend on the search order, which must name libraries that
 * suit the search type. A failed search returns no result and leaves a message, whereas one
 * without hits is still a result. The tests at the end edit the engine's structure weights and
 * format hybrid annotations, the latter without an engine.
 */
#include "common/engine_client/library_search.h"

#include <functional>

#include "base/fixed_text.h"
#include "common/engine_client/estimates.h"
#include "common/engine_client/hybrid_annotations.h"
#include "common/engine_client/structure_queries.h"
#include "engine_test.h"

namespace zarnms::test {
namespace {

using enum SearchType;

class LibrarySearchTest : public EngineTest {
protected:
    // The tests start with the precursor taken from the spectrum and with peptide scoring off;
    // those that need otherwise switch it themselves.
    LibrarySearchTest() {
        options.precursorInSpectrum = true;
        options.peptideSearch = false;
    }

    // Sets the type and the search order together, since accurate types are searched in the tandem
    // library and the others in the two EI libraries. Changing the type alone would leave the
    // order of the previous choice.
    void Choose(SearchType type) {
        options.type = type;
        engine.Libraries().SetSearchOrder(
            IsAccurate(type) ? QStringList{"zarn_msms"} : QStringList{"mainlib", "replib"}, SearchKind::Spectrum);
    }

    // For searches that must succeed: value() throws when the search failed, while an empty list
    // means that nothing was found.
    QStringList Search(const CSpectrum& query) { return NamesOf(SearchLibrary(engine, query).value().hits); }

    CSearchOptions& options = settings.search;
    const CSpectrum toluene = Import(unknownToluene);
    const CSpectrum caffeine = Import(unknownTandemCaffeine);
};

TEST_F(LibrarySearchTest, EveryTypeFindsTheCompoundAndTheComparisonAgrees) {
    for (const auto type :
         {Quick, Normal, Simple, Hybrid, NeutralLoss, TandemInEi, Tandem, HighResolution, TandemHybrid}) {
        for (const PresearchMode presearch : {PresearchMode::Default, PresearchMode::Fast, PresearchMode::Off}) {
            SCOPED_TRACE(SearchTypeName(type).toStdString() + ", presearch " + std::to_string(int(presearch)));
            Choose(type);
            options.presearch = presearch;
            // The query has to suit the type just as the libraries do: the tandem caffeine for
            // accurate types, toluene for the others.
            const CSpectrum& query = IsAccurate(type) ? caffeine : toluene;
            const CSearchResult result = SearchLibrary(engine, query).value();
            ASSERT_EQ(result.scores.size(), result.hits.size());
            // value(0) gives an empty name for an empty list, so a search without hits shows up
            // here as a plain mismatch.
            EXPECT_EQ(NamesOf(result.hits).value(0), IsAccurate(type) ? "Caffeine" : "Toluene");
            EXPECT_GT(result.scores.at(0).match, 900);
            // Sorted from the highest match down, with equal neighbours allowed: 950, 900, 900
            // passes, 900, 950 does not.
            EXPECT_TRUE(std::ranges::is_sorted(result.scores, std::greater(), &HitScoreRecord::match));

            // A direct comparison must give the scores that the search gave, under the same
            // settings. The last hit is taken because it has the lowest match, where a difference
            // between the two ways of scoring is less likely to be hidden by a near perfect fit.
            const auto compared =
                CompareSpectra(engine.Settings(), query, ReadSpectrum(engine, result.hits.back()).value());
            EXPECT_EQ(compared.match, result.scores.back().match);
            EXPECT_EQ(compared.secondFactor, result.scores.back().reverseMatch);
        }
    }
}

TEST_F(LibrarySearchTest, TheResultCarriesScoresAndTheOptionsUsed) {
    const CSearchResult result = SearchLibrary(engine, toluene).value();
    EXPECT_EQ(result.kind, SearchKind::Spectrum);
    EXPECT_EQ(result.title, "Unknown solvent");
    EXPECT_EQ(result.options, options);
    EXPECT_FALSE(result.constraints);
    EXPECT_GT(result.scores[0].probability, 5000);
    // The first two hits belong to one compound and share a nonzero set number; the third is
    // another compound and has another number.
    EXPECT_NE(result.scores[0].compoundSet, 0);
    EXPECT_EQ(result.scores[0].compoundSet, result.scores[1].compoundSet);
    EXPECT_NE(result.scores[0].compoundSet, result.scores[2].compoundSet);

    // Under reverse ranking the probability comes back negative, where the same search gave more
    // than 5000 before.
    options.scoring = Ranking::Reverse;
    EXPECT_LT(SearchLibrary(engine, toluene).value().scores[0].probability, 0);
}

TEST_F(LibrarySearchTest, PresearchesAndConstraintsNarrowTheHits) {
    options.presearch = PresearchMode::ByMass;
    // Both hits are C8H10, 8 * 12 + 10 = 106. Toluene itself, at 92, is not among them although it
    // is the query: the mass given here selects the candidates, not the query's own.
    options.presearchMass = 106;
    EXPECT_THAT(Search(toluene), UnorderedElementsAre("Ethylbenzene", "p-Xylene"));

    options.presearch = PresearchMode::ByInchiKey;
    // This is the key of caffeine, so the only hit is a compound unlike the query: the key alone
    // decides what is compared.
    options.structureKey = "RYYVLZVUVIJVGH-UHFFFAOYSA-N";
    EXPECT_THAT(Search(toluene), ElementsAre("Caffeine"));

    // The constraint acts on top of the presearch. By mass, still 106, the candidates are
    // ethylbenzene and p-xylene, and "xyl" leaves p-xylene; with the presearch off the same
    // constraint has to do all the narrowing.
    settings.constraints.useInLibrarySearch = settings.constraints.nameActive = true;
    settings.constraints.nameFragment = "xyl";
    for (const PresearchMode presearch : {PresearchMode::Default, PresearchMode::Off, PresearchMode::ByMass}) {
        options.presearch = presearch;
        EXPECT_THAT(Search(toluene), ElementsAre("p-Xylene"));
    }
    EXPECT_EQ(SearchLibrary(engine, toluene).value().constraints, settings.constraints);

    // The hit list keeps what acted: in EI mode the constraints of tandem spectra do not reach the engine.
    engine.SetMode(ProgramMode::Ei);
    // The result's copy has the charge constraint switched off but keeps its text "2", while the
    // name constraint, which does act in EI mode, stays active.
    settings.constraints.charge = {true, RangeMode::Exact, {}, {}, "2"};
    const CSearchConstraints kept = SearchLibrary(engine, toluene).value().constraints.value();
    EXPECT_FALSE(kept.charge.active);
    EXPECT_EQ(kept.charge.exact, "2");
    EXPECT_TRUE(kept.nameActive);
}

TEST_F(LibrarySearchTest, TandemTolerancesAndAGivenPrecursorAct) {
    Choose(Tandem);
    options.precursorToleranceUnits = ToleranceUnits::Ppm;
    // At m/z 195, 2 ppm is about 0.0004 and 0.5 ppm about 0.0001. The query's own precursor is
    // near enough to both caffeine spectra for the first but not for the second.
    options.precursorTolerance = 2;
    EXPECT_THAT(Search(caffeine), ElementsAre("Caffeine", "Caffeine"));
    EXPECT_EQ(SearchLibrary(engine, caffeine).value().comparedCount, 2);
    options.precursorTolerance = 0.5;
    const CSearchResult outside = SearchLibrary(engine, caffeine).value();
    EXPECT_THAT(outside.hits, IsEmpty());
    // The count tells a search that had no candidates from one that compared some and found them
    // unlike; the empty hit list alone would not.
    EXPECT_EQ(outside.comparedCount, 0) << "no spectrum lies within the tolerance";
    // Now the precursor comes from the options and the one in the spectrum is ignored. The
    // tolerance is still 0.5 ppm, so 195.0877 must lie within about 0.0001 of the library's
    // values.
    options.precursorInSpectrum = false;
    options.precursorMz = 195.0877;
    EXPECT_THAT(Search(caffeine), SizeIs(2));
}

TEST_F(LibrarySearchTest, ASpectrumThatSharesOnlyThePrecursorIsListedAtOnePoint) {
    Choose(SearchType::Tandem);
    const CSpectrum unlike = Import(unknownTandemWithoutKnownFragment);
    // The spectra of the precursor share nothing else, and the unknown's one fragment is lighter than theirs; the fast
    // presearch takes only those of them that have the unknown's base peak, which none has.
    for (const auto& [presearch, listed] :
         {std::pair(PresearchMode::Default, true), {PresearchMode::Fast, false}, {PresearchMode::Off, true}}) {
        options.presearch = presearch;
        const CSearchResult result = SearchLibrary(engine, unlike).value();
        EXPECT_EQ(result.hits.size(), listed ? 2U : 0U) << int(presearch);
        if (listed) {
            EXPECT_EQ(result.scores.at(0).match, 1) << int(presearch);
        }
    }
    // The key selects the candidates without regard to peaks, so the missing base peak that
    // empties the fast presearch does no harm here, and the spectra are again listed at one point.
    options.presearch = PresearchMode::ByInchiKey;
    options.structureKey = "RYYVLZVUVIJVGH-UHFFFAOYSA-N";
    const CSearchResult byKey = SearchLibrary(engine, unlike).value();
    EXPECT_THAT(NamesOf(byKey.hits), ElementsAre("Caffeine", "Caffeine"));
    EXPECT_EQ(byKey.scores.at(0).match, 1);
}

TEST_F(LibrarySearchTest, AHybridSearchExplainsTheMassDifference) {
    for (const auto& [type, query, analogue] :
         {std::tuple(Hybrid, toluene, "Benzene"), {TandemHybrid, caffeine, "Theophylline"}}) {
        Choose(type);
        const CSearchResult result = SearchLibrary(engine, query).value();
        // The analogue need not be the best hit, so it is looked up by name; hits and scores run
        // in parallel, and one index serves both.
        const auto hit = NamesOf(result.hits).indexOf(analogue);
        const auto& texts = result.scores.at(hit).texts;
        // The predicted formula is that of the query, reached from the analogue: benzene C6H6 plus
        // CH2 is C7H8, and theophylline C7H8N4O2 plus CH2 is C8H10N4O2.
        EXPECT_EQ(texts[HitScoreRecord::PredictedFormula], type == Hybrid ? "C7H8" : "C8H10N4O2");
        EXPECT_THAT(texts[HitScoreRecord::FormulaDifference], Mentions("CH2"));
        EXPECT_THAT(CompareSpectra(engine.Settings(), query, ReadSpectrum(engine, result.hits[hit]).value()).rows,
                    Not(IsEmpty()));
    }
}

TEST_F(LibrarySearchTest, AGlycopeptideSearchGivesEachHitAllThreeScores) {
    const auto entry = [](const char* name, const char* peaks) {
        return fmt::format("Name: {}\nPrecursorMZ: 900.4\nIon_mode: P\nNum Peaks: 4\n{}\n", name, peaks);
    };
    // The first has none of the query's sequence ions, so that it is no hit by that score.
    const char* otherPeptide = "204.087 999 \"Y1\"\n366.14 500 \"Y2\"\n410.2 300 \"y3\"\n523.3 200 \"y4\"\n";
    // Shares both sequence ions with the query, 430.2 and 543.3, at the same intensities, but only
    // 204.087 of the two glycan peaks, and that one weaker. Its sequence score must therefore
    // exceed its glycan score.
    const char* samePeptide = "204.087 400 \"Y1\"\n292.1 999 \"Y2\"\n430.2 300 \"y3\"\n543.3 200 \"y4\"\n";
    folder.Build("glyco", engine::LibraryKind::Tandem, entry("Other", otherPeptide) + entry("Same", samePeptide));
    engine.UpdateLibraryList();
    const CSpectrum query = Import(entry("Query", "204.087 999\n366.14 500\n430.2 300\n543.3 200\n"));
    engine.Libraries().SetSearchOrder({"glyco"}, SearchKind::Spectrum);
    // Set directly and not through Choose, which would replace the search order just given by the
    // tandem library.
    options.type = Tandem;
    options.peptideSearch = options.glycopeptideSearch = true;

    // Runs the search with one of the three scores as the main one and returns the hit's match
    // followed by the two others. The hit is found by name because the number of hits depends on
    // the main score.
    const auto scoresOfSame = [&](GlycanScore mainScore) {
        options.glycoMainScore = mainScore;
        const CSearchResult result = SearchLibrary(engine, query).value();
        const HitScoreRecord& scores = result.scores.at(NamesOf(result.hits).indexOf("Same"));
        EXPECT_NE(scores.peakStatisticsA, decltype(scores.peakStatisticsA){});
        return std::array{scores.match, scores.score4, scores.score5};
    };
    const auto [sequence, glycan, both] = scoresOfSame(GlycanScore::Sequence);
    EXPECT_GT(sequence, glycan);
    // The chosen score moves into match and the other two keep the order sequence, glycan, both.
    // With glycan chosen, the sequence score thus takes the first of the remaining places.
    EXPECT_THAT(scoresOfSame(GlycanScore::Glycan), ElementsAre(glycan, sequence, both));
    EXPECT_THAT(scoresOfSame(GlycanScore::SequenceAndGlycan), ElementsAre(both, sequence, glycan));
}

TEST_F(LibrarySearchTest, FailureIsToldAndCancellingIsNot) {
    ProgressRecorder recorder;
    const auto window = OpenProgress("Search");
    // The search may use only the part of the bar from 20 to 40, so that a caller can give the
    // rest to other steps.
    ASSERT_TRUE(SearchLibrary(engine, toluene, {window.get(), 20, 40}));
    EXPECT_THAT(recorder.positions, testing::Each(testing::AllOf(testing::Ge(20), testing::Le(40))));
    // With no checks left before the cancel, the first one stops the search. It returns no result,
    // as a failure does, but the user asked for it and gets no message.
    recorder.checksBeforeCancel = 0;
    EXPECT_FALSE(SearchLibrary(engine, toluene, {window.get()}));
    EXPECT_THAT(TakeMessages(), IsEmpty());

    engine.Libraries().SetSearchOrder({}, SearchKind::Spectrum);
    EXPECT_FALSE(SearchLibrary(engine, toluene));
    EXPECT_THAT(TakeMessages(), ElementsAre(Mentions("no libraries")));
}

// The code alone leaves a chemist to guess whether the constraints, a library or the spectrum were at fault.
TEST_F(LibrarySearchTest, ARefusedSearchIsToldWhy) {
    settings.constraints.useInLibrarySearch = true;
    CSearchConstraints& constraints = settings.constraints;
    // The setup runs inside the loop, not when the table is built, because all cases write to the
    // same live settings. The expected text is compared whole, including the line that names the
    // constraint and its value.
    const struct {
        const char* cause;
        std::function<void()> make;
        const CSpectrum& query;
        QString told;
    } cases[] = {
        {"a tag text with an unclosed quote", [&] { constraints.tagsActive = true, constraints.tags = "Source=\"x"; },
         toluene, "Error: search failed with error code: -1. \nTags in Comment: \"Source=\"x\" has no complete value"},
        {"a peptide sequence of a digit",
         [&] {
             Choose(Tandem);
             constraints.peptideSequenceActive = true, constraints.peptideSequence = "1";
         },
         caffeine, "Error: search failed with error code: -1. \nPeptide Sequence: \"1\" is not a peptide motif"},
        {"an exact mass that is no number",
         [&] { constraints.exactMassActive = true, constraints.exactMass.value = "92.0.6"; }, toluene,
         "Error: Exact Mass constraint error -4.\n\"92.0.6\" is not a number"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.cause);
        const CSearchOptions saved = options;
        const CSearchConstraints savedConstraints = constraints;
        each.make();
        EXPECT_FALSE(SearchLibrary(engine, each.query));
        EXPECT_THAT(TakeMessages(), ElementsAre(each.told));
        // Without this the constraint of one case would still be active in the next, and its
        // message could come from the wrong cause.
        options = saved;
        constraints = savedConstraints;
    }
}

TEST_F(LibrarySearchTest, EstimatesFromASpectrumAndItsHits) {
    const CSpectrum chlorobenzene = Read("mainlib", chlorobenzeneId);
    // C6H5Cl with the lighter chlorine: 72 + 5 + 35 = 112, the same as from the formula below. A
    // text that is no formula gives 0.
    EXPECT_EQ(EstimateNominalMass(chlorobenzene), 112);
    EXPECT_THAT(EstimateChlorineBromine(chlorobenzene).value(), Mentions("Cl=1, Br=0 Probability="));
    EXPECT_FALSE(EstimateChlorineBromine(CSpectrum()));
    EXPECT_EQ(FormulaNominalMass("C6H5Cl"), 112);
    EXPECT_EQ(FormulaNominalMass("no formula"), 0);
    EXPECT_NEAR(EstimateRetentionIndex(chlorobenzene).value().index, 850, 100);
    EXPECT_EQ(ScoreWithRiSettings(engine.Settings(), Read("mainlib", benzeneId)), 654);

    const CSearchResult result = SearchLibrary(engine, toluene).value();
    // The arrays run in parallel, one entry per hit in the order of the result. The structure
    // number is not taken from the scores, so each hit is read again for it.
    HitArrays hits{.locators = result.hits};
    for (std::size_t i = 0; i < result.hits.size(); ++i) {
        hits.matches.push_back(result.scores[i].match);
        hits.structureNumbers.push_back(ReadSpectrum(engine, result.hits[i]).value()->StructureNumber());
    }
    EXPECT_EQ(AnalyzeHitList(toluene, hits).at(0).weight, 92);
    const auto substructures = EstimateSubstructures(toluene, hits);
    ASSERT_THAT(substructures, SizeIs(AnalysisBlock::substructureCount));
    // The lowest and highest probabilities must differ, which a list filled with one constant
    // value would fail.
    EXPECT_NE(std::ranges::min(substructures, {}, &SubstructureProbability::value).value,
              std::ranges::max(substructures, {}, &SubstructureProbability::value).value);
}

TEST_F(LibrarySearchTest, AStructureSearchPutsHomologuesFirst) {
    const CSpectrum hexane = Read("mainlib", hexaneId);
    options.showHomologues = false;
    CSearchResult result = StructureSimilaritySearch(engine, hexane).value();
    EXPECT_EQ(result.title, "Structure: Hexane");
    EXPECT_THAT(NamesOf(result.hits).mid(0, 2), ElementsAre("Hexane", "Heptane"));
    EXPECT_EQ(result.scores[0].match, 999);

    options.showHomologues = true;
    result = StructureSimilaritySearch(engine, hexane).value();
    // Heptane must be listed once, not both as a homologue and as a similar structure.
    EXPECT_EQ(NamesOf(result.hits).count("Heptane"), 1);
    EXPECT_EQ(result.scores.at(1).match, 1000);

    settings.constraints.useInLibrarySearch = settings.constraints.nameActive = true;
    settings.constraints.nameFragment = "hept";
    result = StructureSimilaritySearch(engine, hexane).value();
    EXPECT_THAT(NamesOf(result.hits), ElementsAre("Heptane"));
    // A constraint that drops hits must drop their scores too, or the two lists would no longer
    // match by index.
    EXPECT_THAT(result.scores, SizeIs(1));
    EXPECT_THAT(StructureSimilaritySearch(engine, toluene).value().hits, IsEmpty());
}

TEST_F(LibrarySearchTest, AStructureSearchShowsItsLookUpsInTheLastFifthOfItsProgress) {
    ProgressRecorder recorder;
    const auto window = OpenProgress("Search");
    // The caller gives this search the range from 0 to 50, so four fifths of it end at 40, not at
    // 80.
    ASSERT_TRUE(StructureSimilaritySearch(engine, Read("mainlib", hexaneId), Weights::Default, {window.get(), 0, 50}));
    ASSERT_THAT(recorder.positions, Not(IsEmpty()));
    EXPECT_THAT(recorder.positions, testing::Each(testing::AllOf(testing::Ge(0), testing::Le(50))));
    // The candidates are found up to 40; their look-ups begin there.
    EXPECT_EQ(recorder.positions.back(), 40);
}

TEST_F(LibrarySearchTest, EditedWeightsAreKeptOnlyWhenConfirmed) {
    const CSpectrum phenol = Read("mainlib", phenolId);
    EXPECT_EQ(CalculateStructureVector(phenol->molecule), GetStructureGroupCounts(engine.Libraries(), 0, phenolId));
    // The refused edit comes first, while the weight still has its default; after the confirmed
    // one it would no longer compare equal to it.
    for (const bool confirmed : {false, true}) {
        int group = 0;
        EXPECT_EQ(confirmed,
                  EditGroupWeights(engine.StructureGroupWeights(), phenol->molecule, [&](GroupWeightsEdit& edit) {
                      group = edit.groups.at(0).group;
                      // The callback edits a copy in whole ten-thousandths, so 1234 becomes 0.1234
                      // once confirmed, and returning false leaves the engine's weights alone.
                      edit.current.at(group) = 1234;
                      return confirmed;
                  }));
        EXPECT_EQ(engine.StructureGroupWeights().current[group],
                  confirmed ? 0.1234F : engine.StructureGroupWeights().defaults[group]);
    }
    // A molecule without groups is refused before the callback is needed, so an empty one will do.
    EXPECT_FALSE(EditGroupWeights(engine.StructureGroupWeights(), CMolecule(), {}));
    EXPECT_THAT(TakeMessages(), ElementsAre("No groups found."));
}

TEST_F(LibrarySearchTest, AWeightLeftAsItWasKeepsTheValueThatTheDialogRounds) {
    GroupWeights& weights = engine.StructureGroupWeights();
    // Half of one ten-thousandth, which the edit shows as 0. Writing all values back would turn
    // the weight into 0, so only those that were changed may be stored: 2500 becomes 3000 and is
    // kept as 0.3.
    weights.current.at(0) = 0.00005F;
    weights.current.at(1) = 0.25F;
    ASSERT_TRUE(EditGroupWeights(weights, Read("mainlib", phenolId)->molecule, [](GroupWeightsEdit& edit) {
        EXPECT_EQ(edit.current.at(0), 0);
        edit.current.at(1) = 3000;
        return true;
    }));
    EXPECT_EQ(weights.current.at(0), 0.00005F);
    EXPECT_EQ(weights.current.at(1), 0.3F);
}

// Builds a record whose remaining fields are zero, so that it carries no mark until a test sets
// one. The unsaturation is passed doubled, which keeps halves whole: 3 stands for 1.5.
HybridAnnotation Annotation(const char* formula, const char* difference, int doubledUnsaturation, int ri,
                            int frequency) {
    HybridAnnotation record{};
    SetFieldText(record.predictedFormula, formula);
    SetFieldText(record.formulaDifference, difference);
    record.doubledUnsaturation = static_cast<std::int16_t>(doubledUnsaturation);
    record.riDifference = static_cast<std::int16_t>(ri);
    record.frequency = frequency;
    return record;
}

TEST(HybridAnnotations, ListEachRecordsValues) {
    HybridAnnotation records[] = {Annotation("C8H10", "CH2", 0, 100, 50), Annotation("C7H8N", "N", 3, 250, -10), {}};
    records[0].mark = -1;
    // The expected texts follow from these numbers: 100 - 90 = 10 and 250 - 90 = 160; 50 of 200 is
    // 25 percent and 10 of 200 is 5.0, the sign being dropped; 763 + 100 = 863 and 763 + 250 =
    // 1013. The mark of -1 puts the asterisk before CH2, and the blank third record adds no entry.
    HybridHit hit{records, true, {0, 200, 200}, 14.0157, 763, 870, 90};
    EXPECT_THAT(FormatHybridAnnotations(hit),
                ElementsAre("C8H10;C7H8N", "*CH2;N", "0;1.5", "10;160", "25;5.0", "863;1013"));

    records[0].riDifference = HybridAnnotation::noRiDifference;
    // With no references the shares are given as 0.0 instead of being divided by zero. Without the
    // hit's own difference that column is a dash, and the last one falls back to 870 with an
    // asterisk.
    hit.references = {};
    hit.riDifference.reset();
    EXPECT_THAT(FormatHybridAnnotations(hit), ElementsAre("C8H10;C7H8N", "*CH2;N", "0;1.5", "-", "0.0;0.0", "870*"));

    // Only the blank record is left, which gives dashes and an empty last text.
    hit = {.records = std::span(records).last(1)};
    EXPECT_THAT(FormatHybridAnnotations(hit), ElementsAre("-", "-", "-", "-", "-", ""));
}

}  // namespace
}  // namespace zarnms::test
