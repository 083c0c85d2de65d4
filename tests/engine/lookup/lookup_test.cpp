/*
 * Checks spectrum searches in two ways. The first group of tests builds a library of seven
 * hand-made spectra, sends requests through the table of engine operations or calls the peak tally
 * and constraint filter directly, and compares the numbers found with short lists worked out by
 * hand. The second group loads measured spectra and compares each indexed search with a plain scan
 * over the same spectra in memory. Expected numbers are positions in the source list counted from
 * 1, so reordering a list changes the expectations. Requests in the fixture keep their settings
 * from one call to the next, which several tests depend on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "base/fixed_text.h"
#include "base/text.h"
#include "chem/elements.h"
#include "chem/formula.h"
#include "engine/api/constraint_block.h"
#include "engine/api/engine_state.h"
#include "engine/api/operations.h"
#include "engine/api/request_block.h"
#include "engine/constraints/constraint_filter.h"
#include "engine/library_builder.h"
#include "engine/lookup/exact_mass_index.h"
#include "engine/lookup/lookups.h"
#include "engine/lookup/peak_tally.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

using formats::Polarity;
using formats::Spectrum;
using Numbers = std::vector<int>;
using enum NominalPeakType;

// Sets no mass fields, so the mass searches below depend on masses worked out from the formula.
// Abundances in the EI spectra are on a scale up to 999.
Spectrum Ei(const char* name, const char* formula, std::uint32_t cas, std::vector<formats::Peak> peaks) {
    Spectrum spectrum;
    spectrum.name = name;
    spectrum.formula = formula;
    spectrum.casNumber = cas;
    spectrum.peaks = std::move(peaks);
    return spectrum;
}

// Polarity follows the last character of the ion, so "[M-H]-" is negative despite the minus inside
// the brackets. The compound id is the precursor m/z cut to an integer, for example 195.0877 gives
// 195, which the registry compound search looks up.
Spectrum Tandem(const char* name, const char* formula, const char* ion, double precursorMz,
                std::vector<formats::AccuratePeak> peaks) {
    Spectrum spectrum = Ei(name, formula, 0, formats::ToIntegerPeaks(peaks));
    spectrum.accuratePeaks = std::move(peaks);
    spectrum.precursorMz = precursorMz;
    spectrum.polarity = std::string_view(ion).ends_with('-') ? Polarity::Negative : Polarity::Positive;
    spectrum.tags.Add(formats::Tag::PrecursorType, ion);
    spectrum.tags.Add(formats::Tag::InstrumentType, "HCD");
    spectrum.compoundId = static_cast<int>(precursorMz);
    return spectrum;
}

// Order matters: the tests know these spectra as 1 to 7. Several share peaks on purpose, such as
// m/z 91 in 1, 3 and 4, so that a search has near misses to reject.
std::vector<Spectrum> SmallLibrary() {
    std::vector<Spectrum> spectra{
        Ei("Toluene", "C7H8", 108883, {{65, 120}, {91, 999}, {92, 780}}),
        Ei("Chlorobenzene", "C6H5Cl", 108907, {{77, 450}, {112, 999}, {114, 330}}),
        Ei("1-Chlorohexane", "ClC6H13", 544105, {{43, 700}, {55, 700}, {91, 999}}),
        Ei("Ethylbenzene", "C8H10", 100414, {{77, 100}, {91, 999}, {106, 280}}),
        Tandem("Caffeine", "C8H10N4O2", "[M+H]+", 195.0877, {{138.0662, 50}, {195.0877, 100}}),
        Tandem("Benzoic acid", "C7H6O2", "[M-H]-", 121.0295, {{77.0397, 100}, {121.0295, 4}}),
        Tandem("AGHK/3", "", "[M+3H]3+", 138.0816, {{147.1128, 100}}),
    };
    // The comment gives spectrum 1 the Purity value that the tag query reads.
    spectra[0].comment = "Purity=99.5";
    spectra[3].registryNumber = 4000;
    return spectra;
}

// Zeroed limits would be real limits, so the ranges are opened explicitly and a test then narrows
// just what it needs. The exact mass range has its upper end below its lower end, which leaves the
// mass unrestricted.
EngineConstraintBlock OpenBlock() {
    EngineConstraintBlock block{};
    block.molecularWeight = {0, INT_MAX};
    block.charge = block.mobileProtons = block.residues = {INT_MIN, INT_MAX};
    block.exactMass = {0, -1};
    return block;
}

// Tries 0 and one number past the highest as well, so the filter must also reject numbers that
// have no spectrum.
Numbers Accepted(const Constraints& constraints, const Library& library) {
    const ConstraintFilter filter(constraints, library);
    Numbers numbers;
    for (int number = 0; number <= library.HighestNumber() + 1; ++number) {
        if (filter.Accepts(number))
            numbers.push_back(number);
    }
    return numbers;
}

// With a single peak in the tally, a count of exactly 1 means that the spectrum has this peak.
Numbers WithPeak(const Library& library, const QueryPeak& peak) {
    PeakTally tally;
    tally.Add(library, peak);
    return tally.SpectraWithExactly(1);
}

// Gives each test a fresh library on disk, opened in an engine state, and a request whose hits go
// to a ten-entry array. The state owns the library; the plain pointer is for tests that change or
// search it directly.
class Lookup : public testing::Test {
protected:
    Lookup() {
        BuildLibrary(folder / "small", LibraryKind::User, SmallLibrary());
        library = state.libraries.emplace_back(std::make_shared<Library>(folder / "small")).get();
        request.selection.count = 1;
        request.hits = hits.data();
        request.hitCapacity = static_cast<int>(hits.size());
    }

    // Turns a thrown ResultError into its result code, so tests compare both ways of failing
    // alike. The text field is overwritten on each call, but mode, capacity, constraints and
    // earlier hits stay in the request.
    Result Call(EngineOp op, std::string_view text = {}) {
        SetFieldText(request.text, text);
        try {
            return Operations().at(op)(state, request);
        } catch (const ResultError& error) {
            return error.result;
        }
    }

    Numbers Hits() const {
        Numbers numbers;
        for (int i = 0; i < request.hitCount; ++i)
            numbers.push_back(hits[static_cast<std::size_t>(i)].number);
        return numbers;
    }

    // Returns void because ASSERT_EQ needs that. A failed assertion leaves this helper but not the
    // test that called it. The bounds are percentages of the largest peak.
    void AddNominalPeak(int mz, int lowest, int highest) {
        request.peak = {mz, lowest, {highest}, 0, 'N'};
        ASSERT_EQ(Call(EngineOp::AddQueryPeak), Result::Ok);
    }

    // Declared before the state so that it is destroyed after it, and the folder outlives the
    // library opened inside it.
    test::TempFolder folder;
    EngineState state;
    Library* library = nullptr;
    EngineRequest request{};
    std::array<EngineHitEntry, 10> hits{};
};

TEST_F(Lookup, EachSearchFindsItsSpectra) {
    // The byte order mark is a separate literal because a hex escape takes in all hex digits that
    // follow, so the 7 would become part of it. The list also mixes line endings, a comment line,
    // a spaced range and a name starting with digits: "1 - 2 1,4-dioxane" must give just 1 and 2.
    const std::string ids = folder
                                .Write("ids.txt",
                                       "\xEF\xBB\xBF"
                                       "7\r\n# mine\n1 - 2 1,4-dioxane\n4 5;\n")
                                .string();
    // The last two entries are the same CAS number with and without hyphens, and must give one
    // hit. Hits follow the order of the file, hence 3 before 1.
    const std::string cas = folder.Write("cas.txt", "544-10-5\tchlorohexane\n108-88-3, 108883\n").string();
    using enum EngineOp;
    // Some rows guard edge cases. A range up to INT_MAX must end at the last spectrum, CAS 0 must
    // not match the tandem spectra that carry 0, and C6H13Cl must match the stored ClC6H13. For
    // caffeine, 195.0877 less a hydrogen atom and plus an electron is the neutral mass 194.0804.
    const std::tuple<EngineOp, std::string, Numbers> cases[]{
        {FindById, "6-2147483647, 2", {2, 6, 7}},
        {FindById, "F=" + ids, {1, 2, 4, 5, 7}},
        {SearchByCas, "108907", {2}},
        {SearchByCas, "0", {}},
        {FindByCasInLibraries, "f=" + cas, {3, 1}},
        {FindByRegistryNumber, "4000", {4}},
        {FindByRegistryCompound, "130-140;195", {7, 5}},
        {SearchByFormula, "C6H13Cl", {3}},
        {SearchByFormula, "", {}},
        {SearchByNominalMass, "112", {2}},
        {SearchByExactMass, "m=195.0877 r=5 g=H c=1 e=1 ", {5}},
        {SearchByExactMass, "m=114.005 a=1 ", {}},
        {SearchByPrecursorMz, "f=C7H6O2 l=1H c=-1 ", {6}},
        {SearchByPrecursorMz, "m=121.03 p=+ ", {}},
    };
    for (const auto& [op, text, expected] : cases) {
        EXPECT_EQ(Call(op, text), Result::Ok) << text;
        EXPECT_EQ(Hits(), expected) << text;
    }
    // Chlorobenzene weighs 112.008 with chlorine-35 and 114.005 with chlorine-37. The same query
    // found nothing in the loop above; mode 2 makes it match the heavier form.
    request.mode = 2;
    Call(SearchByExactMass, "m=114.005 a=1 ");
    EXPECT_EQ(Hits(), Numbers{2});

    for (const EngineOp op : {FindById, SearchByCas, SearchByFormula, SearchByNominalMass, SearchByExactMass})
        EXPECT_EQ(Call(op, "f=?"), Result::BadText);
}

TEST_F(Lookup, IdLookupGivesALocatorOrTheNamesThatFit) {
    // Twenty characters hold "Toluene" and "Caffeine" with their terminators, 8 + 9 = 17.
    // "Chlorobenzene" needs 14 after the first 8, so it gets offset -1, and the shorter name after
    // it is still stored.
    std::array<char, 20> names{};
    std::array<std::int32_t, 10> offsets{};
    request.textArea = names.data();
    request.outputSize = static_cast<int>(names.size());
    request.hitValues = offsets.data();
    Call(EngineOp::FindById, "1,2,5");
    EXPECT_EQ(offsets[1], -1);
    EXPECT_STREQ(&names.at(offsets[2]), "Caffeine");

    // An overfull result is reported, yet the hits that fit are still delivered.
    request.hitCapacity = 2;
    EXPECT_EQ(Call(EngineOp::FindById, "1-5"), Result::TooManySimilarSpectra);
    EXPECT_EQ(Hits(), (Numbers{1, 2}));

    // Without a hit array the lookup fills the locator for one spectrum, and a number past the end
    // becomes an error.
    request.hits = nullptr;
    EXPECT_EQ(Call(EngineOp::FindById, "4"), Result::Ok);
    EXPECT_EQ(request.locator.number, 4);
    EXPECT_EQ(Call(EngineOp::FindById, "8"), Result::NotFound);
}

TEST_F(Lookup, SequentialBlocksSkipDeletedSpectraAndAreFiltered) {
    library->Delete(3);
    request.hitCapacity = 4;
    Call(EngineOp::SequentialStep, "0");
    EXPECT_EQ(Hits(), (Numbers{1, 2, 4, 5}));

    // Fewer than 8 carbon atoms keeps toluene (7) and chlorobenzene (6) and drops 4 and 5, which
    // have 8 each. The filter works on the hits left by the previous call. The symbol is padded
    // with a blank to two characters.
    EngineConstraintBlock block = OpenBlock();
    block.elementCount = 1;
    std::ranges::copy(std::string_view("C "), block.elementSymbols[0]);
    block.elementRelations[0] = '<';
    block.elementValues[0] = 8;
    request.constraints = &block;
    Call(EngineOp::FilterHits);
    EXPECT_EQ(Hits(), (Numbers{1, 2}));

    // Continues after 5, the last spectrum read, and not after 2, the last one that survived the
    // filter.
    Call(EngineOp::SequentialStep);
    EXPECT_EQ(Hits(), (Numbers{6, 7}));
}

TEST_F(Lookup, PeakQueryCountsAndPutsTheBestFirst) {
    Call(EngineOp::BeginPeakQuery);
    // Peak 91 at 50% or more is in 1, 3 and 4. Peak 77 at 1 to 10% is in 4 alone, since 2 has it
    // at 45% and 6 at 100%. The request reports the count for the latest peak, while the query
    // keeps one count per peak.
    AddNominalPeak(91, 50, 100);
    EXPECT_EQ(request.peakSpectra, 3);
    AddNominalPeak(77, 1, 10);
    EXPECT_EQ(request.peakSpectra, 1);
    EXPECT_EQ(request.shared.peakQuery.counts[0], 3);
    EXPECT_EQ(request.shared.peakQuery.counts[1], 1);
    // The refused peak must leave the query intact, because the searches below still run on the
    // two accepted peaks.
    request.peak = {0, 0, {100}, 0, 'A'};
    EXPECT_EQ(Call(EngineOp::AddQueryPeak), Result::BadRequest);

    // Spectrum 4 matches both peaks and comes first; 1 and 3 match one each, and the capacity of 2
    // cuts off 3.
    request.requiredPeaks = 1;
    request.hitCapacity = 2;
    EXPECT_EQ(Call(EngineOp::RunPeakSearch), Result::TooManySimilarSpectra);
    EXPECT_EQ(Hits(), (Numbers{4, 1}));

    // Constraints must act before the list is cut to capacity. Otherwise 3, cut off in the search
    // above, could not be found here.
    EngineConstraintBlock block = OpenBlock();
    SetFieldText(block.nameFragment, "HEXANE");
    request.constraints = &block;
    EXPECT_EQ(Call(EngineOp::RunPeakSearch), Result::Ok);
    EXPECT_EQ(Hits(), Numbers{3}) << "a hit beyond the cut must not be lost";
}

// Nominal losses count from the molecular mass for EI spectra (106 - 91 = 15) but from the
// precursor for tandem ones (195 - 138 = 57). In spectrum 3, peaks 43 and 55 tie at 700, and 55
// must still rank second.
TEST_F(Lookup, EachTypeOfPeakFindsItsSpectra) {
    using enum AccuratePeakType;
    // The C6H5 row with r=2 needs the electron mass: the neutral 77.0391 is over 7 ppm from the
    // stored 77.0397, but the negative ion at 77.0397 fits. The CO2 loss is 121.0295 - 77.0397 =
    // 43.9898. For ExactMass on nominal spectra the compound's formula decides: 1, 3 and 4 share
    // peak 91, but C4H8Cl needs chlorine, so 3 alone fits. C6H13Cl matches 3 without a peak at
    // 120, through the mass of the whole compound.
    const std::pair<QueryPeak, Numbers> cases[]{
        {NominalQueryPeak{Loss, 15}, {4}},
        {NominalQueryPeak{Loss, 57}, {5}},
        {NominalQueryPeak{Rank, 55, {2, 2}}, {3}},
        {NominalQueryPeak{Maxmass, 91}, {3}},
        {AccurateQueryPeak{AccurateMz, NeutralMassWindow("f=C6H5 r=2")}, {6}},
        {AccurateQueryPeak{AccurateMz, NeutralMassWindow("f=C6H5"), {0, 100}, Polarity::Positive}, {}},
        {AccurateQueryPeak{AccurateMz, NeutralMassWindow("m=138.0662 p=+"), {60, 100}}, {}},
        {AccurateQueryPeak{AccurateLoss, NeutralMassWindow("f=CO2 a=1")}, {6}},
        {AccurateQueryPeak{ExactMass, NeutralMassWindow("f=C4H8Cl")}, {3}},
        {AccurateQueryPeak{ExactMass, NeutralMassWindow("f=C6H5"), {20, 100}}, {2, 6}},
        {AccurateQueryPeak{ExactMass, NeutralMassWindow("f=C6H13Cl")}, {3}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(WithPeak(*library, entry.first), entry.second) << "case " << &entry - cases;
}

TEST_F(Lookup, EachConstraintActs) {
    using namespace chem::element;
    // Each row changes one default Constraints object, and the first row shows that the defaults
    // accept all seven spectra.
    const std::pair<std::function<void(Constraints&)>, Numbers> cases[]{
        {[](Constraints&) {}, {1, 2, 3, 4, 5, 6, 7}},
        {[](Constraints& c) {
             c.molecularWeight = {106, 112};
         },
         {2, 4}},
        {[](Constraints& c) {
             c.exactMass = {106.07, 106.08};
         },
         {4}},
        {[](Constraints& c) { c.nameFragment = "BENZ"; }, {2, 4, 6}},
        {[](Constraints& c) {
             // A list of permitted elements: a compound may lack some of them but may contain no
             // others. With everyElement set, as in the next row, each must also be present.
             c.elements = {C, H, Cl};
         },
         {1, 2, 3, 4}},
        {[](Constraints& c) {
             c.elements = {C, H, Cl}, c.everyElement = true;
         },
         {2, 3}},
        {[](Constraints& c) {
             c.atomCounts = {{C, {7, 7}}, {O, {0, 0}}};
         },
         {1}},
        {[](Constraints& c) {
             // A range of 0 to 0 demands that the peak be absent, which drops 4 because of its
             // small peak at 77.
             c.peaks = {{Normal, 91, {100, 100}}, {Normal, 77, {0, 0}}};
         },
         {1, 3}},
        {[](Constraints& c) {
             // Spectrum 3 has nominal mass 120, so a loss of 77 is its peak at 43, with 700 of
             // 999, about 70%.
             c.peaks = {{Loss, 77, {70, 80}}};
         },
         {3}},
        {[](Constraints& c) {
             // Peak 77 ranks second in 2 and third in 4; the highest mass of 106 then leaves just
             // 4.
             c.peaks = {{Rank, 77, {2, 3}}, {Maxmass, 106, {0, 100}}};
         },
         {4}},
        {[](Constraints& c) {
             // Relative limits are percentages of the first peak, so they can exceed 100: in
             // chlorobenzene 999 / 450 is about 222%.
             c.peaks = {{Normal, 77}, {Normal, 112, {200, 250}}}, c.relativePeaks = true;
         },
         {2}},
        {[](Constraints& c) { c.tags = TagQuery("Purity > 99"); }, {1}},
        {[](Constraints& c) { c.peptide = PeptidePattern("[KR]."); }, {7}},
        {[](Constraints& c) {
             // AGHK has four residues, and its 3 charges less the basic H and K leave one mobile
             // proton.
             c.mobileProtons = {1, 1}, c.residues = {4, 4};
         },
         {7}},
        {[](Constraints& c) {
             // Compounds that are not peptides fail a residue limit; they do not pass as having
             // zero residues.
             c.residues = {0, 3};
         },
         {}},
        {[](Constraints& c) {
             c.charge = {2, 3};
         },
         {7}},
        {[](Constraints& c) {
             c.charge = {-1, -1};
         },
         {6}},
        {[](Constraints& c) { c.instrumentTypes = InstrumentBit(InstrumentType::Hcd); }, {5, 6, 7}},
        {[](Constraints& c) { c.precursorTypes = precursor_filter::protonated | precursor_filter::ms2Only; },
         {5, 6, 7}},
    };
    for (const auto& entry : cases) {
        Constraints constraints;
        entry.first(constraints);
        EXPECT_EQ(Accepted(constraints, *library), entry.second) << "case " << &entry - cases;
    }
}

TEST_F(Lookup, IndexesFollowChangesOfTheLibrary) {
    // Replacing keeps number 4, while adding takes the new number 8 and does not reuse the deleted
    // 1. Searches must therefore lose 1, see styrene at 4 and find the second toluene at 8.
    library->Delete(1);
    library->Replace(4, Ei("Styrene", "C8H8", 100425, {{78, 400}, {104, 999}}));
    library->Add(SmallLibrary()[0]);

    EXPECT_EQ(WithPeak(*library, NominalQueryPeak{Normal, 91}), (Numbers{3, 8}));
    EXPECT_EQ(FindByExactMass(*library, {92, 107}), (Numbers{4, 8}));
    Constraints constraints;
    constraints.nameFragment = "ene";
    constraints.peaks = {{Normal, 77, {0, 0}}};
    EXPECT_EQ(Accepted(constraints, *library), (Numbers{4, 8}));
}

/// A library of measured spectra beside the same spectra as they were read from their file.
struct MeasuredLibrary {
    // Adds the spectra in file order to an empty library, so the one at index i gets number i + 1.
    // Scan depends on this.
    explicit MeasuredLibrary(const char* file) : spectra(formats::ReadSpectra(test::RealData(file))) {
        library.InTransaction([&] {
            for (const Spectrum& spectrum : spectra)
                library.Add(spectrum);
        });
    }

    // Derives each number from the element's address, so the loop has to go by reference; a copy
    // would break the subtraction.
    Numbers Scan(const std::function<bool(const Spectrum&)>& wanted) const {
        Numbers numbers;
        for (const Spectrum& spectrum : spectra) {
            if (wanted(spectrum))
                numbers.push_back(static_cast<int>(&spectrum - spectra.data()) + 1);
        }
        // An empty scan would let a search that finds nothing pass, so the reference data must
        // contain a match.
        EXPECT_FALSE(numbers.empty());
        return numbers;
    }

    std::vector<Spectrum> spectra;
    test::TempFolder folder;
    Library library{folder / "measured", LibraryKind::User};
};

// The threshold is in tenths of a percent, so a query from 20% corresponds to 200 here.
bool HasPeak(const Spectrum& spectrum, int mz, int lowest) {
    return std::ranges::any_of(spectrum.peaks,
                               [&](const auto& peak) { return peak.mz == mz && peak.abundance >= lowest; });
}

TEST(MeasuredLookup, EiSearchesFindWhatAScanFinds) {
    // Has to come before the library is constructed, since that reads the data file.
    SKIP_WITHOUT_REAL_DATA();
    const MeasuredLibrary ei("library/ei-reference.msp");
    using S = const Spectrum&;
    EXPECT_EQ(FindByFormula(ei.library, *chem::Formula::Parse("C10H16O")),
              ei.Scan([](S s) { return s.formula == "C10H16O"; }));
    EXPECT_EQ(FindByNominalMass(ei.library, 136), ei.Scan([](S s) { return s.nominalMass == 136; }));
    // The tolerance a is in thousandths of a mass unit, so a=20 corresponds to 0.02 in the scan.
    EXPECT_EQ(FindByExactMass(ei.library, NeutralMassWindow("m=150.1 a=20")),
              ei.Scan([](S s) { return std::abs(s.exactMass - 150.1) <= 0.02; }));
    EXPECT_EQ(WithPeak(ei.library, NominalQueryPeak{Normal, 91, {20, 100}}),
              ei.Scan([](S s) { return HasPeak(s, 91, 200); }));
    EXPECT_EQ(WithPeak(ei.library, NominalQueryPeak{Loss, 18, {5, 100}}),
              ei.Scan([](S s) { return HasPeak(s, s.nominalMass - 18, 50); }));

    // Combines name, atom count and peak so that the filter must require all three at once. The
    // chlorine count has just a lower limit.
    Constraints constraints;
    constraints.nameFragment = "phenol";
    constraints.atomCounts = {{chem::element::Cl, {.low = 1}}};
    constraints.peaks = {{Normal, 63, {10, 100}}};
    EXPECT_EQ(Accepted(constraints, ei.library), ei.Scan([](S s) {
        return ContainsIgnoringCase(s.name, "phenol") && s.formula.find("Cl") != std::string::npos &&
               HasPeak(s, 63, 100);
    }));
}

TEST(MeasuredLookup, TandemSearchesFindWhatAScanFinds) {
    SKIP_WITHOUT_REAL_DATA();
    const MeasuredLibrary tandem("library/msms-reference.msp");
    using S = const Spectrum&;
    // Caffeine plus a hydrogen atom less an electron gives m/z 195.08765, and 20 ppm of that is
    // 0.0039. The ion type must match too, not just the mass.
    EXPECT_EQ(FindByPrecursor(tandem.library, ParsePrecursorQuery("f=C8H10N4O2 r=20 g=1H c=1")), tandem.Scan([](S s) {
        return std::abs(s.precursorMz - 195.08765) < 0.0039 && s.PrecursorType() == "[M+H]+";
    }));
    // The window is 0.002 on either side of the mass of water, 18.0106. The scan measures each
    // loss from the precursor m/z, and any abundance counts.
    const AccurateQueryPeak water{AccuratePeakType::AccurateLoss, {18.00855, 18.01255}, {0, 100}, Polarity::Negative};
    EXPECT_EQ(WithPeak(tandem.library, water), tandem.Scan([&](S s) {
        const auto isLoss = [&](const auto& peak) { return water.mass.Contains(s.precursorMz - peak.mz); };
        return s.polarity == Polarity::Negative && std::ranges::any_of(s.accuratePeaks, isLoss);
    }));

    Constraints constraints;
    constraints.instrumentTypes = InstrumentBit(InstrumentType::IonTrapFt);
    constraints.tags = TagQuery("Precursor_type = \"[M-H]-\"");
    EXPECT_EQ(Accepted(constraints, tandem.library),
              tandem.Scan([](S s) { return s.InstrumentType().ends_with("ITFT") && s.PrecursorType() == "[M-H]-"; }));
}

}  // namespace
}  // namespace zarnms::engine
