// Sets the options on their pages, searches the measured libraries with them, and checks every hit against the rule.
#include <QRegularExpression>
#include <QSpinBox>

#include <fstream>
#include <ranges>

#include "common/spectrum/tagged_fields.h"
#include "options/sheet_fixture.h"
#include "support/locations.h"

namespace zarnms::test {
namespace {

using enum SearchKind;

/// The element counts of a formula as the libraries write it.
std::map<QString, int> Elements(const QString& formula) {
    // "C8H10N4O2" gives C 8, H 10, N 4 and O 2. An element without a number counts as one, and one
    // that is written twice is summed. "Cl" is read as one element because the small letter is
    // taken whenever it is there. An empty formula gives an empty map.
    std::map<QString, int> counts;
    static const QRegularExpression element("([A-Z][a-z]?)(\\d*)");
    for (auto match = element.globalMatch(formula); match.hasNext();) {
        const auto found = match.next();
        counts[found.captured(1)] += found.captured(2).isEmpty() ? 1 : found.captured(2).toInt();
    }
    return counts;
}

int Abundance(const CSpectrum& spectrum, int mz) {
    for (const SpectrumPeak& peak : spectrum->peaks)
        if (peak.mz == mz)
            return peak.abundance;
    // Differs from an abundance of 0, so that ">= 0" asks whether the peak is there at all, while
    // "<= 0" takes a missing peak and an empty one alike.
    return -1;
}

/// By name, or by silicon with the trimethylsilyl ion where the name tells of no other silyl group.
bool IsTms(const CSpectrum& spectrum) {
    const QString name = spectrum.DisplayName();
    if (name.contains("TMS") || name.contains("trimethylsil", Qt::CaseInsensitive))
        return true;
    // Reached only when the name does not tell of TMS, so "sil" in the name here means some other
    // silyl group. Silicon alone is not enough: the ion at m/z 73 must be present, at whatever
    // abundance.
    return Elements(spectrum->formula).contains("Si") && !name.contains("sil", Qt::CaseInsensitive) &&
           !name.contains("DMS") && Abundance(spectrum, 73) >= 0;
}

// The limit is a share of the centre, not of the value: 5.5 ppm of 194.0804 is about 0.0011. The
// centre must be positive, since a negative one would give a negative limit that no value meets.
bool Within(double value, double centre, double ppm) {
    return std::abs(value - centre) <= centre * ppm * 1e-6;
}

using Rule = std::function<bool(const CSpectrum&)>;

/// A precursor of this m/z, measured as such a search takes it, and of this polarity.
Rule Ion(double mz, char polarity) {
    // A fixed width in m/z and not in ppm. The returned rule copies the m/z and the polarity,
    // because it is called long after this function has returned.
    constexpr double measured = 0.01;
    return [=](const CSpectrum& s) { return std::abs(s.PrecursorMz() - mz) < measured && s->polarity == polarity; };
}

/// Within 5 ppm, and the rounding of the stored mass.
Rule OfExactMass(double mass) {
    // The searches ask for 5 ppm; the other 0.5 ppm is the allowance for rounding, about 0.0001 at
    // a mass of 194.
    return [=](const CSpectrum& s) { return Within(s.ExactMass(), mass, 5.5); };
}

// A record ends at the first empty line or at the end of the file. The line breaks that getline
// removes are put back, as the import needs the lines apart. A file that cannot be opened gives an
// empty text.
std::string FirstRecord(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line, text;
    while (std::getline(in, line) && !line.empty())
        text += line + '\n';
    return text;
}

// Gives a test one measured library at a time. Use builds the library on demand and makes it the
// only one that is searched; Hits then reads the found spectra back, so that rules judge the
// stored data and not what the search says about it.
class MeasuredOptions : public OptionsTest {
protected:
    /// Searches only the library made of this file, which is made when it is first asked for.
    void Use(const QString& library) {
        // These are the only names that Use accepts; at() throws for others.
        static const std::map<QString, std::filesystem::path> sources{{"massbank", "library/ei-reference.msp"},
                                                                      {"msmsbank", "library/msms-reference.msp"}};
        // A negative index means that this test has not built the library yet. The list is a
        // member and each test has its own fixture object, so a library is built once per test and
        // reused by the later cases of that test.
        if (withMeasured.FindByName(library) < 0) {
            const std::filesystem::path source[] = {RealData(sources.at(library))};
            engine::BuildLibrary(folder.Path() / library.toStdString(), engine::LibraryKind::User, source);
            // The update starts from the list with the libraries built so far, or from the
            // installed ones the first time. With "massbank" built first, "msmsbank" is thus added
            // to a list that still has it. The updated list is then kept for later calls.
            engine.Libraries() = withMeasured.Count() > 0 ? withMeasured : installed;
            engine.UpdateLibraryList();
            withMeasured = engine.Libraries();
        }
        // Reset comes before the list is assigned, so that the list and the orders set below are
        // the ones in force when Use returns.
        OptionsTest::Reset();
        engine.Libraries() = withMeasured;
        // Every kind of search gets this one library, so a case may use whichever kind it needs
        // and hits cannot come from elsewhere.
        for (const SearchKind kind : {Spectrum, Formula, NominalMass, AnyPeaks, Sequential, ExactMass, Precursor})
            engine.Libraries().SetSearchOrder({library}, kind);
    }

    // Reads each hit from its library by its locator, in the order of the result and without the
    // molecule. A hit that cannot be read makes value() throw, which fails the test instead of
    // dropping the hit unseen.
    std::vector<CSpectrum> Hits(const CSearchResult& result) const {
        std::vector<CSpectrum> spectra;
        for (const SpectrumLocator& locator : result.hits)
            spectra.push_back(ReadSpectrum(engine, locator, {.molecule = false}).value());
        return spectra;
    }

    // The library list with the measured libraries built so far; empty until the first call of
    // Use.
    CLibraryList withMeasured;
};

TEST_F(MeasuredOptions, EveryHitMeetsTheConstraintsAndInputs) {
    SKIP_WITHOUT_REAL_DATA();
    // Raises the limit on hits, so that the sequential cases check many more spectra against their
    // rules. The loop below adds it to those cases only.
    const Step many = Do({Page("Options"), Set("Max Num of Hits", "6000")});
    // Enters one condition on an element and adds it to the list. Each call presses Add, so three
    // calls give three conditions that must hold together.
    const auto count = [](QString element, QString relation, QString number) {
        return Do({Set("Element", element), Set("<, =, or >", relation), Set("than number", number), Press("Add")});
    };
    // Each case pairs steps on the sheet with a rule that works out the same condition from the
    // stored spectrum. Stored abundances go up to 999 for the base peak, so 50 percent is 499.5
    // and the smallest whole abundance that meets it is 500.
    const struct {
        const char* what;
        QString library;
        SearchKind kind;
        Steps steps;
        Rule rule;
    } cases[] = {
        {"MW",
         "massbank",
         Sequential,
         {Set("From", "150"), Set("To", "152")},
         [](const CSpectrum& s) { return s->nominalMass >= 150 && s->nominalMass <= 152; }},
        {"name",
         "massbank",
         Sequential,
         {Constraint("Name Fragment"), Set("Name Fragment", "chloro")},
         [](const CSpectrum& s) { return s.DisplayName().contains("chloro", Qt::CaseInsensitive); }},
        {"all elements",
         "massbank",
         Sequential,
         {Constraint("Elements Present"), Set("Elements", "Cl Br C H")},
         [](const CSpectrum& s) {
             // The keys of a map come sorted, so the expected list has to be in alphabetical
             // order, although the page is given "Cl Br C H". Equality also means that a formula
             // with a fifth element fails.
             return std::ranges::equal(Elements(s->formula) | std::views::keys, QStringList{"Br", "C", "Cl", "H"});
         }},
        {"among elements",
         "massbank",
         Sequential,
         {Set("From", "300"), Constraint("Elements Present"), Set("Elements", "C H O"),
          Press("All elements in each hit are in this list of elements")},
         [](const CSpectrum& s) {
             // Here the list is an upper bound: a hit of only C and H passes, while one with N
             // does not.
             return std::ranges::all_of(Elements(s->formula), [](const auto& e) {
                 return e.first == "C" || e.first == "H" || e.first == "O";
             });
         }},
        {"element counts",
         "massbank",
         Sequential,
         {Constraint("Elements Value"), count("C", "=", "6"), count("N", ">", "1"), count("O", "<", "2")},
         [](const CSpectrum& s) {
             // The map is a changeable copy because [] adds a missing element with a count of 0. A
             // formula without O therefore meets "O < 2", and one without N fails "N > 1".
             auto e = Elements(s->formula);
             return e["C"] == 6 && e["N"] > 1 && e["O"] < 2;
         }},
        {"peak",
         "massbank",
         Sequential,
         {Constraint("Peaks"), Peak("Normal", "m/z", "91", 50, 100)},
         [](const CSpectrum& s) { return Abundance(s, 91) >= 500; }},
        {"relative peaks",
         "massbank",
         Sequential,
         {Constraint("Peaks"), Press("Relative (1st Peak is Special !)"), Peak("Normal", "m/z", "91", 50, 100),
          Peak("Normal", "m/z", "65", 5, 20)},
         [](const CSpectrum& s) {
             // The second peak is measured against the first and not against the base peak. The
             // limits of 5 and 20 percent are widened by 0.1 percent for whole-number abundances:
             // with 600 at m/z 91, the peak at 65 may be from 30 to 120.
             const double reference = Abundance(s, 91), peak = Abundance(s, 65);
             return reference >= 500 && peak >= 0.049 * reference && peak <= 0.201 * reference;
         }},
        {"loss",
         "massbank",
         Sequential,
         {Constraint("Peaks"), Peak("Loss", "m/z", "15", 50, 100)},
         [](const CSpectrum& s) { return Abundance(s, s->nominalMass - 15) >= 500; }},
        {"rank",
         "massbank",
         Sequential,
         {Constraint("Peaks"), Peak("Rank", "m/z", "91", 1, 1)},
         [](const CSpectrum& s) {
             // Rank 1 means that no peak is higher; a tie with m/z 91 passes. If 91 is missing,
             // its abundance counts as -1 and the peaks that are there all exceed it, so the rule
             // fails.
             return std::ranges::none_of(s->peaks,
                                         [&](const SpectrumPeak& p) { return p.abundance > Abundance(s, 91); });
         }},
        {"last peak",
         "massbank",
         Sequential,
         {Constraint("Peaks"), Peak("Maxmass", "m/z", "128", 10, 100)},
         [](const CSpectrum& s) { return s->peaks.back().mz == 128 && s->peaks.back().abundance >= 100; }},
        {"absent peak",
         "massbank",
         Sequential,
         {Set("From", "150"), Set("To", "152"), Constraint("Peaks"), Peak("Normal", "m/z", "91", 0, 0)},
         [](const CSpectrum& s) { return s->nominalMass >= 150 && s->nominalMass <= 152 && Abundance(s, 91) <= 0; }},
        {"tags",
         "massbank",
         Sequential,
         {Constraint("Tags in Comment"), Set("Tags, one on each line", "Fac_Eng_Univ_Tokyo")},
         [](const CSpectrum& s) { return s->comment.contains("Fac_Eng_Univ_Tokyo"); }},
        {"negative charge",
         "msmsbank",
         Sequential,
         {Constraint("MS/MS Charge"), Set("Exact value", "-1")},
         [](const CSpectrum& s) { return s->polarity == 'N'; }},
        {"instrument type",
         "msmsbank",
         Sequential,
         {Constraint("MS/MS Instrument Type"), Press("Ion Trap + FT")},
         [](const CSpectrum& s) { return GetPrecursorFields(s->taggedFields).instrumentType.contains("ITFT"); }},
        {"named field",
         "msmsbank",
         Sequential,
         {Constraint("Tags in Comment"), Set("Tags, one on each line", "Instrument_type = QFT")},
         [](const CSpectrum& s) { return GetPrecursorFields(s->taggedFields).instrumentType.contains("QFT"); }},
        {"named fields, exact and excluded",
         "msmsbank",
         Sequential,
         {Constraint("Tags in Comment"),
          Set("Tags, one on each line", "Precursor type = \"[M-H]-\"\nInstrument type = ^QFT")},
         [](const CSpectrum& s) {
             // The quoted value must equal the whole field, while "^" excludes spectra whose field
             // contains the text. Both lines have to hold for a hit.
             const PrecursorFields fields = GetPrecursorFields(s->taggedFields);
             return fields.precursorType == "[M-H]-" && !fields.instrumentType.contains("QFT");
         }},
        {"exact mass",
         "massbank",
         Sequential,
         {Toggle("Exact Mass"), Mass("mass", "194.0804"), Set("Uncertainty*", "5")},
         OfExactMass(194.0804)},
        {"formula",
         "massbank",
         Formula,
         {Set("Enter Chemical Formula:", "C8H10")},
         [](const CSpectrum& s) {
             // The whole maps are compared, so C8H10O fails although it has the asked counts of C
             // and H.
             return Elements(s->formula) == std::map<QString, int>{{"C", 8}, {"H", 10}};
         }},
        {"nominal mass",
         "massbank",
         NominalMass,
         {Set("Enter Molecular Weight:", "128")},
         [](const CSpectrum& s) { return s->nominalMass == 128; }},
        {"exact mass search",
         "massbank",
         ExactMass,
         {Mass("mass", "194.0804"), Set("Uncertainty*", "5")},
         OfExactMass(194.0804)},
        {"precursor", "msmsbank", Precursor, {Mass("m/z", "195.0877")}, Ion(195.0877, 'P')},
        {"negative precursor",
         "msmsbank",
         Precursor,
         {Mass("m/z", "179.0350"), Set("Polarity", "negative")},
         Ion(179.035, 'N')},
        {"precursor by formula",
         "msmsbank",
         Precursor,
         {Mass("formula", "C8H10N4O2"), Press("Charge due to (de)protonation")},
         Ion(195.0877, 'P')},
        {"deprotonated",
         "msmsbank",
         Precursor,
         {Mass("formula", "C10H8ClN3O"), Set("Charge", "-1"), Press("Charge due to (de)protonation")},
         Ion(220.0283, 'N')},
        {"exact mass by formula",
         "massbank",
         ExactMass,
         {Mass("formula", "C8H10N4O2"), Set("Uncertainty*", "5")},
         OfExactMass(194.0804)},
        {"any peaks",
         "massbank",
         AnyPeaks,
         {Peak("Normal", "Value", "91", 50, 100), Peak("Normal", "Value", "65", 5, 100)},
         [](const CSpectrum& s) { return Abundance(s, 91) >= 500 && Abundance(s, 65) >= 50; }},
        {"exact mass of a nominal peak",
         "massbank",
         AnyPeaks,
         {Set("Type", "ExactMass"), Set("Given as", "m/z"), Set("±", "5"), Set("Value", "91.0537"), Set("from", "50"),
          Set("to", "100"), Press("Accept")},
         [](const CSpectrum& s) {
             // Peaks of this library are looked up by whole m/z, so the rule cannot test the
             // accurate mass itself. It asks instead for a peak at 91 of at least 50 percent and
             // for a formula with enough atoms to supply C7H7.
             auto e = Elements(s->formula);
             return Abundance(s, 91) >= 500 && e["C"] >= 7 && e["H"] >= 7;
         }},
        {"accurate m/z",
         "msmsbank",
         AnyPeaks,
         {Set("Type", "AccurateMZ"), Set("±", "5"), Set("Value", "160.0871"), Set("from", "50"), Set("to", "100"),
          Press("Accept")},
         [](const CSpectrum& s) {
             // The highest annotated peak is the reference for the 50 percent, with 0.499 leaving
             // room for rounding. Taking the maximum needs at least one annotated peak. One and
             // the same peak must meet both the mass window, 5.5 ppm or about 0.0009 here, and the
             // intensity limit.
             const auto peaks = s->annotatedPeaks;
             const double highest = std::ranges::max(peaks | std::views::transform(&AnnotatedPeak::IntensityValue));
             return s->polarity == 'P' && std::ranges::any_of(peaks, [&](const AnnotatedPeak& peak) {
                        return Within(peak.MzValue(), 160.0871, 5.5) && peak.IntensityValue() >= 0.499 * highest;
                    });
         }},
        {"accurate loss",
         "msmsbank",
         AnyPeaks,
         {Set("Type", "AccurateLoss"), Set("Given as", "formula"), Set("±", "5"), Set("Units", "Uncertainty mmu/z"),
          Set("Value", "CO"), Set("from", "50"), Set("to", "100"), Press("Accept")},
         [](const CSpectrum& s) {
             // The loss is the precursor m/z minus the peak m/z: a precursor at 195.0877 with a
             // peak at 167.0928 gives 27.9949, which fits CO. The uncertainty is set as 5 mmu,
             // that is 0.005, and the rule allows 0.0001 more for rounding.
             constexpr double carbonMonoxide = 27.99491;
             const auto peaks = s->annotatedPeaks;
             const double highest = std::ranges::max(peaks | std::views::transform(&AnnotatedPeak::IntensityValue));
             return std::ranges::any_of(peaks, [&](const AnnotatedPeak& peak) {
                 return std::abs(s.PrecursorMz() - peak.MzValue() - carbonMonoxide) <= 0.0051 &&
                        peak.IntensityValue() >= 0.499 * highest;
             });
         }},
        {"base peak",
         "massbank",
         AnyPeaks,
         {Peak("Normal", "Value", "105", 100, 100)},
         [](const CSpectrum& s) { return Abundance(s, 105) == 999; }},
    };
    for (const auto& [what, library, kind, steps, rule] : cases) {
        SCOPED_TRACE(what);
        // Called for each case, also when the library stays the same, because it runs Reset and
        // sets the search orders anew.
        Use(library);
        Steps all = steps;
        // Added at the end because it turns to another page, on which the steps of the case would
        // not find their fields.
        if (kind == Sequential)
            all.push_back(many);
        // Stops the test if the sheet does not take the options, since hits found with other
        // options would say nothing about the rule. The messages shown meanwhile explain the
        // failure.
        ASSERT_TRUE(Edit(kind, all)) << messages.texts.join('\n').toStdString();
        const auto hits = Hits(Search(kind));
        // Without this check a search that finds nothing would pass, as the loop below would have
        // no hit to test.
        EXPECT_FALSE(hits.empty());
        for (const CSpectrum& hit : hits)
            EXPECT_TRUE(rule(hit)) << hit.DisplayName().toStdString() << " " << hit->formula.toStdString() << " MW "
                                   << hit->nominalMass << " exact " << hit.ExactMass() << " precursor "
                                   << hit.PrecursorMz();
    }
}

TEST_F(MeasuredOptions, LibrarySearchKeepsToTheConstraintsAndTmsMode) {
    SKIP_WITHOUT_REAL_DATA();
    // One query serves all cases, so the differences in their hits come from the options alone.
    const CSpectrum query = Import(FirstRecord(RealData("library/ei-queries.msp")));
    const struct {
        const char* what;
        Steps steps;
        std::function<bool(const CSpectrum&)> rule;
    } cases[] = {
        {"MW",
         {Page("Constraints"), Set("From", "150"), Set("To", "190")},
         [](const CSpectrum& s) { return s->nominalMass >= 150 && s->nominalMass <= 190; }},
        {"peak",
         {Constraint("Peaks"), Peak("Normal", "m/z", "154", 20, 100)},
         [](const CSpectrum& s) { return Abundance(s, 154) >= 200; }},
        {"elements",
         {Constraint("Elements Value"), Set("Element", "N"), Set("<, =, or >", "="), Set("than number", "0"),
          Press("Add")},
         [](const CSpectrum& s) { return !Elements(s->formula).contains("N"); }},
        {"similarity",
         {Set("Scoring", "Impurity Tolerant Search (Rev-Dot)"), Page("Constraints"), Set("From", "150")},
         [](const CSpectrum& s) { return s->nominalMass >= 150; }},
        {"TMS", {Set("TMS mode", "TMS")}, IsTms},
        {"non-TMS", {Set("TMS mode", "Non-TMS")}, [](const CSpectrum& s) { return !IsTms(s); }},
    };
    for (const auto& [what, steps, rule] : cases) {
        SCOPED_TRACE(what);
        Use("massbank");
        // The constraints are switched on first, and the sheet is then still on the Search page.
        // The steps for scoring and TMS mode rely on that, as they do not open a page themselves.
        Steps all{Page("Search"), Press("Use Constraints")};
        all.insert(all.end(), steps.begin(), steps.end());
        ASSERT_TRUE(Edit(Spectrum, all)) << messages.texts.join('\n').toStdString();
        const auto hits = Hits(Search(Spectrum, query));
        EXPECT_FALSE(hits.empty());
        for (const CSpectrum& hit : hits)
            EXPECT_TRUE(rule(hit)) << hit.DisplayName().toStdString() << " " << hit->formula.toStdString() << " MW "
                                   << hit->nominalMass;
    }
}

// Compares the tallies that the sheet shows for the entered peaks with the number of hits that the
// search then returns.
TEST_F(MeasuredOptions, PeakPageCountsWhatTheSearchFinds) {
    SKIP_WITHOUT_REAL_DATA();
    Use("massbank");
    QStringList rows, tallies;
    // Runs as a step while the sheet is open and copies its entries into the variables outside,
    // since they can no longer be read from the sheet once Edit has returned.
    const Step read = [&](QDialog& sheet) {
        rows = Entries(sheet, "Rows");
        tallies = Entries(sheet, "Tallies");
    };
    // The limit on hits is raised so that a lower one does not cut the search short of the tally.
    // The entries are read last, after all three peaks are in.
    const Step peaks = Do({Peak("Normal", "Value", "91", 50, 100), Peak("Normal", "Value", "65", 5, 100),
                           Peak("Rank", "Value", "77", 1, 3), Set("Max Num of Hits", "6000"), read});
    for (const int required : {1, 2, 3}) {
        SCOPED_TRACE(required);
        // Sets how many of the three peaks a spectrum must have. It takes the first spin box found
        // in the sheet, so another one placed before it would be changed instead.
        const Step require = [=](QDialog& sheet) { sheet.findChild<QSpinBox*>()->setValue(required); };
        ASSERT_TRUE(Edit(AnyPeaks, {peaks, require})) << messages.texts.join('\n').toStdString();
        // There is one tally for each possible number of required peaks. The size is asserted
        // because at() below needs the index to exist.
        ASSERT_EQ(tallies.size(), 3);
        // The tally for one required peak is at index 0. Only the text after its first space is
        // compared, so "2 310" would stand for 310 hits.
        EXPECT_EQ(QString::number(Search(AnyPeaks).hits.size()), tallies.at(required - 1).section(' ', 1));
        // Prepares the next round, so that the peaks are entered afresh and not added to those of
        // this one.
        Use("massbank");
    }
}

TEST_F(MeasuredOptions, TandemSearchKeepsToItsWindows) {
    SKIP_WITHOUT_REAL_DATA();
    const CSpectrum query = Import(FirstRecord(RealData("library/msms-queries.msp")));
    // The centre of every window below is the precursor of the query, not that of a hit.
    const double precursor = query.PrecursorMz();
    // The first case has no steps of its own and so checks the tolerance that is in force after a
    // reset. A width of 0.5 m/z is turned into ppm for the rule: at a precursor of 200 it is 2500
    // ppm. A false samePolarity means that the polarity is not checked, not that it must differ.
    const struct {
        const char* what;
        Steps steps;
        double ppm;
        bool samePolarity;
    } cases[] = {
        {"20 ppm", {}, 20, false},
        {"5 ppm", {Page("MS/MS"), Set("Precursor tolerance", "5")}, 5, false},
        {"0.5 m/z",
         {Page("MS/MS"), Set("Precursor tolerance", "0.5"), Set("Precursor units", "m/z")},
         0.5 / precursor * 1e6,
         false},
        {"polarity",
         {Page("MS/MS"), Set("Precursor tolerance", "0.5"), Set("Precursor units", "m/z"), Press("Match Ion Polarity")},
         0.5 / precursor * 1e6,
         true},
    };
    for (const auto& [what, steps, ppm, samePolarity] : cases) {
        SCOPED_TRACE(what);
        Use("msmsbank");
        Steps all{Page("Search"), Set("Type", "MS/MS")};
        all.insert(all.end(), steps.begin(), steps.end());
        ASSERT_TRUE(Edit(Spectrum, all)) << messages.texts.join('\n').toStdString();
        const auto hits = Hits(Search(Spectrum, query));
        EXPECT_FALSE(hits.empty());
        // The window is widened by one percent for rounding, so 20 ppm is checked as 20.2. The
        // polarity counts only in the case that asked for it.
        for (const CSpectrum& hit : hits)
            EXPECT_TRUE(Within(hit.PrecursorMz(), precursor, ppm * 1.01) &&
                        (!samePolarity || hit->polarity == query->polarity))
                << hit.DisplayName().toStdString() << " at " << hit.PrecursorMz() << ", polarity " << hit->polarity;
    }
}

TEST_F(MeasuredOptions, TandemLibrarySearchKeepsToTheTandemConstraints) {
    SKIP_WITHOUT_REAL_DATA();
    const CSpectrum query = Import(FirstRecord(RealData("library/msms-queries.msp")));
    // Shared by two of the rules, which copy it, and by the failure message below.
    const auto instrument = [](const CSpectrum& s) { return GetPrecursorFields(s->taggedFields).instrumentType; };
    const struct {
        const char* what;
        Steps steps;
        Rule rule;
    } cases[] = {
        {"HCD",
         {Constraint("MS/MS Instrument Type"), Press("HCD")},
         [=](const CSpectrum& s) { return instrument(s).contains("QFT"); }},
        {"ion trap with FT",
         {Constraint("MS/MS Instrument Type"), Press("Ion Trap + FT")},
         [=](const CSpectrum& s) { return instrument(s).contains("ITFT"); }},
        {"protonated",
         {Constraint("MS/MS Precursor Type"), Press("M ±H"), Toggle("MS/MS Precursor Type")},
         [](const CSpectrum& s) {
             // The one choice "M ±H" stands for both the protonated and the deprotonated ion, so
             // either type passes; an adduct or a fragment type does not.
             const QString type = GetPrecursorFields(s->taggedFields).precursorType;
             return type == "[M+H]+" || type == "[M-H]-";
         }},
    };
    for (const auto& [what, steps, rule] : cases) {
        SCOPED_TRACE(what);
        Use("msmsbank");
        // A wide precursor window, so that spectra of other instruments and precursors are among the candidates.
        Steps all{Page("Search"),
                  Set("Type", "MS/MS"),
                  Press("Use Constraints"),
                  Page("MS/MS"),
                  Set("Precursor tolerance", "0.5"),
                  Set("Precursor units", "m/z")};
        // The steps of the case follow the common ones, because they leave the MS/MS page on which
        // the tolerance is set.
        all.insert(all.end(), steps.begin(), steps.end());
        ASSERT_TRUE(Edit(Spectrum, all)) << messages.texts.join('\n').toStdString();
        const auto hits = Hits(Search(Spectrum, query));
        EXPECT_FALSE(hits.empty());
        for (const CSpectrum& hit : hits)
            EXPECT_TRUE(rule(hit)) << hit.DisplayName().toStdString() << " " << instrument(hit).toStdString();
    }
    // No library spectrum has an adduct for its precursor.
    Use("msmsbank");
    // The window is not widened here, because an adduct constraint must leave no hit at whatever
    // width. The result is expected to be empty, unlike in the cases above.
    ASSERT_TRUE(Edit(
        Spectrum, {Page("Search"), Set("Type", "MS/MS"), Press("Use Constraints"), Constraint("MS/MS Precursor Type"),
                   Press("M + Na, K, Cl, HCO2, NH4"), Toggle("MS/MS Precursor Type")}));
    EXPECT_TRUE(Search(Spectrum, query).hits.empty());
}

}  // namespace
}  // namespace zarnms::test
