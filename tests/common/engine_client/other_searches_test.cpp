/*
 * Runs the searches by formula, mass, number, peaks and sequence against the sample libraries and
 * checks the title and hits of each. A test fills in the settings, calls a search with the engine
 * and compares the optional that comes back. A search without hits is still a result, while a
 * failed one gives an empty optional and leaves a message. Settings last through a test, so a
 * constraint or a library order set for one search also meets the later ones.
 */
#include "common/engine_client/other_searches.h"

#include <system_error>

#include "common/engine_client/storable_spectrum.h"
#include "engine_test.h"

namespace zarnms::test {
namespace {

class OtherSearchesTest : public EngineTest {
protected:
    /// The title, then the names of the hits in alphabetical order.
    QStringList Outcome(const std::optional<CSearchResult>& result) const {
        // The word keeps a failed search apart from one without hits, which gives its title alone.
        if (!result)
            return {"failed"};
        QStringList names = NamesOf(result->hits);
        names.sort();
        return QStringList{result->title} + names;
    }

    // Switches on the name constraint as a whole and its use for this kind. The flag of an earlier
    // kind stays on, so a second call changes the fragment for both.
    void ConstrainName(SearchKind kind, const QString& fragment) {
        *settings.constraints.UseFlagFor(kind) = settings.constraints.nameActive = true;
        settings.constraints.nameFragment = fragment;
    }

    static AnyPeakEntry Peak(int mz, int lowest, int highest = 100) { return {{mz, lowest, highest}}; }
};

TEST_F(OtherSearchesTest, ByFormulaAndNominalMass) {
    settings.other.formula = "C8H10";
    settings.other.nominalMass = 106;
    EXPECT_THAT(Outcome(SearchByFormulaText(engine)), ElementsAre("Formula: C8H10", "Ethylbenzene", "p-Xylene"));
    // The title without a constraint ends in a space, the constrained one does not.
    EXPECT_THAT(Outcome(SearchByMw(engine)), ElementsAre("MW: 106 ", "Ethylbenzene", "p-Xylene"));

    ConstrainName(SearchKind::NominalMass, "xyl");
    EXPECT_THAT(Outcome(SearchByMw(engine)), ElementsAre("Constrained MW: 106", "p-Xylene"));
    ConstrainName(SearchKind::Formula, "no such name");
    EXPECT_THAT(Outcome(SearchByFormulaText(engine)), ElementsAre("Constrained Formula: C8H10"));

    std::string lines;
    // The mass comes from the argument, not from the settings. The name constraint is still on for
    // this kind and fits no name, so the one hit shows that this listing does not apply it.
    EXPECT_EQ(WriteMwSearchHits(engine, lines, 136), 1);
    EXPECT_THAT(lines, testing::StartsWith(".alpha.-Pinene\tC10H16\t80568\t"));
}

TEST_F(OtherSearchesTest, ByExactMassAndPrecursor) {
    // Phenol, C6H6O, has an exact mass of 94.04186, some 0.00004 from the value given.
    settings.exactMass.value = "94.0419";
    settings.exactMass.uncertainty = "5";
    EXPECT_THAT(Outcome(SearchByExactMass(engine)), ElementsAre("Exact Mass", "Phenol"));

    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::Precursor);
    settings.precursor.valueKind = MassValueKind::Mz;
    settings.precursor.value = "181.072";
    settings.precursor.uncertainty = "10";
    EXPECT_THAT(Outcome(SearchByPrecursorMz(engine)), ElementsAre("Precursor Search", "Theophylline"));
    settings.precursor.negative = true;
    EXPECT_THAT(Outcome(SearchByPrecursorMz(engine)), ElementsAre("Precursor Search"));
}

TEST_F(OtherSearchesTest, ByNumbers) {
    EXPECT_THAT(Outcome(SearchByCas(engine, "108-95-2")), ElementsAre("CAS number: 108952", "Phenol"));
    // After "f=" comes a file with one number to a line, and the title repeats the text as given.
    // The accented letter checks that such a path survives the conversions.
    const QString file = "f=" + FromPath(folder.Write("números.txt", "71-43-2\n58-08-2\n"));
    EXPECT_THAT(Outcome(SearchByCas(engine, file)), ElementsAre("CAS number: " + file, "Benzene", "Caffeine"));

    EXPECT_THAT(Outcome(SearchById(engine, "1-2, 7")), ElementsAre("IDs range 1-2, 7", "Benzene", "Hexane", "Toluene"));
    EXPECT_THAT(Outcome(SearchById(engine, "500")), ElementsAre("IDs range 500"));
    const QString number = QString::number(Read("mainlib", phenolId)->registryNumber);
    EXPECT_THAT(Outcome(SearchByRegistryNumber(engine, number)),
                ElementsAre("ZARN registry number " + number, "Phenol"));
}

TEST_F(OtherSearchesTest, AnErrorIsNotTakenForNoHits) {
    EXPECT_FALSE(SearchById(engine, "f=" + PathOf("missing.txt")));
    EXPECT_FALSE(SearchByRegistryNumber(engine, "seven"));
    settings.anyPeaks.entries = {{{.type = PeakType::AccurateMz}, 0, "no mass"}};
    EXPECT_FALSE(SearchAnyPeaks(engine));
    settings.constraints.useInMwSearch = settings.constraints.tagsActive = true;
    settings.constraints.tags = "Source=\"unclosed";
    EXPECT_FALSE(IsValidTagText(settings.constraints.tags));
    EXPECT_FALSE(SearchByMw(engine));
    // A refused text is told why, when the engine knows; a file's reason is the system's, in the user's language.
    const std::string reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
    // One message for each refused search, in the order of the calls above.
    EXPECT_THAT(TakeMessages(),
                ElementsAre("Error: cannot open " + PathOf("missing.txt") + ": " + QString::fromStdString(reason),
                            "Error: seven is not a list of numbers",
                            "Error: search failed with error code: -4. \n\"no mass\" is not a number",
                            "Error: search failed with error code: -1. \nTags in Comment: \"Source=\"unclosed\" has no "
                            "complete value"));
}

TEST_F(OtherSearchesTest, ByPeaksWithLiveCounts) {
    CAnyPeaksOptions& options = settings.anyPeaks;
    options.entries = {Peak(91, 50), Peak(106, 20)};
    options.peaksRequired = 2;
    EXPECT_THAT(Outcome(SearchAnyPeaks(engine)), ElementsAre("Any Peaks Search", "Ethylbenzene", "p-Xylene"));

    // An entry that is no number ends up without a count, so two counts come back for three
    // entries.
    options.entries.push_back({{.type = PeakType::AccurateMz}, 0, "no mass"});
    const auto counts = ValidatePeakEntries(engine.Libraries(), options.entries);
    ASSERT_THAT(counts, SizeIs(2));
    // The first number counts the spectra that fit this entry alone, the cumulative one those that
    // fit it and the entries before it: 3 have the peak at 91, and 2 of them also that at 106.
    EXPECT_EQ(counts[0].spectra, 3);
    EXPECT_EQ(counts[1].cumulative, 2);

    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::AnyPeaks);
    // 10 ppm of 124.0505 is 0.0012, so peaks from about 124.0493 to 124.0517 fit.
    options.entries = {{{0, 50, 100, PeakType::AccurateMz}, 0, "124.0505", UncertaintyUnits::Ppm, "10"}};
    options.peaksRequired = 1;
    EXPECT_THAT(Outcome(SearchAnyPeaks(engine)), ElementsAre("Any Peaks Search", "Theophylline"));
}

TEST_F(OtherSearchesTest, TheSequentialSearchCountsPastItsLimitAndCanBeCancelled) {
    std::string text;
    // Numbers 0 to 6000 give 3001 even names and 3000 odd ones.
    for (int i = 0; i < 6001; ++i)
        text += fmt::format("Name: {} {}\nCAS#: 50-00-0\nNum Peaks: 1\n50 999\n\n", i % 2 == 0 ? "Even" : "Odd", i);
    folder.Build("many", engine::LibraryKind::User, text);
    engine.UpdateLibraryList();
    engine.Libraries().SetSearchOrder({"many", "mainlib"}, SearchKind::Sequential);
    ConstrainName(SearchKind::Sequential, "even");

    ProgressRecorder progress;
    const CSearchResult result = SequentialSearch(engine).value();
    EXPECT_EQ(result.title, "Constrained Sequential Search");
    EXPECT_THAT(result.hits, SizeIs(100));
    EXPECT_EQ(result.inLibraryCount, 3001);
    EXPECT_THAT(progress.lines, Contains("Hits accepted: 100; Hits found: 3001"));
    EXPECT_EQ(progress.positions.back(), 100);

    // The count stops at 3000 of 3001, so the search is cancelled after Even 5998 and before Even
    // 6000 is counted.
    progress.checksBeforeCancel = 0;
    EXPECT_EQ(SequentialSearch(engine).value().inLibraryCount, 3000);

    // The range names 6001 spectra, more than a list holds; the search still succeeds with 5000
    // and warns.
    engine.Libraries().SetSearchOrder({"many"}, SearchKind::Id);
    EXPECT_THAT(SearchById(engine, "1-6001").value().hits, SizeIs(5000));
    // A CAS number that more spectra carry than a list holds keeps the first 5000 too.
    engine.Libraries().SetSearchOrder({"many"}, SearchKind::Cas);
    EXPECT_THAT(SearchByCas(engine, "50-00-0").value().hits, SizeIs(5000));
    EXPECT_THAT(TakeMessages(),
                ElementsAre(Mentions("Search may be incomplete"), Mentions("Search may be incomplete")));
}

}  // namespace
}  // namespace zarnms::test
