/*
 * Checks the small languages in which a user limits a search: mass texts, tag queries and peptide
 * patterns. Each test runs a table of texts against expected results, and most also list texts
 * that must throw an Error. Mass texts become a window with a low and a high end, while queries
 * and patterns are matched against a spectrum's fields or residues.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "engine/constraints/mass_window.h"
#include "engine/constraints/peptide_pattern.h"
#include "engine/constraints/tag_query.h"

namespace zarnms::engine {
namespace {

using formats::Polarity;
using formats::Tag;

constexpr double caffeine = 194.080376;

// The tables give centre and half width, which are easier to work out by hand than the two ends.
void ExpectWindow(const MassWindow& window, double centre, double uncertainty) {
    EXPECT_NEAR((window.low + window.high) / 2, centre, 3e-6);
    EXPECT_NEAR((window.high - window.low) / 2, uncertainty, 1e-6);
}

TEST(MassText, GivesTheNeutralMass) {
    // Without r or a, a mass is uncertain by half its last digit: 194.08 gives 0.005. r is in
    // millionths and a in thousandths, and a=0 still leaves a narrow window. A charge is undone:
    // 98.047464 * 2, less H2, plus two electrons of 0.000549 gives caffeine, and the uncertainty
    // doubles as well.
    const std::tuple<const char*, double, double> cases[]{
        {"m=1 ", 1, 0.5},
        {"m=194.08 ", 194.08, 0.005},
        {"m=200 r=5 ", 200, 0.001},
        {"m=200 a=0 ", 200, 0.00001},
        {"f=C8 H10 N4 O2 ", caffeine, 0.001941},
        {"m=195.087652 a=2 g=H c=1 e=1 ", caffeine, 0.002},
        {"m=195.088201 a=2 g=H c=1 e=0 ", caffeine, 0.002},
        {"m=193.073100 a=2 l=H c=-1 e=1 ", caffeine, 0.002},
        {"m=98.047464 a=2 g=H2 c=2 e=1 ", caffeine, 0.004},
        {"m=91.054227 p=+ a=1 ", 91.054775, 0.001},
        {"m=34.969401 p=- a=1 ", 34.968853, 0.001},
    };
    for (const auto& [text, centre, uncertainty] : cases) {
        SCOPED_TRACE(text);
        ExpectWindow(NeutralMassWindow(text), centre, uncertainty);
    }
}

TEST(MassText, GivesThePrecursorAndItsPolarity) {
    // Here the charge is applied: 400 with c=2 becomes 200, and its uncertainty is halved. The
    // charge's sign gives the polarity unless p is set, and p=0 leaves it open. For Br2, i=2 takes
    // one atom each of 79Br and 81Br.
    const std::tuple<const char*, double, double, std::optional<Polarity>> cases[]{
        {"m=195.0877 a=1 p=- ", 195.0877, 0.001, Polarity::Negative},
        {"m=195.0877 a=1 p=0 ", 195.0877, 0.001, std::nullopt},
        {"m=400 a=2 c=2 ", 200, 0.001, Polarity::Positive},
        {"f=C8H10N4O2 a=1 g=1H c=1 ", 195.087652, 0.001, Polarity::Positive},
        {"f=C8H10N4O2 a=2 l=2H c=-2 p=0 ", 96.032912, 0.001, std::nullopt},
        {"f=Br2 a=1 c=-1 i=2 ", 159.835177, 0.001, Polarity::Negative},
    };
    for (const auto& [text, centre, uncertainty, polarity] : cases) {
        SCOPED_TRACE(text);
        ExpectWindow(ParsePrecursorQuery(text).mz, centre, uncertainty);
        EXPECT_EQ(ParsePrecursorQuery(text).polarity, polarity);
    }
}

TEST(MassText, RefusesWhatItCannotRead) {
    for (const char* text : {"", "12", "m", "m= ", "m==", "m=x", "m=0", "m=1e30", "f=", "f=Xx", "m=5 f=C", "m=5 m=6",
                             "m=5 z=1", "m=5 a=-1", "m=5 p=x", "m=5 g=C", "m=5 c=99999999999", "m=5 a=1e30"})
        EXPECT_THROW(NeutralMassWindow(text), Error) << text;
}

TEST(MassText, PackedWindowCoversTheWindowAndNeverMeansNone) {
    // Packing may widen a window but must not narrow it, or a mass at its edge would be lost.
    for (const MassWindow window : {MassWindow{0.5, 0.6}, {0.9, 0.95}, {0.999995, 1.000005}, {194.08, 194.0801}}) {
        const PackedWindow packed = Pack(window);
        EXPECT_TRUE(Unpack(packed).Contains(window.low) && Unpack(packed).Contains(window.high)) << window.low;
    }
    EXPECT_NEAR(Unpack(Pack({194.08, 195})).low, 194.08, 2e-6);
    // A low end below zero must not become 0, which would read as no window.
    EXPECT_NE(Pack({-3, 5}).low, 0U);
}

TEST(TagQuery, TestsPairsOfTheCommentAndNamedFields) {
    formats::Spectrum spectrum;
    spectrum.comment = R"(Consensus Parent=520.25; Protein="Serum albumin" "Lab name=Zurich West" Nreps=12/34)";
    spectrum.tags.Add(Tag::CollisionEnergy, "NCE=35%");
    spectrum.tags.Add(Tag::InstrumentType, "HCD");
    // A quoted value must equal the whole field, an unquoted one may be part of it, and case is
    // ignored. ^ negates, so a missing field passes. Ranges work in either order, 12/34 counts as
    // 12, and every line of a query must hold.
    const std::pair<const char*, bool> cases[]{
        {"", true},
        {"protein = \"serum albumin\"", true},
        {"Protein = \"serum\"", false},
        {"Protein = album", true},
        {"Protein = ^album", false},
        {"Protein = ^\"serum\"", true},
        {"Lab name = west", true},
        {"Parent = 520.250", true},
        {"Parent = 520", false},
        {"Parent = 600:500", true},
        {"Parent = ^500:600", false},
        {"Parent > 520.25", false},
        {"Parent >= 520.25", true},
        {"Nreps < 13", true},
        {"Collision_energy = 30:40", true},
        {"Instrument_type = \"HCD\"\n\nParent < 100", false},
        {"Instrument = HCD", false},
        {"Missing = ^x", true},
        {"consensus", true},
        {"^consensus", false},
        {"\"parent=520\"", true},
    };
    for (const auto& [query, matches] : cases)
        EXPECT_EQ(TagQuery(query).Matches(TagText(spectrum)), matches) << query;
    for (const char* query : {"= x", "Tag =", "Tag = ^", "Tag = \"", "Tag = \"open", "Tag > x", "Tag <"})
        EXPECT_THROW(TagQuery{query}, Error) << query;
}

TEST(PeptidePattern, FindsMotifs) {
    // A dot ties a motif to an end of the peptide, and motifs on separate lines must all be found.
    // Ten question marks fail because there are only nine residues.
    const std::pair<const char*, bool> cases[]{
        {"", true},       {".ACG", true},  {".CG", false},   {"ehr.", true},        {"EH.", false},
        {"SPY", true},    {"S?Y", true},   {"Y[ET]H", true}, {"Y[^ET]", false},     {".ACGSPYEHR.", true},
        {".ACG.", false}, {"AC\nR", true}, {"AC\nW", false}, {"??????????", false},
    };
    for (const auto& [pattern, matches] : cases)
        EXPECT_EQ(PeptidePattern(pattern).Matches("ACGSPYEHR"), matches) << pattern;
    for (const char* pattern : {".", "..", "A.C", "[ET", "[]", "[^]", "[", "A1", "A]"})
        EXPECT_THROW(PeptidePattern{pattern}, Error) << pattern;
}

TEST(PeptidePattern, TakesResiduesFromTheFieldOrTheName) {
    formats::Spectrum spectrum;
    spectrum.precursorMz = 500;
    spectrum.name = "Caffeine/2 salt";
    EXPECT_EQ(PeptideResidues(spectrum), "");
    spectrum.name = "AM(O)EK/2_1(1,M,Oxidation)";
    EXPECT_EQ(PeptideResidues(spectrum), "AMEK");
    // The name still reads as a peptide, so this shows that the field wins. Neighbours beyond the
    // dots and the bracketed change are dropped.
    spectrum.tags.Add(Tag::PeptideSequence, "K.HC[+57]R.L");
    EXPECT_EQ(PeptideResidues(spectrum), "HCR");
}

}  // namespace
}  // namespace zarnms::engine
