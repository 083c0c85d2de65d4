/*
 * Tests the engine's search, comparison, rescoring, retention index and index rebuilding calls
 * through SearchClient. The fixture writes five known spectra to a user library and starts a
 * client on it; hit numbers count from 1 in the order of that list, so 1 is acetophenone and 5 the
 * glycopeptide. Most expectations are exact scores or hit numbers, which depend on that order and
 * on the default options. The last two tests build a larger random library instead, so that they
 * can damage an index file and check that the next search recovers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>

#include "base/files.h"
#include "base/fixed_text.h"
#include "engine/api/constraint_block.h"
#include "engine/api/request_access.h"
#include "engine/api/search_conversion.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "engine/search/search_client.h"
#include "engine/search/spectra.h"
#include "support/index_sealing.h"

namespace zarnms::engine {
namespace {

using formats::Spectrum;
using namespace test;
using testing::ElementsAre;
using Region = EngineSearchOptions;

Spectrum Glycopeptide() {
    return TandemSpectrum("Glycopeptide", 900,
                          {{204.09, 999, "HexNAc"}, {300.2, 400, "y2"}, {400.3, 400, "b4"}, {500.3, 90, "y4"}});
}

// Builds a fresh library and engine for each test, so a test may add spectra or remove index files
// without affecting the others. The client is declared last and so is destroyed first, before the
// folder that its engine works on.
class SearchOperationsTest : public testing::Test {
protected:
    SearchOperationsTest() {
        spectra[0].casNumber = 98862;
        spectra[0].synonyms = {"Methyl phenyl ketone"};
        // The hybrid test reads the 1230 back from the RI column of its first hit.
        spectra[1].predictedRi = {1230, 10, 40};
        BuildLibrary(folder / "user", LibraryKind::User, spectra);
        // The client is optional so that it can start here, once the library is on disk; its
        // constructor counts the libraries in the folder.
        client.emplace(folder.Path());
    }

    static Region Options(int type) {
        // Types above tandem are sent as tandem with a variant. Options(8), for example, gives the
        // tandem type with the hybrid variant, no presearch bits and two passes.
        Region options = DefaultSearchRegion(std::min(type, Region::Type::tandem));
        if (type > Region::Type::tandem) {
            options.tandemVariant = type == 7 ? Region::TandemVariant::noPrecursor : Region::TandemVariant::hybrid;
            options.tandemPresearchBits = 0;
            options.singlePass = 0;
        }
        return options;
    }

    // Reads the hit numbers that the last search left in the client. A count of zero or less gives
    // an empty list, so the result of a failed search must be checked by its code where the
    // difference matters.
    std::vector<int> Numbers(int count) const {
        std::vector<int> numbers;
        for (int i = 0; i < count; ++i)
            numbers.push_back(client->hits[i].number);
        return numbers;
    }

    // Scores one pair of spectra, leaving the result in element 0 of the client's first and second
    // arrays. The extra fields are set after Prepare, which would clear them. The second buffer
    // lives no longer than this function, so the request must be prepared anew before another call
    // uses it.
    void Compare(const Spectrum& unknown, const Spectrum& reference, const Region& options, void* block = nullptr) {
        const OwnedSpectrumBuffer second;
        WriteSpectrumBuffer(reference, *second);
        client->Prepare(unknown, options);
        client->request.secondSpectrum = second.Get();
        client->request.matchBlock = block;
        ASSERT_EQ(client->Call(EngineOp::CompareSpectra), engineResult::ok);
    }

    TempFolder folder;
    std::vector<Spectrum> spectra{WithRetentionIndex(Acetophenone(), 1065), Chloroacetophenone(), Caffeine(),
                                  Theophylline(), Glycopeptide()};
    std::optional<SearchClient> client;
};

TEST_F(SearchOperationsTest, TheComparisonAgreesWithTheHitList) {
    const Spectrum ei = WithRetentionIndex(WithPeak(Acetophenone(), {91, 200}), 1115);
    const Spectrum tandem = TandemSpectrum("", 195.0877, {{69.045, 200}, {83.06, 100}, {138.066, 999}});
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        const Spectrum& unknown = type < Region::Type::tandem ? ei : tandem;
        Region options = Options(type);
        // The penalties and the retention index are switched on so that the agreement covers them
        // too, not just the bare peak match.
        options.penalize = 1;
        options.riBits |= Region::RiBit::useInSearch;
        const std::vector<int> numbers = Numbers(client->Search(unknown, options));
        ASSERT_FALSE(numbers.empty());
        // Copies, because Compare writes its scores into the same client arrays that hold those of
        // the hit list.
        const std::vector<std::int32_t> first = client->first;
        const std::vector<std::int32_t> second = client->second;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // Hit numbers count from 1 and the vector from 0.
            Compare(unknown, spectra.at(numbers[i] - 1), options);
            EXPECT_EQ(std::pair(client->first[0], client->second[0]), std::pair(first[i], second[i]));
        }
    }
}

TEST_F(SearchOperationsTest, AnEiHybridSearchExplainsItsHits) {
    Region options = Options(Region::Type::hybrid);
    options.riBits |= Region::RiBit::useInSearch;
    ASSERT_GE(client->Search(WithRetentionIndex(Chloroacetophenone(), 1235), options), 2);
    EXPECT_THAT(Numbers(2), ElementsAre(2, 1));
    EXPECT_EQ(client->request.options.type, 'H');
    // The value holds a letter above the low 14 bits and the index within them: 86 * 16384 + 1230
    // = 1410254. That is below 2^24, so a float holds it exactly and the comparison can be exact.
    EXPECT_EQ(client->Column("RI", 0), 1230 + ('V' << 14));
    EXPECT_EQ(FieldText(client->annotations[0].formulaDifference), "0");

    // The query's index of 1235 is 170 away from the 1065 of acetophenone. The expected loss
    // agrees with a window of 20 and a penalty of 10: (170 - 20) / 20 * 10 = 75, taking 999 down
    // to 924.
    EXPECT_EQ(client->first[1], 999 - 75);
    // The mass difference of 34 is that of chlorine in place of hydrogen, 35 - 1, which the
    // annotation below spells as Cl-H.
    for (const auto& [title, value] : {std::pair("Match no RI", 999),
                                       {"DeltaMass", 34},
                                       {"RI", 1065},
                                       {"dRI", 170},
                                       {"NumMP", 5},
                                       {"o.NumMP", 1},
                                       {"o.Match", 60},
                                       {"RI(est.qry)", 1308}})
        EXPECT_EQ(client->Column(title, 1), value) << title;
    const HybridAnnotation& record = client->annotations[1];
    EXPECT_EQ(FieldText(record.formulaDifference), "Cl-H");
    EXPECT_EQ(FieldText(record.predictedFormula), "C8H7ClO");
    EXPECT_EQ(record.doubledUnsaturation, 0);
    EXPECT_EQ(record.riDifference, 180);
    EXPECT_GT(2 * record.frequency, client->request.hybridReference.Get()[1]);
}

TEST_F(SearchOperationsTest, ShiftRowsStayInsideTheirBlock) {
    // The same comparison gets a block with room for four peaks and then one with room for none.
    // The first has 9 rows and 2 are filled; the second has 1, so the count stops there instead of
    // running past the end.
    for (const auto& [peaks, rows] : {std::pair(4, 2), {0, 1}}) {
        std::vector<char> bytes(HybridMatchBlock::fixedBytes + peaks * HybridMatchBlock::bytesPerPeak);
        auto* block = reinterpret_cast<HybridMatchBlock*>(bytes.data());
        block->size = static_cast<std::int32_t>(bytes.size());
        block->rowCapacity = 2 * peaks + 1;
        Compare(Theophylline(), Caffeine(), Options(8), block);
        ASSERT_EQ(block->rowCount, rows);
        EXPECT_EQ(block->values.Get()[0], 1);
        EXPECT_EQ(block->codes.Get()[0], 100);
        // Text offsets count from the start of the texts area, not from the start of the block.
        EXPECT_STREQ(block->texts + block->textOffsets.Get()[0], "96.0556");
    }
}

TEST_F(SearchOperationsTest, GlycopeptideHitsAreScoredAgainInPlace) {
    Region options = Options(Region::Type::tandem);
    options.glycanScoreKind = 2;
    // The query shares two of the glycopeptide's four peaks and its precursor mass, and brings
    // back that spectrum alone.
    ASSERT_EQ(client->Search(TandemSpectrum("", 900, {{204.09, 999}, {300.2, 400}}), options), 1);
    EXPECT_EQ(client->first[0], 999);
    EXPECT_THAT(client->glycans[1].counts, ElementsAre(3, 1, 1, 1, 3, 1, 1, 1));

    // No Prepare here: the rescoring works on the hit list and spectrum that the search left in
    // the request, and a new request would have cleared them.
    client->request.mode = requestMode::rescoreHits;
    client->request.options.glycanScoreKind = 1;
    ASSERT_EQ(client->Call(EngineOp::RetrieveHits), engineResult::ok);
    EXPECT_THAT(Numbers(client->request.hitCount), ElementsAre(5));
    // The bounds exclude the earlier 999, so a score left untouched would fail.
    EXPECT_THAT(client->first[0], testing::AllOf(testing::Gt(400), testing::Lt(900)));
}

TEST_F(SearchOperationsTest, ConstraintsAndTheMassPresearchNarrowTheList) {
    const Spectrum mixture = WithPeak(WithPeak(Acetophenone(), {111, 500}), {139, 500});
    Region options = Options(Region::Type::normal);
    EXPECT_THAT(Numbers(client->Search(mixture, options)), ElementsAre(1, 2));
    // Nominal mass 154 is that of chloroacetophenone, 34 above acetophenone's 120, so hit 1 drops
    // out.
    EXPECT_THAT(Numbers(client->Search(mixture, options, nullptr, 154)), ElementsAre(2));

    constexpr EngineRange open{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    EngineConstraintBlock block{};
    // Takes in 154 but not 120, leaving hit 2 as the mass presearch did.
    block.molecularWeight = {150, 160};
    block.charge = block.mobileProtons = block.residues = open;
    // No mass lies between 0 and -1, yet hit 2 still comes back: a range whose end is below its
    // start does not filter. The other ranges are opened explicitly because zeroed ones would run
    // from 0 to 0.
    block.exactMass = {0, -1};
    // Covers both ways that Search sends constraints: with RetrieveHits after a presearch, and
    // with SearchSpectrum in a single pass.
    for (const int singlePass : {0, 1}) {
        options.singlePass = singlePass;
        EXPECT_THAT(Numbers(client->Search(mixture, options, &block)), ElementsAre(2));
    }
}

TEST_F(SearchOperationsTest, ASpectrumAddedBetweenSearchesIsFound) {
    const Spectrum added = EiSpectrum("Added", "", 300, {{250, 999}, {299, 100}});
    // Besides showing that nothing matches yet, this makes the engine open the library before it
    // changes.
    EXPECT_EQ(client->Search(added, Options(Region::Type::normal)), 0);
    // The spectrum is added through a separate Library object rather than a request to the engine,
    // so the engine has to notice the change by itself. It follows the five of the fixture and
    // becomes number 6.
    Library(folder / "user").Add(added);
    EXPECT_THAT(Numbers(client->Search(added, Options(Region::Type::normal))), ElementsAre(6));
}

// A change that fails undoes itself and lets go of the library's catalogue, which the searcher of the last search may
// hold in memory, as one of a library changed since its indexes were built does: the next search makes a searcher of
// its own rather than reading the catalogue that was let go.
TEST_F(SearchOperationsTest, ASearchAfterAFailedChangeReadsTheCatalogueAsItIsNow) {
    const Spectrum added = EiSpectrum("Added", "", 300, {{250, 999}, {299, 100}});
    Library(folder / "user").Add(added);
    ASSERT_THAT(Numbers(client->Search(added, Options(Region::Type::normal))), ElementsAre(6));

    const OwnedSpectrumBuffer missing;
    // The library holds six spectra by now, so 99 names none of them and the deletion has to fail.
    missing->locator = LocatorOf({0, 99});
    client->request = RequestFor(0);
    client->request.spectrum = missing.Get();
    ASSERT_EQ(client->Call(EngineOp::DeleteSpectrum), engineResult::failed);

    EXPECT_THAT(Numbers(client->Search(added, Options(Region::Type::normal))), ElementsAre(6));
}

TEST_F(SearchOperationsTest, ACancelledOrMalformedSearchLeavesNoHits) {
    // Prepare copies this callback into each later request, so it stays in force for the whole
    // test. It answers yes to the cancel question and no to other kinds of progress.
    client->progress = [](EngineProgress* record) {
        record->cancel = record->kind == EngineProgress::Kind::CancelQuestion;
    };
    for (const int type : {Region::Type::normal, Region::Type::hybrid}) {
        EXPECT_EQ(client->Search(Acetophenone(), Options(type)), engineResult::cancelled);
        EXPECT_EQ(client->request.hitCount, 0);
    }
    // The cancelling callback is still set, so getting badRequest rather than cancelled shows that
    // the unknown type is what ends this search.
    EXPECT_EQ(client->Search(Acetophenone(), DefaultSearchRegion(9)), engineResult::badRequest);
}

// The caller reads the text after a failure as the reason, so a refusal that its code alone tells leaves it as sent.
TEST_F(SearchOperationsTest, ARefusedSearchLeavesItsReasonInTheText) {
    constexpr EngineRange open{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    EngineConstraintBlock block{};
    block.molecularWeight = block.charge = block.mobileProtons = block.residues = open;
    block.exactMass = {0, -1};
    // The quote is opened but not closed, which makes the tag incomplete.
    SetFieldText(block.tags, "Source=\"x");
    EXPECT_EQ(client->Search(Acetophenone(), Options(Region::Type::normal), &block), engineResult::failed);
    EXPECT_EQ(FieldText(client->request.text), "Tags in Comment: \"Source=\"x\" has no complete value");

    EXPECT_EQ(client->Search(Acetophenone(), DefaultSearchRegion(9)), engineResult::badRequest);
    // Prepare cleared the request and Search sent an empty text, so the message of the failure
    // above cannot linger here.
    EXPECT_EQ(FieldText(client->request.text), "");
}

TEST_F(SearchOperationsTest, TheRetentionIndexIsThatOfTheChosenColumn) {
    // Adds a polar index of 1650 beside the 1065 that the spectrum already has, which is for a
    // semi-standard non-polar column.
    const Spectrum spectrum = WithRetentionIndex(spectra[0], 1650, formats::ColumnType::Polar);
    using Bit = Region::RiBit;
    // The last two cases differ in one bit: with no index for a standard non-polar column the
    // answer is 0, and useOtherNonPolar lets the semi-standard 1065 stand in.
    for (const auto& [bits, index] : {std::pair<int, int>(Bit::semiStandardNonPolar, 1065),
                                      {Bit::standardPolar, 1650},
                                      {Bit::standardNonPolar, 0},
                                      {Bit::standardNonPolar | Bit::useOtherNonPolar, 1065}}) {
        Region options = DefaultSearchRegion();
        // Replaces the default bits rather than adding to them, since those already ask for the
        // semi-standard column and the fallbacks.
        options.riBits = static_cast<std::uint8_t>(bits);
        client->Prepare(spectrum, options);
        EXPECT_EQ(client->Call(EngineOp::ScoreWithRetentionIndex), engineResult::ok);
        // The engine returns the chosen index in the mode field of the request.
        EXPECT_EQ(client->request.mode, index);
    }
}

TEST_F(SearchOperationsTest, TheHybridIndexCanBeRebuilt) {
    // remove returns false for a file that is not there, so this also shows that building the
    // library had written the index.
    ASSERT_TRUE(std::filesystem::remove(folder / "user" / "loss_am0.inu"));
    client->request = RequestFor(0);
    EXPECT_EQ(client->Call(EngineOp::IndexHybrid), engineResult::ok);
    EXPECT_TRUE(std::filesystem::exists(folder / "user" / "loss_am0.inu"));
}

/// Enough of them that the peaks of their index fill many blocks.
std::vector<Spectrum> RandomEiSpectra(std::size_t count) {
    // The fixed seed and plain remainders give the same spectra on each run and platform; the
    // standard's distributions may differ between libraries.
    std::mt19937 random(1);
    std::vector<Spectrum> spectra;
    while (spectra.size() < count) {
        const int weight = 100 + static_cast<int>(random() % 300);
        std::vector<formats::Peak> peaks;
        // Steps widen with the mass: 1 to 6 at mass 40, 1 to 50 at mass 300. Since mz starts at
        // 40, the divisor mz / 6 is at least 6 and cannot be zero. Weights start at 100, so each
        // spectrum gets at least one peak.
        for (int mz = 40; mz < weight; mz += 1 + static_cast<int>(random() % (mz / 6)))
            peaks.push_back({mz, static_cast<int>(1 + random() % 999)});
        spectra.push_back(EiSpectrum("Random " + std::to_string(spectra.size()), "", weight, peaks));
    }
    return spectra;
}

// The engine keeps what a search opened for the next search of the same libraries. A search that finds a damaged block
// in an index fails, and the next one has the index built anew, rather than failing on the same block until the
// library changes or the program starts again.
TEST(SearchOperations, ASearchAfterOneThatFoundADamagedIndexHasItBuiltAnew) {
    const std::vector<Spectrum> spectra = RandomEiSpectra(1500);
    const TempFolder folder;
    BuildLibrary(folder / "user", LibraryKind::User, spectra);
    // A byte of the peaks, far beyond the first blocks, which a search with no presearch reads all of.
    const fs::path file = folder / "user" / "spec_nom.inu";
    const std::string sound = ReadFile(file);
    const auto [peaksAt, peaksSize] = IndexSections(sound).at(1);
    // Makes sure that the byte changed below lies inside the peaks section and not in whatever
    // follows it.
    ASSERT_GT(peaksSize, 100'000U);
    // Changes a copy, because the sound bytes are compared with the rebuilt file at the end. The
    // length stays the same, so the damage is in the content alone.
    WriteFileAtomically(file, std::string(sound).replace(peaksAt + 100'000, 1, "\x7F"));

    SearchClient client(folder.Path());
    Region options = DefaultSearchRegion();
    PackSearchOptions({.presearch = PresearchMode::Off}, options);
    EXPECT_EQ(client.Search(spectra[0], options), engineResult::failed);
    EXPECT_EQ(FieldText(client.request.text),
              file.string() + " is damaged; it is built anew when the library is next opened");
    ASSERT_GT(client.Search(spectra[0], options), 0);
    EXPECT_EQ(client.hits[0].number, 1);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two large binary strings.
    EXPECT_TRUE(ReadFile(file) == sound) << "rebuilt as it was";
}

// The searcher of the last search keeps the index files that it read mapped, and another program may write one of them
// anew in place meanwhile, as a copy over it does: cut short under the mapping, where the blocks that the last search
// found sound are not checked again, a read beyond its new end would end the program. The next search maps the file
// anew, and has it built anew where it is no longer sound.
TEST(SearchOperations, ASearchAfterAnIndexWasWrittenInPlaceReadsItAnew) {
    const std::vector<Spectrum> spectra = RandomEiSpectra(1500);
    const TempFolder folder;
    BuildLibrary(folder / "user", LibraryKind::User, spectra);
    SearchClient client(folder.Path());
    Region options = DefaultSearchRegion();
    PackSearchOptions({.presearch = PresearchMode::Off}, options);
    // This search succeeds first so that the engine has the index file open and its blocks read
    // before the file is cut.
    ASSERT_GT(client.Search(spectra[0], options), 0);
    const fs::path file = folder / "user" / "spec_nom.inu";
    const std::string sound = ReadFile(file);
    fs::resize_file(file, sound.size() / 4);
    // Runs the search in a child process, since a read beyond the end of a mapped file would kill
    // the process and with it the whole test run. The child exits with 0 if spectrum 1 is found
    // first and the file has its old bytes again. It leaves through _Exit, which skips destructors
    // and exit handlers.
    EXPECT_EXIT(
        {
            const bool found = client.Search(spectra[0], options) > 0 && client.hits[0].number == 1;
            std::_Exit(found && ReadFile(file) == sound ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zarnms::engine
