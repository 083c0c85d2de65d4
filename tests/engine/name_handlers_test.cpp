/*
 * Checks the engine's name lists, look-up keys, display names and replicate lists through its one
 * entry point, on small libraries in a temporary folder. The fixture builds its library first;
 * each test then starts a RunningEngine on the folder, which has to live as long as requests are
 * sent. Names packs one list request and returns what the engine wrote as a Page. The engine keeps
 * its place in the list between calls, so the paging expectations depend on their order.
 */
#include <gmock/gmock.h>

#include "engine/api/result_blocks.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "engine/running_engine.h"
#include "engine/sample_spectrum.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

using test::RequestFor;
using test::SampleSpectrum;
using testing::ElementsAre;

constexpr int alphabetical = requestMode::namesAlphabetical;
constexpr int alphanumeric = 0;

struct Page {
    std::vector<std::string> names;
    // Spectrum numbers from 1, with the library's part, counted from 0, in the bits from
    // nameRowId::partShift up.
    std::vector<int> identifiers;
    int firstPosition = 0;
    int lastOfList = 0;
};

// The arrays have room for as many rows as hitLimit lets the engine write. There must be at least
// one row, as the first position is read even where no name came back.
Page Names(std::string_view text, int mode, int rows = 10, EngineOp op = EngineOp::NamesFrom, int libraries = 1) {
    std::vector<NameRow> names(static_cast<std::size_t>(rows));
    std::vector<int> identifiers(names.size()), positions(names.size()), defaults(names.size());
    EngineRequest request = RequestFor(0, text);
    request.selection.indexes[1] = 1;
    request.selection.count = libraries;
    request.mode = mode;
    request.hitLimit = rows;
    request.output = names.data();
    request.firstScores = identifiers.data();
    request.probabilities = positions.data();
    request.secondScores = defaults.data();
    EXPECT_EQ(EngineCall(&request, op), engineResult::ok);
    // Cuts off the rows left unfilled: from position 5 of six names, a page of ten holds one.
    identifiers.resize(static_cast<std::size_t>(request.hitCount));
    Page page{{}, identifiers, positions[0], request.shared.plain.position};
    for (std::size_t i = 0; i < identifiers.size(); ++i)
        page.names.emplace_back(names[i].name);
    return page;
}

class NameHandlers : public testing::Test {
protected:
    NameHandlers() {
        auto acetone = SampleSpectrum("Acetone");
        // ACETONE differs from the name in case alone and gets no row of its own, so five spectra
        // give six names, two of them for number 2.
        acetone.synonyms = {"2-Propanone", "ACETONE"};
        const std::vector spectra{SampleSpectrum("Toluene"), acetone, SampleSpectrum("2-Butanone"),
                                  SampleSpectrum("\xE1-Pinene"), SampleSpectrum("benzene")};
        BuildLibrary(temp / "names", LibraryKind::User, spectra);
    }

    test::TempFolder temp;
};

TEST_F(NameHandlers, SortsNamesAndSynonymsInBothOrders) {
    const test::RunningEngine engine(temp.Path(), temp.Path());
    const Page page = Names("", alphabetical);
    // This order passes over case and leading digits and spells out Greek letters: E1 is beta in
    // code page 437, and BETAPINENE comes between BENZENE and BUTANONE.
    EXPECT_THAT(page.names, ElementsAre("Acetone", "benzene", "\xE1-Pinene", "2-Butanone", "2-Propanone", "Toluene"));
    EXPECT_THAT(page.identifiers, ElementsAre(2, 5, 4, 3, 2, 1));
    EXPECT_EQ(page.lastOfList, 5);
    EXPECT_THAT(Names("", alphanumeric, 3).names, ElementsAre("2-Butanone", "2-Propanone", "Acetone"));
}

TEST_F(NameHandlers, APageBeginsOneNameBeforeTheMatchAndMovesBothWays) {
    const test::RunningEngine engine(temp.Path(), temp.Path());
    EXPECT_THAT(Names("ZZ", alphabetical, 2).names, ElementsAre("2-Propanone", "Toluene"));
    EXPECT_THAT(Names("buta", alphabetical, 2).names, ElementsAre("\xE1-Pinene", "2-Butanone"));
    // With NamesBefore the number is a move from where the last page began: 2 + 2 = 4, 4 - 3 = 1,
    // and 1 - 99 stops at 0. With NamesFrom it is the position itself.
    EXPECT_EQ(Names("\r2", alphabetical, 2, EngineOp::NamesBefore).firstPosition, 4);
    EXPECT_EQ(Names("\r-3", alphabetical, 2, EngineOp::NamesBefore).firstPosition, 1);
    EXPECT_EQ(Names("\r-99", alphabetical, 2, EngineOp::NamesBefore).firstPosition, 0);
    EXPECT_THAT(Names("\r5", alphabetical).names, ElementsAre("Toluene"));
}

TEST_F(NameHandlers, ShowsChangesAndLinkedPartsAtOnce) {
    BuildLibrary(temp / "names#2", LibraryKind::User, std::vector{SampleSpectrum("Camphor")});
    const test::RunningEngine engine(temp.Path(), temp.Path());
    EXPECT_EQ(Names("", alphabetical, 10, EngineOp::NamesFrom, 2).lastOfList, 6);
    Library library(temp / "names");
    // Changed while the engine has the library open. Number 2 takes both Acetone and 2-Propanone
    // with it, so two names go, two come and seven remain.
    library.Delete(2);
    library.Add(SampleSpectrum("Xylene"));
    library.Add(SampleSpectrum("Aniline"));
    const Page page = Names("", alphabetical, 10, EngineOp::NamesFrom, 2);
    EXPECT_THAT(page.names,
                ElementsAre("Aniline", "benzene", "\xE1-Pinene", "2-Butanone", "Camphor", "Toluene", "Xylene"));
    EXPECT_EQ(page.identifiers[4], 1 << nameRowId::partShift | 1);
}

// The list of the last look-up keeps the names index that it read mapped, and another program may write the file anew
// in place meanwhile, as a copy over it does: cut short under the mapping, a read beyond its new end would end the
// program. The next look-up maps it anew, and has it built anew where it is no longer sound.
TEST_F(NameHandlers, ALookUpAfterTheIndexWasWrittenInPlaceReadsItAnew) {
    const test::RunningEngine engine(temp.Path(), temp.Path());
    ASSERT_THAT(Names("", alphabetical, 2).names, ElementsAre("Acetone", "benzene"));
    std::filesystem::resize_file(temp / "names" / "alphanam.inu", 0);
    // Runs in a child process, so that a crash there fails this test instead of ending the whole
    // program. The exit code carries the comparison, and _Exit skips the destructors, which would
    // shut the engine down.
    EXPECT_EXIT(std::_Exit(Names("", alphabetical, 2).names == std::vector<std::string>{"Acetone", "benzene"} ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

TEST_F(NameHandlers, GivesKeysAndSpellsOutGreekLetters) {
    const test::RunningEngine engine(temp.Path(), temp.Path());
    char key[513] = {};
    EngineRequest request = RequestFor(0, "5\xE0-Cholest-7-ene");
    request.output = key;
    request.recordSize = sizeof key;
    EXPECT_EQ(EngineCall(&request, EngineOp::LookupNamePrefix), engineResult::ok);
    EXPECT_STREQ(key, "5ALPHACHOLEST7ENE");
    EXPECT_EQ(EngineCall(&request, EngineOp::DisplayName), engineResult::ok);
    EXPECT_STREQ(request.text, "5.alpha.-Cholest-7-ene");
}

TEST_F(NameHandlers, ListsTheSpectraOfATandemCompoundUnderOneRow) {
    std::vector spectra{SampleSpectrum("Caffeine"), SampleSpectrum("Atrazine"), SampleSpectrum("Caffeine")};
    spectra[2].tags.Add(formats::Tag::CollisionEnergy, "35 eV");
    BuildLibrary(temp / "msms", LibraryKind::Tandem, spectra);
    const test::RunningEngine engine(temp.Path(), temp.Path());
    // Spectra 1 and 3 are both caffeine and share the row of number 1, after Atrazine.
    EXPECT_THAT(Names("", requestMode::namesWithReplicates).identifiers, ElementsAre(2, 1));

    std::string area(200, '\0');
    EngineRequest request = RequestFor(0);
    request.locator = {1, nameRowId::locatorKind, 0};
    request.textArea = area.data();
    request.recordSize = 200;
    request.hitLimit = 800;
    ASSERT_EQ(EngineCall(&request, EngineOp::ReadNameList), engineResult::ok);
    using namespace std::string_literals;
    // An entry holds its spectrum number, a length byte and the text with a closing zero; octal 10
    // is the 8 of Caffeine. The 5 ends its own literal because, followed directly by 35, it would
    // be read as one octal escape.
    EXPECT_THAT(area, testing::StartsWith("\0\0\2\0"s + "\1\0\0\0\0\0\0\0\0\10Caffeine\0"s + "\3\0\0\0\0\0\0\0\0\5"s +
                                          "35 eV\0"s));
}

}  // namespace
}  // namespace zarnms::engine
