// Follows each control from its page to the hits, and through a restart.
#include <QSpinBox>
#include <QTest>

#include "common/engine_client/structure_queries.h"
#include "options/dialogs/weights_dialog.h"
#include "options/sheet_fixture.h"

namespace zarnms::test {
namespace {

using enum SearchKind;

constexpr std::string_view extraLibraryText = R"(Name: Phenol, TMS derivative
Formula: C9H14OSi
Comment: Source=α-pinene oil
Num Peaks: 5
73 150; 77 120; 91 130; 151 999; 166 300
)";

/// Toluene at the retention index of a xylene, with a foreign peak and without its own at m/z 65.
constexpr std::string_view impureToluene = R"(Name: Impure
MW: 92
RI: 865
InChIKey: YXFVVABEGXRONW-UHFFFAOYSA-N
Num Peaks: 9
39 100; 51 60; 57 400; 63 70; 77 30; 89 35; 91 999; 92 720; 93 55
)";

constexpr std::string_view tolueneWithHexane = R"(Name: Mixture
Num Peaks: 16
29 21; 39 110; 41 35; 42 20; 43 40; 51 65; 56 23; 57 50; 63 75; 65 120; 71 3; 86 8; 89 40; 91 999; 92 700; 93 50
)";

/// Caffeine, measured 25 ppm too high in its fragments, and with the wrong polarity.
constexpr std::string_view roughCaffeine = R"(Name: Rough
PrecursorMZ: 195.0896
Ion_mode: N
Num Peaks: 5
83.0625 40
110.0740 160
123.0458 30
138.0696 999
195.0896 50
)";

class OptionEffects : public OptionsTest {
protected:
    OptionEffects() {
        folder.Build("extra", engine::LibraryKind::User, extraLibraryText);
        engine.UpdateLibraryList();
    }

    void Reset() {
        const CLibraryList withExtra = engine.Libraries();
        OptionsTest::Reset();
        engine.Libraries() = withExtra;
        for (const SearchKind kind : {Spectrum, Structure, Formula, NominalMass, AnyPeaks, Sequential, ExactMass})
            engine.Libraries().SetSearchOrder({"mainlib"}, kind);
        engine.Libraries().SetSearchOrder({"zarn_msms"}, Precursor);
    }

    /// Confirms the sheet, and searches before and after the settings have gone through the profile.
    CSearchResult EditAndSearch(SearchKind kind, const Steps& steps, const CSpectrum& query = {}) {
        EXPECT_TRUE(Edit(kind == Structure ? Spectrum : kind, steps)) << messages.texts.join('\n').toStdString();
        const CSearchResult result = Search(kind, query);
        Profile profile;
        engine.SaveSearchSettings(profile);
        Reset();
        engine.LoadSearchSettings(profile);
        const CSearchResult again = Search(kind, query);
        EXPECT_EQ(again.hits, result.hits) << "after a restart";
        EXPECT_EQ(again.scores, result.scores) << "after a restart";
        return result;
    }

    /// The row and the scores of the compound's best hit; -1 when it has none.
    std::pair<qsizetype, HitScoreRecord> Find(const CSearchResult& result, const QString& name) const {
        const auto index = NamesOf(result.hits).indexOf(name);
        return {index, index < 0 ? HitScoreRecord() : result.scores.at(index)};
    }

    static Step Include(const QString& page, const QString& library) {
        return Do({Page(page), Select("Available libraries", library), Press(">> Add >>")});
    }
};

TEST_F(OptionEffects, ConstraintsAndInputsDecideTheHits) {
    const Step tandem = Do({Include("Options", "zarn_msms"), Select("Included Libs:", "mainlib"), Press("Remove")});
    const Step tandemPeaks = Do({Include("Libraries", "zarn_msms"), Page("Peak")});
    const Step toluenePeaks = Do({Peak("Normal", "Value", "92", 30, 100), Peak("Normal", "Value", "65", 10, 100)});
    const auto count = [](QString element, QString relation, QString number) {
        return Do({Set("Element", element), Set("<, =, or >", relation), Set("than number", number), Press("Add")});
    };
    const Step requireOne = [](QDialog& sheet) { sheet.findChild<QSpinBox*>()->setValue(1); };

    const struct {
        const char* what;
        SearchKind kind;
        Steps steps;
        QString hits;
    } cases[] = {
        {"MW, reversed", Sequential, {Set("From", "100"), Set("To", "93")}, "Heptane Phenol"},
        {"exact mass", Sequential, {Toggle("Exact Mass"), Mass("mass", "92.0626")}, "Toluene"},
        {"exact mass by formula", Sequential, {Toggle("Exact Mass"), Mass("formula", "OH6C6")}, "Phenol"},
        {"name", Sequential, {Constraint("Name Fragment"), Set("Name Fragment", " ane ")}, "Heptane Hexane"},
        {"Greek name", Sequential, {Constraint("Name Fragment"), Set("Name Fragment", "α-pin")}, "α-Pinene"},
        {"element counts",
         Sequential,
         {Constraint("Elements Value"), count("c", ">", "7"), count("H", "=", "10"), count("N", "<", "1")},
         "Ethylbenzene p-Xylene"},
        {"all elements", Sequential, {Constraint("Elements Present"), Set("Elements", "c,h;CL.")}, "Chlorobenzene"},
        {"among elements",
         NominalMass,
         {Set("Enter Molecular Weight:", "92"), Constraint("Elements Present"), Set("Elements", "C H Cl"),
          Press("All elements in each hit are in this list of elements")},
         "Toluene"},
        {"absolute peaks",
         Sequential,
         {Constraint("Peaks"), Peak("Rank", "m/z", "91", 1, 1), Peak("Normal", "m/z", "79", 0, 0),
          Peak("Loss", "m/z", "15", 90, 100)},
         "Ethylbenzene"},
        {"last peak", Sequential, {Constraint("Peaks"), Peak("Maxmass", "m/z", "86", 1, 100)}, "Hexane"},
        {"relative peaks",
         Sequential,
         {Constraint("Peaks"), Press("Relative (1st Peak is Special !)"), Peak("Normal", "m/z", "77", 40, 60),
          Peak("Normal", "m/z", "112", 190, 210)},
         "Chlorobenzene"},
        {"tags",
         Sequential,
         {Constraint("Tags in Comment"), Set("Tags, one on each line", "Source=solv\nPurity > 90")},
         "Toluene"},
        {"Greek tag",
         Sequential,
         {Include("Options", "extra"), Constraint("Tags in Comment"), Set("Tags, one on each line", "Source=α-pin")},
         "Phenol, TMS derivative"},
        {"charge", Sequential, {tandem, Constraint("MS/MS Charge"), Set("Exact value", "-1")}, "Salicylic acid"},
        {"charge range",
         Sequential,
         {tandem, Constraint("MS/MS Charge"), Press("Range"), Set("From", "2"), Set("To", "3")},
         ""},
        {"instrument", Sequential, {tandem, Constraint("MS/MS Instrument Type"), Press("Q-TOF")}, "Caffeine"},
        {"precursor type",
         Sequential,
         {Include("Options", "zarn_msms"), Toggle("MS/MS Precursor Type"), Press("M ±H")},
         "Caffeine Caffeine Salicylic acid Theophylline"},
        {"other precursors",
         Sequential,
         {tandem, Toggle("MS/MS Precursor Type"), Press("All other (dimers,losses)")},
         ""},
        {"list size", Sequential, {Page("Options"), Set("Max Num of Hits", "2")}, "Benzene Toluene"},

        {"formula", Formula, {Set("Enter Chemical Formula:", " H10C8 ")}, "Ethylbenzene p-Xylene"},
        {"formula and name",
         Formula,
         {Set("Name Fragment", "xyl"), Page("Options"), Set("Enter Chemical Formula:", "C8H10")},
         "p-Xylene"},
        {"constraints off",
         Formula,
         {Set("Name Fragment", "xyl"), Set("Enter Chemical Formula:", "C8H10"), Page("Options"),
          Press("Use Constraints")},
         "Ethylbenzene p-Xylene"},
        {"nominal mass", NominalMass, {Include("Options", "userlib"), Set("Enter Molecular Weight:", "58")}, "Acetone"},

        {"all peaks", AnyPeaks, {toluenePeaks}, "Toluene"},
        {"any peak", AnyPeaks, {toluenePeaks, requireOne}, "Phenol Toluene α-Pinene"},
        {"peaks, list size", AnyPeaks, {toluenePeaks, requireOne, Set("Max Num of Hits", "1")}, "Toluene"},
        {"peaks and MW", AnyPeaks, {toluenePeaks, requireOne, Page("Constraints"), Set("From", "100")}, "α-Pinene"},
        {"rank and loss",
         AnyPeaks,
         {Peak("Rank", "Value", "43", 1, 2), Peak("Loss", "Value", "29", 90, 100)},
         "Hexane"},
        {"accurate m/z", AnyPeaks, {tandemPeaks, Peak("AccurateMZ", "Value", "124.0505", 50, 100)}, "Theophylline"},
        {"accurate loss",
         AnyPeaks,
         {tandemPeaks, Set("Type", "AccurateLoss"), Set("Given as", "formula"), Set("Value", "CO2"), Set("±", "30"),
          Set("to", "100"), Press("Accept")},
         "Salicylic acid"},

        {"mass", ExactMass, {Mass("mass", "94.04")}, "Phenol"},
        {"ppm", ExactMass, {Mass("mass", "94.04"), Set("Uncertainty*", "5")}, ""},
        {"mmu", ExactMass, {Mass("mass", "94.04"), Set("Uncertainty*", "5"), Set("Units", "mmu")}, "Phenol"},
        {"adduct",
         ExactMass,
         {Mass("m/z", "217.0696"), Set("Gain or loss, formula*", "Na"), Set("Uncertainty*", "1")},
         "Caffeine"},
        {"no electron",
         ExactMass,
         {Mass("m/z", "217.0696"), Set("Gain or loss, formula*", "Na"), Set("Uncertainty*", "1"),
          Press("No electron mass correction in calibration")},
         ""},
        {"loss and charge",
         ExactMass,
         {Mass("m/z", "93.0346"), Set("Gain or loss, formula*", "H"), Set("Gain or loss", "loss"), Set("Charge", "-1")},
         "Phenol"},
        {"isotope", ExactMass, {Mass("mass", "114.005"), Press("Among"), Set("Isotopes", "2")}, "Chlorobenzene"},
        {"too few isotopes", ExactMass, {Mass("mass", "114.005"), Press("Among"), Set("Isotopes", "1")}, ""},

        {"precursor", Precursor, {Mass("m/z", "181.072")}, "Theophylline"},
        {"wrong polarity", Precursor, {Mass("m/z", "137.024")}, ""},
        {"polarity", Precursor, {Mass("m/z", "137.024"), Set("Polarity", "negative")}, "Salicylic acid"},
        {"any polarity", Precursor, {Mass("m/z", "137.024"), Press("Match polarity (ion mode)")}, "Salicylic acid"},
        {"deprotonation",
         Precursor,
         {Mass("formula", "C7H6O3"), Set("Charge", "-1"), Press("Charge due to (de)protonation")},
         "Salicylic acid"},
        {"precursor isotope", Precursor, {Mass("formula", "C7H9N4O2"), Press("Isotope")}, ""},
        {"precursor and instrument",
         Precursor,
         {Mass("formula", "C8H11N4O2"), Constraint("MS/MS Instrument Type"), Press("HCD")},
         "Caffeine"},
    };
    for (const auto& [what, kind, steps, hits] : cases) {
        SCOPED_TRACE(what);
        Reset();
        QStringList names = NamesOf(EditAndSearch(kind, steps).hits);
        names.sort();
        EXPECT_EQ(names.join(' '), hits);
    }
}

TEST_F(OptionEffects, MassRowsOfAnotherSearchLeaveTheSearchesThatFixTheMassAlone) {
    const struct {
        const char* what;
        Steps elsewhere;
        SearchKind kind;
        Steps steps;
        QString hits;
    } cases[] = {
        {"weights", {Page("Constraints"), Set("From", "200")}, Precursor, {Mass("m/z", "181.072")}, "Theophylline"},
        {"exact mass", {Toggle("Exact Mass"), Mass("mass", "92.0626")}, ExactMass, {Mass("mass", "94.04")}, "Phenol"},
    };
    for (const auto& [what, elsewhere, kind, steps, hits] : cases) {
        SCOPED_TRACE(what);
        Reset();
        // Ticked for the library search; the page of the search at hand shows the row disabled, with nothing to untick.
        ASSERT_TRUE(Edit(Spectrum, elsewhere));
        const CSearchConstraints ticked = engine.Settings().constraints;
        EXPECT_EQ(NamesOf(EditAndSearch(kind, {Do(steps), Press("Use Constraints")}).hits).join(' '), hits);
        EXPECT_TRUE(engine.Settings().constraints.mwActive == ticked.mwActive &&
                    engine.Settings().constraints.exactMassActive == ticked.exactMassActive)
            << "kept for the searches that take it";
    }
}

TEST_F(OptionEffects, LibrarySearchOptionsMoveTheScores) {
    enum Change { Appears, Rises, Falls, Vanishes, Climbs, Differs };
    const CSpectrum ei = Import(impureToluene);
    const CSpectrum mixture = Import(tolueneWithHexane);
    const CSpectrum fewPeaks = Import("Name: Few peaks\nNum Peaks: 3\n77 290; 79 230; 105 100");
    const CSpectrum tandem = Import(roughCaffeine);
    const CSpectrum otherBasePeak = Import("Name: Odd\nPrecursorMZ: 195.0877\nNum Peaks: 2\n99.0001 999\n138.0662 500");
    const Step none = Do({});
    const auto similarity = [](QString type) { return Do({Press("Similarity"), Set("Type", type)}); };
    const auto precursor = [](QString value) { return Do({Press("In spectrum"), Set("Value", value)}); };
    const auto limit = [](QString name, QString kind, QString value) {
        return Do({Page("Limits"), Set(name, kind), Set(name + " value", value)});
    };
    const Step extra = Do({Press("Off"), Include("Libraries", "extra")});
    const Step msms = Do({Set("Type", "MS/MS"), Include("Libraries", "zarn_msms")});
    const Step useRi = Press("Use RI");

    const struct {
        const char* what;
        const CSpectrum& query;
        Step before;
        Step change;
        QString compound;
        Change expected;
    } cases[] = {
        {"impurity tolerant", mixture, none, Set("Scoring", "Impurity Tolerant Search (Rev-Dot)"), "Hexane", Climbs},
        {"partial spectrum", fewPeaks, none, Set("Scoring", "Partial Spectrum Search (PSS-Dot)"), "Ethylbenzene",
         Climbs},
        {"ubiquity", ei, none, Press("Compound Ubiquity Correction"), "Ethylbenzene", Falls},
        {"simple", ei, none, similarity("EI Simple"), "Toluene", Falls},
        {"hybrid", ei, none, similarity("EI Hybrid"), "p-Xylene", Rises},
        {"neutral loss", ei, none, similarity("EI Neutral Loss"), "Ethylbenzene", Falls},
        {"precursor MW", ei, similarity("EI Neutral Loss"), precursor("106"), "Toluene", Falls},
        {"MS/MS in EI", ei, similarity("MS/MS in EI"), precursor("107"), "p-Xylene", Rises},
        {"presearch by mass", ei, none, Do({Press("Mass(Da)"), Set("Presearch mass", "106")}), "Toluene", Vanishes},
        {"presearch by own key", ei, none, Press("InChIKey"), "Ethylbenzene", Vanishes},
        {"presearch by key", ei, Press("InChIKey"), Set("Presearch InChIKey", " YNQLUTRBYVCPMQ-UHFFFAOYSA-N "),
         "Ethylbenzene", Appears},
        {"TMS", ei, extra, Set("TMS mode", "TMS"), "Toluene", Vanishes},
        {"non-TMS", ei, extra, Set("TMS mode", "Non-TMS"), "Phenol, TMS derivative", Vanishes},
        {"library", ei, none, Include("Libraries", "userlib"), "Anisole", Appears},
        {"minimum m/z", ei, none, limit("Minimum m/z", "equals to", "70"), "Toluene", Rises},
        {"minimum m/z as a ceiling", ei, limit("Minimum m/z", "equals to", "70"),
         Do({Page("Limits"), Set("Minimum m/z", "never greater than")}), "Toluene", Falls},
        {"maximum m/z", ei, none, limit("Maximum m/z", "On", "70"), "Toluene", Falls},
        {"minimum abundance", ei, none, limit("Minimum Abundance", "Percent", "45.5"), "Toluene", Rises},
        {"limits off", ei, limit("Maximum m/z", "On", "70"), Press("Apply Limits"), "Toluene", Rises},
        {"default limits", ei, limit("Maximum m/z", "On", "70"), Do({Page("Limits"), Press("Set Default")}), "Toluene",
         Rises},
        {"constraint", ei, none, Do({Page("Constraints"), Set("From", "100")}), "Toluene", Vanishes},
        {"constraints off", ei, Do({Page("Constraints"), Set("From", "100")}), Press("Use Constraints"), "Toluene",
         Appears},
        {"retention index", ei, none, useRi, "Toluene", Falls},
        {"RI tolerance", ei, useRi, Do({Page("RI (GC)"), Set("RI tolerance", "200")}), "Toluene", Rises},
        {"RI penalty", ei, useRi, Do({Page("RI (GC)"), Set("RI penalty rate", "Weak")}), "Toluene", Falls},
        {"RI column", ei, none, Do({Page("RI (GC)"), Press("Standard Polar (e.g. DB-WAX)")}), "Toluene", Differs},

        {"precursor m/z", tandem, msms, precursor("181.07201"), "Caffeine", Vanishes},
        {"precursor tolerance", tandem, msms, Do({Page("MS/MS"), Set("Precursor tolerance", "5")}), "Caffeine",
         Vanishes},
        {"precursor units", tandem, Do({msms, Page("MS/MS"), Set("Precursor tolerance", "5")}),
         Do({Page("MS/MS"), Set("Precursor units", "m/z")}), "Caffeine", Appears},
        {"ion tolerance", tandem, msms, Do({Page("MS/MS"), Set("Product ion tolerance", "10")}), "Caffeine", Vanishes},
        {"ion units", tandem, Do({msms, Page("MS/MS"), Set("Product ion tolerance", "0.1")}),
         Do({Page("MS/MS"), Set("Product ion units", "m/z")}), "Caffeine", Appears},
        {"precursor counts", tandem, msms, Do({Page("MS/MS"), Press("Precursor ±")}), "Caffeine", Differs},
        {"ignored region", tandem, msms, Do({Page("MS/MS"), Set("Ignored region tolerance", "60")}), "Caffeine",
         Differs},
        {"default region", tandem,
         Do({msms, Page("MS/MS"), Press("Precursor ±"), Set("Ignored region tolerance", "0")}),
         Do({Page("MS/MS"), Press("Precursor ±")}), "Caffeine", Differs},
        {"polarity", tandem, msms, Do({Page("MS/MS"), Press("Match Ion Polarity")}), "Caffeine", Vanishes},
        {"no precursor", tandem, Do({msms, Page("Search"), precursor("300")}), Set("Type", "HiRes NoPrecursor"),
         "Caffeine", Appears},
        {"presearch off", tandem, Do({msms, Page("Search"), precursor("300")}), Press("Off"), "Caffeine", Appears},
        {"fast presearch", otherBasePeak, msms, Press("Fast"), "Caffeine", Vanishes},
        {"tandem hybrid", tandem, msms, similarity("MS/MS Hybrid"), "Theophylline", Appears},
    };
    for (const auto& [what, query, before, change, compound, expected] : cases) {
        SCOPED_TRACE(what);
        Reset();
        const auto [oldRank, old] = Find(EditAndSearch(Spectrum, {Page("Search"), before}, query), compound);
        const auto [rank, now] = Find(EditAndSearch(Spectrum, {Page("Search"), change}, query), compound);
        ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
        const bool stays = oldRank >= 0 && rank >= 0;
        const std::map<Change, bool> seen{
            {Appears, oldRank < 0 && rank >= 0},     {Rises, stays && now.match > old.match},
            {Falls, stays && now.match < old.match}, {Vanishes, oldRank >= 0 && rank < 0},
            {Climbs, stays && rank < oldRank},       {Differs, stays && now != old}};
        EXPECT_TRUE(seen.at(expected)) << "row " << oldRank << " with " << old.match << " became row " << rank
                                       << " with " << now.match;
    }
}

TEST_F(OptionEffects, StructureOptionsChangeTheStructureSearch) {
    engine.SetExtendedOptions(true);
    const CSpectrum query = Read("mainlib", heptaneId);
    const Step noRings = Press("Match Number of Rings");
    const Step noClusters = Press("Match Number of Clusters");
    const Step anyRings = Do({noRings, noClusters});
    const struct {
        const char* what;
        Step before;
        Step change;
    } cases[] = {
        {"rings", noClusters, noRings},
        {"clusters", noRings, noClusters},
        {"homologues", anyRings, Press("Show Homologues")},
        {"library", anyRings,
         Do({Page("Libraries"), Set("Spectrum or Structure Search", "Structure search"),
             Include("Libraries", "userlib")})},
    };
    for (const auto& [what, before, change] : cases) {
        SCOPED_TRACE(what);
        Reset();
        const auto old = EditAndSearch(Structure, {before}, query).scores;
        EXPECT_NE(EditAndSearch(Structure, {change}, query).scores, old);
    }

    Reset();
    const auto byDistance = EditAndSearch(Structure, {anyRings, Press("Sort by distance")}, Read("mainlib", phenolId));
    EXPECT_TRUE(std::ranges::is_sorted(byDistance.scores, std::greater(), &HitScoreRecord::reverseMatch));
}

TEST_F(OptionEffects, WeightsCountOnceEnteredAndConfirmed) {
    const CSpectrum query = Read("mainlib", tolueneId);
    const auto scores = [&] { return StructureSimilaritySearch(engine, query, Weights::Current).value().scores; };
    const auto enter = [](QString weight) -> Step {
        return Do({Set("New weight", weight),
                   [](QDialog& dialog) { QTest::keyClick(&ControlLabelled(dialog, "New weight"), Qt::Key_Return); }});
    };
    const auto edit = [&](Steps steps) {
        Expect(std::move(steps));
        return EditGroupWeights(workbench, query->molecule);
    };
    ASSERT_TRUE(edit({[](QDialog& dialog) { Screenshot(dialog, "weights"); }, confirm}));
    const auto usual = scores();

    // Refused, and none of them is taken for the weight that its leading digits or its want of them would give.
    EXPECT_TRUE(edit({enter("10001"), enter("1,000"), enter("abc"), enter("-1"), Set("New weight", "0"), confirm}));
    EXPECT_EQ(messages.texts, QStringList(4, "Please enter weight between 0 and 10000"));
    EXPECT_EQ(scores(), usual);
    EXPECT_TRUE(edit({enter("0"), confirm}));
    EXPECT_FALSE(edit({Press("Set default weights")}));
    EXPECT_NE(scores(), usual);
    EXPECT_TRUE(edit({Press("Set default weights"), confirm}));
    EXPECT_EQ(scores(), usual);
}

}  // namespace
}  // namespace zarnms::test
