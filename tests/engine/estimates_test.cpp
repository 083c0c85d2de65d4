/*
 * Checks what is estimated from a spectrum's peaks or from a structure: molecular weight, chlorine
 * and bromine, retention index and likely substructures. The first tests call the estimators
 * directly on short inputs. Those of the fixture go through the handlers: Run fills the spectrum
 * buffer and the hit list, the hit numbers refer to entries of the library in the state, and the
 * results are read back from the shared block or the request.
 */
#include <gmock/gmock.h>

#include "base/files.h"
#include "base/fixed_text.h"
#include "base/text.h"
#include "chem/molecule_text.h"
#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/api/result_blocks.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/databases/structure_search.h"
#include "engine/estimates/chlorine_bromine.h"
#include "engine/estimates/molecular_weight.h"
#include "engine/estimates/retention_estimate.h"
#include "engine/estimates/substructures.h"
#include "engine/library_builder.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

formats::Spectrum Peaks(const std::string& pairs) {
    return formats::SpectrumFile("a.msp", pairs).Read(0);
}

const std::string toluene = "39 110; 51 60; 63 70; 65 120; 89 40; 91 999; 92 770; 93 55";
// tert-Butanol weighs 74, but its highest peak here is 60, so the weight cannot be read off the
// spectrum alone.
const std::string butanol = "29 90; 31 300; 39 80; 41 200; 43 130; 57 100; 59 999; 60 33";
const std::string dichlorobenzene =
    "50 150; 74 130; 75 250; 111 350; 113 112; 146 999; 147 66; 148 640; 149 42; 150 104";

TEST(Estimates, ReadWeightAndHalogensFromTheSpectrum) {
    struct Case {
        std::string peaks;
        int weight;
        Halogens halogens;
    };
    // The weight is that of the lightest isotopes, even where a heavier peak is taller: with one
    // chlorine and one bromine 192 is the tallest of the cluster, yet 190 is expected. The two
    // chlorines of dichlorobenzene show as 146, 148 and 150 at about 100:64:10. The stray peak 207
    // of height 2 must not lift toluene above 92.
    const Case cases[] = {
        {toluene, 92, {}},
        {toluene + "; 207 2", 92, {}},
        {"39 120; 65 160; 66 330; 92 110; 93 999; 94 70", 93, {}},
        {dichlorobenzene, 146, {2, 0}},
        {"50 170; 51 300; 77 999; 78 70; 156 640; 157 42; 158 625; 159 41", 156, {0, 1}},
        {"50 200; 75 400; 111 700; 113 225; 190 770; 191 50; 192 999; 193 66; 194 243; 195 16", 190, {1, 1}},
        {"107 150; 109 50; 142 290; 144 185; 146 30; 249 240; 251 385; 253 245; 255 80; 257 13; 282 520; 283 34; "
         "284 999; 285 66; 286 800; 287 53; 288 340; 289 22; 290 82; 292 10",
         282,
         {6, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EstimateMolecularWeight(Peaks(c.peaks).peaks), c.weight) << c.peaks;
        const Halogens found = EstimateHalogens(Peaks(c.peaks).peaks).value().halogens;
        EXPECT_EQ(std::pair(found.chlorine, found.bromine), std::pair(c.halogens.chlorine, c.halogens.bromine))
            << c.peaks;
    }
}

TEST(Estimates, BearDegenerateSpectra) {
    EXPECT_EQ(EstimateMolecularWeight({}), 0);
    EXPECT_FALSE(EstimateHalogens({}));
    // One peak at either end of the range, the lower one without height: the weight must not fall
    // below the peak, and halogens must still get an answer.
    for (const formats::Peak peak : {formats::Peak{1, 0}, {formats::maxPeakMz, 999}}) {
        EXPECT_GE(EstimateMolecularWeight({&peak, 1}), peak.mz);
        EXPECT_GT(EstimateHalogens({&peak, 1}).value().probability, 0.5);
    }
}

TEST(Estimates, FindMostWeightsOfMeasuredSpectra) {
    SKIP_WITHOUT_REAL_DATA();
    const auto spectra = formats::ReadSpectra(test::RealData("library/ei-reference.msp"));
    const auto right =
        std::ranges::count_if(spectra, [](const auto& s) { return EstimateMolecularWeight(s.peaks) == s.nominalMass; });
    // Right means the exact nominal mass, and more than 72 in 100 spectra must reach it.
    EXPECT_GT(right, 0.72 * std::ssize(spectra));
}

TEST(RetentionEstimate, ComesNearKnownValuesOrIsRefused) {
    const std::pair<const char*, double> known[] = {{"CCCCCCCCCC", 1000},
                                                    {"c1ccc2ccccc2c1", 1182},
                                                    {"CCCCCCCCCCCCCCCC(=O)OC", 1926},
                                                    {"COc1cc(CC=C)ccc1O", 1357},
                                                    {"Clc1ccc(cc1)C(c1ccc(Cl)cc1)C(Cl)(Cl)Cl", 2360}};
    for (const auto& [smiles, index] : known) {
        const RetentionEstimate estimate = RI_Estm(chem::MoleculeFromSmiles(smiles)).value();
        // The estimate is held to twice the deviation that it states itself. For a straight alkane
        // the known index is 100 per carbon by definition, so decane has 1000.
        EXPECT_NEAR(estimate.index, index, 2 * estimate.deviation) << smiles;
        EXPECT_THAT(estimate.label, testing::HasSubstr("rough"));
    }
    // In turn a salt, two separate molecules, a charged atom, tin, an open atom and a compound
    // without carbon.
    for (const char* smiles : {"CC(=O)[O-].[Na+]", "CCO.CCO", "C[N+](C)(C)C", "C[Sn](C)(C)C", "*CC", "OO"})
        EXPECT_FALSE(RI_Estm(chem::MoleculeFromSmiles(smiles))) << smiles;
}

// Library entries 1 to 3 are butanol, toluene and dichlorobenzene, the last without a structure.
class EstimateHandlers : public testing::Test {
protected:
    EstimateHandlers() {
        const auto entry = [](const std::string& peaks, const char* smiles) {
            formats::Spectrum spectrum = Peaks(peaks);
            spectrum.tags.Set(formats::Tag::Smiles, smiles);
            return spectrum;
        };
        BuildLibrary(folder / "mainlib", LibraryKind::Main,
                     std::vector{entry(butanol, "CC(C)(C)O"), entry(toluene, "Cc1ccccc1"), Peaks(dichlorobenzene)});
        state.libraries = {std::make_shared<Library>(folder / "mainlib")};
        request.spectrum = buffer.Get();
        request.resultBlock = &block;
    }

    Result Run(EngineOp op, const std::string& peaks, const std::vector<int>& hitNumbers = {}) {
        WriteSpectrumBuffer(Peaks(peaks), *buffer);
        std::vector<EngineHitEntry> hits(hitNumbers.size());
        for (std::size_t i = 0; i < hits.size(); ++i)
            hits[i].number = hitNumbers[i];
        // Scores for two hits, so hitNumbers may hold two at most. The request points to these
        // locals, which are gone after the return; the next handler has to be called through here
        // to get them anew.
        std::int32_t matches[] = {950, 400};
        request.hits = hits.data();
        request.firstScores = matches;
        request.hitCount = static_cast<int>(hits.size());
        return Operations().at(op)(state, request);
    }

    // Scores stand in the order of Substructures(), so the position of the name there is the index
    // into the block.
    int ScoreOf(std::string_view name) const {
        return block
            .substructures[std::ranges::find(Substructures(), name, &StructureGroup::name) - Substructures().begin()];
    }

    test::TempFolder folder;
    EngineState state;
    EngineRequest request{};
    OwnedSpectrumBuffer buffer;
    AnalysisBlock block{};
};

TEST_F(EstimateHandlers, HitsSupplyAWeightThatTheSpectrumLacks) {
    ASSERT_EQ(Run(EngineOp::AnalyzeHitList, butanol, {1, 2}), Result::Ok);
    EXPECT_EQ(block.weights[0].Get(), 74);
    EXPECT_GT(block.weightProbabilities[0].Get(), 500);
    // Entry 99 does not exist and is passed over, which leaves the weight from toluene's own
    // peaks.
    ASSERT_EQ(Run(EngineOp::AnalyzeHitList, toluene, {99}), Result::Ok);
    EXPECT_EQ(block.weights[0].Get(), 92);
}

TEST_F(EstimateHandlers, TheBestHitsStructureDecidesTheVote) {
    ASSERT_EQ(Run(EngineOp::SubstructureProbabilities, butanol, {1, 2}), Result::Ok);
    EXPECT_GT(ScoreOf("tert-alcohol"), 90);
    // Toluene, with its phenyl group, is the second hit but scores 400 against 950, and cannot
    // outvote the first.
    EXPECT_LT(ScoreOf("phenyl"), -90);
    EXPECT_EQ(block.substructures[Substructures().size()].Get(), 0);
    // Entry 3 has no structure, so there is nothing to vote.
    EXPECT_EQ(Run(EngineOp::SubstructureProbabilities, dichlorobenzene, {3}), Result::NotFound);
}

TEST_F(EstimateHandlers, DescribeHalogensAndWeighFormulas) {
    ASSERT_EQ(Run(EngineOp::ChlorineBromine, dichlorobenzene), Result::Ok);
    EXPECT_EQ(block.chlorine.Get(), 2);
    EXPECT_GT(block.chlorinePresence.Get(), 90);
    EXPECT_LT(block.brominePresence.Get(), 10);
    EXPECT_EQ(block.textCount.Get(), 2);
    // The peaks 111 and 113 stand at 350 to 112, about 3:1, as one chlorine gives.
    EXPECT_EQ(FieldText(block.texts[1]), "Cluster at m/z 111: Cl=1, Br=0");

    SetFieldText(request.text, "C6H5Br");
    ASSERT_EQ(Run(EngineOp::FormulaMass, toluene), Result::Ok);
    // 6 * 12 + 5 * 1 + 79, counting the lighter bromine.
    EXPECT_EQ(request.nominalMass.Get(), 156);
    SetFieldText(request.text, "C6Xx");
    EXPECT_EQ(Run(EngineOp::FormulaMass, toluene), Result::BadRequest);
}

TEST_F(EstimateHandlers, AMainLibraryNamesItsSubstructuresWithinTheProgramsLimits) {
    for (const char* name : {"BINSUB", "FITS", "SUBINFO", "SUBSUM", "SUBTYPES.DAT", "SUBBIN.IN6"})
        EXPECT_FALSE(ReadFile(folder / "mainlib" / name).empty()) << name;
    const std::string names = ReadFile(folder / "mainlib/SUBINFO");
    EXPECT_EQ(Lines(names).size(), Substructures().size());
    EXPECT_LE(std::ssize(Substructures()), AnalysisBlock::substructureCount);
    for (const std::string_view line : Lines(names))
        EXPECT_LT(line.size(), 125u);
    // Groups are found by name, as in ScoreOf and the weights file, so a name that came twice
    // would be ambiguous.
    for (const StructureGroup& group : StructureGroups()) {
        EXPECT_THAT(group.name, testing::MatchesRegex("[^ ]{1,29}"));
        EXPECT_EQ(std::ranges::count(StructureGroups(), group.name, &StructureGroup::name), 1) << group.name;
    }
}

TEST_F(EstimateHandlers, AUserLibraryBecomesSearchableByStructure) {
    state.libraries.push_back(std::make_shared<Library>(folder / "mine", LibraryKind::User));
    state.libraries[1]->Add(Peaks(toluene), chem::WriteMolText(chem::MoleculeFromSmiles("Cc1ccccc1")));
    // Adding a structure does not index it; that waits for the update below, which works on the
    // selected library, index 1 in the state.
    EXPECT_EQ(GetNumberUVectors(folder / "mine"), 0);
    request.selection.indexes[0] = 1;
    request.selection.count = 1;
    ASSERT_EQ(Run(EngineOp::UpdateStructureIndexes, toluene), Result::Ok);
    EXPECT_EQ(GetNumberUVectors(folder / "mine"), 1);
}

}  // namespace
}  // namespace zarnms::engine
