/*
 * Loads option records from profile text, sends them through a profile and a binary stream, and
 * checks the texts or engine blocks made from them. Three templates carry the round trips: Loaded
 * parses text, ThroughProfile saves and loads again, and ThroughStream writes, reads and cuts the
 * bytes. Many tests feed values out of range and pin what replaces them, which differs from field
 * to field. The constraint tests go further and read the filled block back with the engine's own
 * reader, so they need an engine initialized first and shut down afterwards.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "base/binary_stream.h"
#include "common/options/display_filters.h"
#include "common/options/msms_hit_filter.h"
#include "common/options/other_search_options.h"
#include "common/options/program_options.h"
#include "common/options/ri_search_settings.h"
#include "common/options/search_constraints.h"
#include "engine/api/constraint_block.h"
#include "engine/api/constraint_conversion.h"
#include "engine/api/engine_call.h"
#include "platform/profile.h"
#include "support/qt/recorders.h"

namespace zarnms {
namespace {

// With empty text the result shows the values that loading sets when no key is given.
template <typename Record>
Record Loaded(std::string_view profileText) {
    Record record;
    record.LoadFromProfile(Profile::Parse(profileText));
    return record;
}

template <typename Record>
Record ThroughProfile(const Record& record) {
    Profile profile;
    record.SaveToProfile(profile);
    // Going through the text form puts the formatting and parsing of numbers to the test, not just
    // the storing of keys.
    return Loaded<Record>(profile.ToText());
}

/// Also checks that every cut of the stream is noticed.
template <typename Record>
Record ThroughStream(const Record& record) {
    BinaryWriter writer;
    record.Write(writer);
    Record copy;
    // The loop includes the full size and ends with it, so the copy returned comes from the one
    // complete read. The same record is read into each time, so that read must also overwrite
    // whatever the cut ones left.
    for (std::size_t size = 0; size <= writer.Bytes().size(); ++size) {
        BinaryReader reader(std::string_view(writer.Bytes()).substr(0, size));
        copy.Read(reader);
        EXPECT_EQ(reader.Ok(), size == writer.Bytes().size());
    }
    return copy;
}

TEST(SearchOptions, LoadsDefaultsAndReplacesWhatIsOutOfRange) {
    const auto fresh = Loaded<CSearchOptions>("");
    EXPECT_TRUE(fresh.applyLimits && fresh.ignorePrecursor && fresh.matchRings && fresh.uncertainPeaks);
    EXPECT_TRUE(fresh.precursorInSpectrum);
    EXPECT_EQ(fresh.minMassKind, MinMassKind::EqualTo);
    EXPECT_EQ(fresh.ionToleranceUnits, ToleranceUnits::Ppm);

    // What replaces a bad value depends on the field: type 9 falls back to Normal, but a precursor
    // of 2.5 is raised to 4. Min Mass Type=3 becomes Off, although a missing key gives EqualTo.
    const auto edited = Loaded<CSearchOptions>(
        "[Search Options]\nType=9\nReverse=256\nParent Mass=2.5\nMin Mass=-150\nMax Mass=100\nMin Mass Type=3\n"
        "Min Abund ON=2\n");
    EXPECT_EQ(edited.type, SearchType::Normal);
    EXPECT_EQ(edited.scoring, Ranking::Full);
    EXPECT_EQ(edited.precursorMz, 4);
    EXPECT_EQ(edited.maxMass, 0);
    EXPECT_EQ(edited.minMassKind, MinMassKind::Off);
    EXPECT_EQ(edited.minAbundanceKind, 1);
    // Beyond any spectrum's m/z, and beyond what the engine takes, a precursor would leave the search without one.
    for (const char* mass : {"1000001", "1e308"})
        EXPECT_EQ(Loaded<CSearchOptions>(fmt::format("[Search Options]\nParent Mass={}\n", mass)).precursorMz, 100);
    // The upper limit itself is accepted; one above it gave 100.
    EXPECT_EQ(Loaded<CSearchOptions>("[Search Options]\nParent Mass=1000000\n").precursorMz, 1000000);

    // A tolerance that no search takes would fail every search of MS/MS spectra; it comes back with its units.
    const struct {
        const char* stored;
        double precursor;
        double ions;
        double ignored;
    } tolerances[] = {
        {"Precursor Tolerance=-1\nIons Tolerance=1e308\nIgnore Precursor Tolerance=-0.5\n", 20, 40, 1.6},
        {"Precursor Tolerance=600\nPrecursor Tolerance Units=0\nIons Tolerance Units=-1\n", 20, 40, 1.6},
        {"Precursor Tolerance=500\nPrecursor Tolerance Units=0\nIons Tolerance=0\n", 500, 0, 1.6},
    };
    for (const auto& [stored, precursor, ions, ignored] : tolerances) {
        const auto loaded = Loaded<CSearchOptions>(std::string("[Search Options]\n") + stored);
        EXPECT_EQ(loaded.precursorTolerance, precursor) << stored;
        EXPECT_EQ(loaded.ionTolerance, ions) << stored;
        EXPECT_EQ(loaded.ignorePrecursorTolerance, ignored) << stored;
        EXPECT_EQ(loaded.ionToleranceUnits, ToleranceUnits::Ppm) << stored;
    }
}

TEST(SearchOptions, ReadTheNumbersThatProfilesStore) {
    // Profiles store these choices as numbers, so a reordered enum would silently change what
    // existing profiles mean. The keys are matched as spelled here, "Preasearch" among them.
    const auto stored = Loaded<CSearchOptions>(
        "[Search Options]\nType=7\nReverse=2\nPreasearch=4\nTMSmode=2\nGlyco Main Score=1\n"
        "Precursor Tolerance Units=0\nIons Tolerance Units=1\n");
    EXPECT_EQ(stored.type, SearchType::HighResolution);
    EXPECT_EQ(stored.scoring, Ranking::Partial);
    EXPECT_EQ(stored.presearch, PresearchMode::ByInchiKey);
    EXPECT_EQ(stored.tmsMode, TmsMode::NonTmsOnly);
    EXPECT_EQ(stored.glycoMainScore, GlycanScore::Glycan);
    EXPECT_EQ(stored.precursorToleranceUnits, ToleranceUnits::Mz);
    EXPECT_EQ(stored.ionToleranceUnits, ToleranceUnits::Ppm);

    // The array index is the stored number: 0 is the standard non-polar column, 2 the polar one.
    const RetentionColumn columns[] = {RetentionColumn::StandardNonPolar, RetentionColumn::SemiStandardNonPolar,
                                       RetentionColumn::Polar};
    for (int stored = 0; stored < 3; ++stored) {
        const std::string text = "[RI Search Options]\nColumn Type=" + std::to_string(stored) + "\n";
        EXPECT_EQ(Loaded<RiSearchSettings>(text).columnType, columns[stored]);
    }
}

TEST(SearchOptions, SurviveProfileAndStreamAndDescribeThemselves) {
    CSearchOptions options(ProgramMode::Tandem);
    // Neither 195.0877 nor 0.1F has an exact binary form, so the comparison fails if the profile
    // text carries too few digits.
    options.precursorMz = 195.0877;
    options.minAbundance = 0.1F;
    options.uncertainPeaks = options.matchRings = options.maxMassOn = true;
    options.structureKey = "KEY";
    EXPECT_EQ(ThroughProfile(options), options);
    EXPECT_EQ(ThroughStream(options), options);
    BinaryWriter writer;
    options.Write(writer);
    // Pins the size of the stream, which a round trip cannot do because both sides would change
    // together: 131 bytes, then 4 for a length and 3 for "KEY".
    EXPECT_EQ(writer.Bytes().size(), 131U + 4 + 3);

    // With 0 as the first argument the record's own precursor is described. Below, 92 takes its
    // place, and the query RI is named because it is not 0.
    EXPECT_EQ(options.Describe(0, 300, 0), "MS/MS precursor = 195.0877, Presearch Default");
    options.type = SearchType::Hybrid;
    options.scoring = Ranking::Reverse;
    options.presearch = PresearchMode::ByMass;
    EXPECT_EQ(options.Describe(92, 0, 760),
              "EI Hybrid precursor = 92, query RI = 760, Impurity Tolerant Search, Presearch MW=1");
}

TEST(AccurateMassOptions, MakeEngineAndDisplayTexts) {
    auto exact = Loaded<CExactMassOptions>("[Exact Mass Search Options]\nExMass Type=2\nExMass Peaks=20\n");
    EXPECT_EQ(exact.ToEngineText(), "m=1 ");
    exact.valueKind = MassValueKind::Mz;
    exact.value = "301.1410";
    exact.uncertainty = "5";
    exact.gainOrLossFormula = "Na";
    exact.amongIsotopes = true;
    // The value stays text up to the engine, so "301.1410" keeps its last zero. Each part ends
    // with a space, the last one too.
    EXPECT_EQ(exact.ToEngineText(), "m=301.1410 r=5 g=Na c=1 e=1 ");
    EXPECT_EQ(exact.Describe(), "m/z = 301.1410(+1) - Na ±5 ppm, 2 isotopes");

    // Protonation ties hydrogen to the charge, so a charge of -2 gives l=2H. A tolerance in
    // Units=2 goes out as a=, where ppm goes out as r=.
    const std::pair<const char*, const char*> precursors[]{
        {"Value=C6H6\nType=2\nCharge=0", "f=C6H6 "},
        {"Value=C6H6\nType=2\nCharge=-2\nProtonation=1\nMatch Polarity=0\nPrecursor Type=1",
         "f=C6H6 l=2H c=-2 p=0 i=1 "},
        {"Value=78\nUnits=2\nTolerance=3", "m=78 a=3 c=1 "},
        {"Value=78\nType=1\nPolarity=1", "m=78 p=- "},
    };
    for (const auto& [keys, text] : precursors)
        EXPECT_EQ(Loaded<CPrecursorSearchOptions>(std::string("[Precursor Search Options]\n") + keys).ToEngineText(),
                  text);
}

TEST(AnyPeaksOptions, KeepTheValidEntries) {
    // Of the eight peaks four are kept. Peak4 has its range reversed (10 to 5), Peak5 has an open
    // quote, Peak6 has an unknown type, and Peak7 is valid but lies beyond the count of 7.
    const auto options = Loaded<CAnyPeaksOptions>(R"([Search AnyPeaks Options]
Other=4
Peaks=7
Peak0=12 5 100 N 0 0 "" ""
Peak1=400 0 100 E 1 0 "301.1410" "5"
Peak2=0 0 100 A 1 1 "77.04" "2"
Peak3=0 0 100 D 1 0 "H2O" ""
Peak4=77 10 5 N
Peak5=0 0 100 E 1 0 "301
Peak6=77 1 5 X
Peak7=77 1 5 N
)");
    QStringList texts;
    for (const AnyPeakEntry& entry : options.entries)
        texts += entry.ToEngineText() + '|' + entry.Describe();
    // A plain peak has no engine text, so the first item starts with the separator.
    EXPECT_EQ(texts, (QStringList{"|12", "m=301.1410 r=5 c=1 |301.1410(+) ±5 ppm", "m=77.04 p=- a=2 |77.04(-) ±2 mmu/z",
                                  "f=H2O |H2O"}));
    EXPECT_EQ(options.peaksRequired, 4);
    CAnyPeaksOptions polar = options;
    // The two polarities are changed so that the round trip also meets a positive entry of the
    // second kind and a negative formula.
    polar.entries[2].polarity = PeakPolarity::Positive;
    polar.entries[3].polarity = PeakPolarity::Negative;
    for (const CAnyPeaksOptions& record : {options, polar}) {
        EXPECT_EQ(ThroughProfile(record), record);
        EXPECT_EQ(ThroughStream(record), record);
    }
}

TEST(SmallOptionRecords, FollowTheirRangesAndTheMode) {
    EXPECT_EQ(Loaded<COtherSearchOptions>("[Other Searches Options]\nSeq Hitlist size=6000").sequentialHitListSize,
              6000);
    // A profile value takes one line, so a tab stands in it for the line break.
    EXPECT_EQ(Loaded<CPeptideSearchOptions>("[Peptide Search Options]\nComment Fields=A\tB").commentFields, "A\r\nB");
    EXPECT_EQ(Loaded<RiSearchSettings>("[RI Search Options]\nSlope=-1").PenaltyRate(), 50);

    const auto derivatives = Loaded<CShowDerivativeOptions>(
        "[Show Derivative]\nSilylation=1\nSilylation Selected=1\nAcylation=1\nAcylation Selected=7\nBidentate "
        "Selected=2");
    // The same choices give a mask in EI mode and none in tandem mode.
    EXPECT_EQ(derivatives.GetMask(ProgramMode::Ei), 0x30000U);
    EXPECT_EQ(derivatives.GetMask(ProgramMode::Tandem), 0U);

    CMsMsHitFilter filter;
    // The instrument types are a bit mask stored as a signed decimal: -63 is ~0x3E in 32 bits.
    const Profile profile = Profile::Parse("[Hits]\nActive=1\nPolarity=5\nInstrument Type=-63");
    filter.LoadFromProfile(profile, "Hits", ProgramMode::Ei);
    // In EI mode the filter stays inactive although the profile says Active=1, and polarity 5 is
    // replaced by the default. The mask is loaded all the same.
    EXPECT_EQ(filter, (CMsMsHitFilter{.instrumentTypes = ~0x3EU}));
    filter.LoadFromProfile(profile, "Hits", ProgramMode::Any);
    EXPECT_TRUE(filter.active);
}

TEST(ProgramOptions, ReplaceWhatIsOutOfRangeAndKeepTheColoursThatAreNotGiven) {
    const auto loaded = [](std::string_view text) {
        CProgramOptions options;
        options.Load(Profile::Parse(text));
        return options;
    };
    // Just outside the range on either side; the SOS permission of 2 next to it is the highest
    // value and must be kept.
    for (const char* permission : {"3", "-1"}) {
        const auto options = loaded(std::string("[MAIN]\nWeb Permission=") + permission + "\nWeb SOS Permission=2");
        EXPECT_EQ(options.webPermission, WebPermission::Ask) << permission;
        EXPECT_EQ(options.webSosPermission, WebPermission::Never) << permission;
    }

    const auto options = loaded(
        "[MAIN]\nDIZU Color=1 2 3\nDIZU Annotation=1\n[Import]\nInsource Peak Accuracy=9\nPeak Accuracy=2\n"
        "Threshold Percent=150\nThreshold Absolute=20.5\nCoeff=x\n[Export]\nCoeff=1.5\n");
    const ViewColorList defaults = DizuOptions::DefaultColors();
    ASSERT_EQ(options.dizu.colors.size(), defaults.size());
    for (std::size_t entry = 0; entry < defaults.size(); ++entry)
        EXPECT_EQ(options.dizu.colors[entry].color.value, entry < 3 ? entry + 1 : defaults[entry].color.value) << entry;
    EXPECT_TRUE(options.dizu.showAnnotation);

    const CImpExpSpect& import = options.spectrumImport;
    // An accuracy of 9 becomes full accuracy, whereas 150 percent becomes 0, which is no
    // threshold, rather than 100.
    EXPECT_EQ(import.insourcePeakAccuracy, FileReadOptions::fullAccuracy);
    EXPECT_EQ(import.precursorAccuracy, 2);
    EXPECT_EQ(import.thresholdPercent, 0);
    EXPECT_EQ(import.thresholdAbsolute, 20.5);
    EXPECT_EQ(std::pair(import.mzFactor, import.mzOffset), std::pair(1.0, 0.0));
    // Import and export have a key of the same name in different sections: the unreadable import
    // factor falls back to 1 without touching the 1.5 for export.
    EXPECT_EQ(std::pair(options.spectrumExport.mzFactor, options.spectrumExport.mzOffset), std::pair(1.5, 0.0));
}

// Holds one well-filled set of constraints and a running engine. The tests switch parts off or
// break single values, so a changed value here reaches many expectations.
class Constraints : public testing::Test {
protected:
    Constraints() {
        EXPECT_EQ(EngineCall(&request, EngineOp::Initialize), engineResult::ok);
        // Searches left out here, the sequential one for example, stay unconstrained whatever is
        // active; a test that needs them sets their flag itself.
        c.useInLibrarySearch = c.useInFormulaSearch = c.useInPrecursorSearch = true;
        c.mwActive = c.elementsActive = c.elementCountsActive = c.tagsActive = c.exactMassActive = true;
        c.minMw = 50;
        c.elements = QStringList{"C", "Cl"};
        c.elementCounts = {{"C", CountRelation::Greater, 12}};
        // No flag for the peaks is set, so they must survive saving but not reach the engine.
        c.peaks = {{77, 10, 500, PeakType::Loss}};
        c.tags = "a=1\nb=2";
        // The bounds are given high before low on purpose; the engine is expected to see 2 to 5.
        c.protons = {true, RangeMode::Range, "5", "2", ""};
        c.exactMass.value = "200";
    }
    // The next test starts the engine again, and says so when it cannot.
    ~Constraints() override { static_cast<void>(EngineCall(&request, EngineOp::Shutdown)); }

    // The same request must serve both the start and the end of the engine.
    EngineRequest request{};
    EngineConstraintBlock block{};
    CSearchConstraints c;
};

TEST_F(Constraints, SurviveProfileAndStream) {
    EXPECT_EQ(ThroughProfile(c), c);
    EXPECT_EQ(ThroughStream(c), c);

    // Entries that cannot be used are dropped one by one, without losing the valid ones beside
    // them: of four counts "C > 12" remains, and of four elements "c" and " Cl" remain, tidied to
    // C and Cl. Peak type E, valid among the any-peaks entries, is not valid here.
    const auto edited = Loaded<CSearchConstraints>(
        "[Constraints]\nNum Compare Elements=4\nCompare Elements0=Xx> 1\nCompare Elements1=C\n"
        "Compare Elements2=Cl< 100\nCompare Elements3=C > 12\nNum AnyPeaks=1\nAnyPeaks0=77 1 5 E\n"
        "MINMW=300\nMAXMW=100\nNum Elements=4\nElements0=\nElements1=c\nElements2=Xx\nElements3= Cl\n");
    EXPECT_EQ(edited.elementCounts, c.elementCounts);
    EXPECT_EQ(edited.elements, c.elements) << "an empty or unknown symbol failed every search that used them";
    EXPECT_TRUE(edited.peaks.empty());
    // Reversed weights are swapped, not discarded.
    EXPECT_EQ(std::pair(edited.minMw, edited.maxMw), std::pair(100, 300));
}

TEST_F(Constraints, ReachTheEngineAsFarAsSearchAndModeAllow) {
    ASSERT_TRUE(c.ToEngineBlock(block, SearchKind::Spectrum, ProgramMode::Any));
    const engine::Constraints all = engine::ReadConstraintBlock(&block);
    // The upper bound of 2000 is the record's own default, as the fixture sets the lower one
    // alone.
    EXPECT_EQ(all.molecularWeight, (engine::IntRange{50, 2000}));
    // The engine works with atomic numbers: C is 6 and Cl is 17.
    EXPECT_EQ(all.elements, (std::vector{6, 17}));
    // Greater is strict, so more than 12 becomes a range from 13 on.
    EXPECT_EQ(all.atomCounts.at(0).count, (engine::IntRange{13, INT_MAX}));
    EXPECT_EQ(all.mobileProtons, (engine::IntRange{2, 5}));
    // The fixture gives a mass of 200 without an uncertainty; the default widens it by 0.5.
    EXPECT_NEAR(all.exactMass.value().high, 200.5, 1e-5);
    EXPECT_TRUE(all.peaks.empty() && !all.charge && !all.tags.Empty());

    // The block still holds the constraints of the call above, so the empty fields also show that
    // it is filled anew and not added to.
    ASSERT_TRUE(c.ToEngineBlock(block, SearchKind::Formula, ProgramMode::Ei));
    const engine::Constraints few = engine::ReadConstraintBlock(&block);
    EXPECT_TRUE(!few.molecularWeight && few.elements.empty() && !few.mobileProtons && !few.exactMass);

    // The searches that fix the mass are narrowed by no mass row that their page shows disabled; that for a precursor
    // m/z by the exact mass alone.
    const std::tuple<SearchKind, bool, bool> kinds[] = {{SearchKind::NominalMass, false, false},
                                                        {SearchKind::ExactMass, false, false},
                                                        {SearchKind::Precursor, false, true}};
    for (const auto& [kind, weights, exactMass] : kinds) {
        ASSERT_TRUE(c.ToEngineBlock(block, kind, ProgramMode::Any));
        const engine::Constraints read = engine::ReadConstraintBlock(&block);
        EXPECT_EQ(read.molecularWeight.has_value(), weights) << static_cast<int>(kind);
        EXPECT_EQ(read.exactMass.has_value(), exactMass) << static_cast<int>(kind);
    }
    // An exact mass that gives no window refuses the search, which would otherwise pass for one within it.
    test::MessageRecorder messages;
    c.exactMass.value = "none";
    EXPECT_FALSE(c.ToEngineBlock(block, SearchKind::Spectrum, ProgramMode::Any));
    EXPECT_THAT(messages.texts,
                testing::ElementsAre("Error: Exact Mass constraint error -4.\n\"none\" is not a number"));
    // An empty mass differs from an unreadable one: it sets no constraint and the search goes
    // ahead.
    c.exactMass.value.clear();
    ASSERT_TRUE(c.ToEngineBlock(block, SearchKind::Spectrum, ProgramMode::Any));
    EXPECT_FALSE(engine::ReadConstraintBlock(&block).exactMass);
}

TEST_F(Constraints, NeverOverrunTheBlock) {
    test::MessageRecorder messages;
    // Twelve elements for ten places: the surplus is cut and the call succeeds, while a name
    // fragment of 39 letters, one too long, is refused.
    c.elements = QString("C H N O S P F I B K V W").split(' ');
    c.nameActive = true;
    c.nameFragment = QString(38, 'a');
    EXPECT_TRUE(c.ToEngineBlock(block, SearchKind::Spectrum, ProgramMode::Any));
    EXPECT_EQ(block.presentCount, 10);
    c.nameFragment += 'a';
    EXPECT_FALSE(c.ToEngineBlock(block, SearchKind::Spectrum, ProgramMode::Any));
    // The recorder covers both calls, so the single message belongs to the refused name; cutting
    // the elements says nothing.
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(Constraints, ApplyAndAreDescribedByKindOfSearch) {
    using enum ProgramMode;
    // The same constraints are described differently by search: the proton range appears as
    // "Peptide specific" for the tandem type but not for the normal ones, and the precursor search
    // leaves out MW.
    EXPECT_EQ(c.Describe(SearchKind::Spectrum, Any, SearchType::Tandem, PresearchMode::Off),
              "MW; Elements Value; Elements Present; Tags in Comment;Peptide specific;Exact Mass;");
    EXPECT_EQ(c.Describe(SearchKind::Formula, Any, SearchType::Normal, PresearchMode::Off), "Tags in Comment;");
    EXPECT_EQ(c.Describe(SearchKind::Precursor, Any, SearchType::Normal, PresearchMode::Off),
              "Elements Value; Elements Present; Tags in Comment;Exact Mass;");
    EXPECT_FALSE(c.AppliesTo(SearchKind::Cas, Any) || c.AppliesTo(SearchKind::Sequential, Any));

    c.tagsActive = c.protons.active = false;
    // Tags were the last constraint that a formula search takes; the weight, elements and exact
    // mass still active do not count for it.
    EXPECT_FALSE(c.AppliesTo(SearchKind::Formula, Any));
    c.elementsActive = c.elementCountsActive = false;
    c.useInExactMassSearch = c.useInMwSearch = true;
    // Both searches are switched on and both mass rows are active, but a search that fixes the
    // mass ignores them, so nothing is left to constrain it.
    EXPECT_FALSE(c.AppliesTo(SearchKind::NominalMass, Any) || c.AppliesTo(SearchKind::ExactMass, Any));
    EXPECT_TRUE(c.AppliesTo(SearchKind::Precursor, Any));
    c.exactMassActive = false;
    // The weight is still active, so this shows that it alone does not constrain a precursor
    // search.
    EXPECT_FALSE(c.AppliesTo(SearchKind::Precursor, Any));
    c.elementsActive = c.elementCountsActive = c.exactMassActive = false;
    EXPECT_TRUE(c.AppliesTo(SearchKind::Structure, Any));
    // A range that starts at 1 and keeps the default upper bound excludes nothing, so the row no
    // longer counts although it is still active.
    c.minMw = 1;
    EXPECT_FALSE(c.AppliesTo(SearchKind::Structure, Any));
}

// In EI mode the engine is sent none of the constraints of tandem spectra, and the editors of most of them are not
// shown: one left active must neither mark a search as constrained nor be said to act.
TEST(TandemConstraints, ActOutsideEiModeOnly) {
    // Each function switches on one constraint of tandem spectra, with a value where the switch
    // alone would say nothing.
    const std::function<void(CSearchConstraints&)> activate[] = {
        [](CSearchConstraints& c) { c.charge.active = true; },
        [](CSearchConstraints& c) { c.protons.active = true; },
        [](CSearchConstraints& c) { c.residues.active = true; },
        [](CSearchConstraints& c) { c.peptideSequenceActive = true, c.peptideSequence = "PEPTIDE"; },
        [](CSearchConstraints& c) { c.instrumentTypesActive = true, c.instrumentTypes = 4; },
        [](CSearchConstraints& c) { c.precursorTypesActive = true, c.precursorTypes = 2; },
    };
    for (std::size_t i = 0; i < std::size(activate); ++i) {
        // A new record for each pass keeps the constraints apart; otherwise one that fails to act
        // would be hidden by those before it.
        CSearchConstraints c;
        c.useInLibrarySearch = c.useInSequentialSearch = true;
        activate[i](c);
        EXPECT_TRUE(c.AppliesTo(SearchKind::Spectrum, ProgramMode::Tandem)) << i;
        EXPECT_FALSE(c.AppliesTo(SearchKind::Spectrum, ProgramMode::Ei)) << i;
        // Describe must agree with AppliesTo: a text outside EI mode and none within it, here for
        // the sequential search.
        EXPECT_NE(c.Describe(SearchKind::Sequential, ProgramMode::Any, SearchType::Normal, PresearchMode::Default), "")
            << i;
        EXPECT_EQ(c.Describe(SearchKind::Sequential, ProgramMode::Ei, SearchType::Normal, PresearchMode::Default), "")
            << i;
    }
}

}  // namespace
}  // namespace zarnms
