// The searches by number, mass, formula and peak, and each kind of constraint on every spectrum of a library.
// Usage: lookup_benchmark LIBRARY_FOLDER [benchmark options]
//
// Every run opens the library anew, so the times are those of a user's first search.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <functional>

#include "chem/elements.h"
#include "chem/formula.h"
#include "engine/constraints/constraint_filter.h"
#include "engine/library/library.h"
#include "engine/lookup/exact_mass_index.h"
#include "engine/lookup/lookups.h"
#include "engine/lookup/peak_tally.h"

namespace {

using namespace zarnms;
using namespace zarnms::engine;

/// Gives the hits.
using Search = std::function<std::vector<int>(const Library&)>;

// A spectrum has to match all the peaks, despite the name: the tally is asked for a count equal to
// the number of peaks, so with four peaks a spectrum that matched three is left out. The peaks are
// copied into the search, which runs long after the caller's list is gone.
Search AnyPeaks(const std::vector<QueryPeak>& peaks) {
    return [peaks](const Library& library) {
        PeakTally tally;
        for (const QueryPeak& peak : peaks)
            tally.Add(library, peak);
        return tally.SpectraWithExactly(static_cast<int>(peaks.size()));
    };
}

// The text is turned into a mass window here, once, so parsing it is not part of the time.
Search AccuratePeak(AccuratePeakType type, std::string_view text) {
    return AnyPeaks({AccurateQueryPeak{type, NeutralMassWindow(text)}});
}

// The constraints are filled in once and kept in the search, while the filter is made anew in each
// run, since it belongs to the library opened for that run.
Search Sequential(const std::function<void(Constraints&)>& constrain) {
    Constraints constraints;
    constrain(constraints);
    return [constraints](const Library& library) {
        const ConstraintFilter filter(constraints, library);
        std::vector<int> numbers = SpectraAfter(library, 0, library.Count());
        // Every number is put to the filter, however few are accepted, so the time follows the
        // size of the library and not the number of hits.
        std::erase_if(numbers, [&](int number) { return !filter.Accepts(number); });
        return numbers;
    };
}

std::vector<std::pair<const char*, Search>> Searches() {
    using enum NominalPeakType;
    using enum AccuratePeakType;
    // Used by two searches, which capture it by value because they outlive this function.
    const IdRanges firstThousands{{{1, 5000}}};
    return {
        {"formula", [](const Library& in) { return FindByFormula(in, *chem::Formula::Parse("C8H10N4O2")); }},
        {"nominal mass", [](const Library& in) { return FindByNominalMass(in, 194); }},
        {"exact mass", [](const Library& in) { return FindByExactMass(in, NeutralMassWindow("m=194.08"), 16); }},
        {"precursor", [](const Library& in) { return FindByPrecursor(in, ParsePrecursorQuery("m=195.09 p=+")); }},
        {"CAS number", [](const Library& in) { return FindByCasNumbers(in, std::array{58082U}); }},
        {"ID range", [=](const Library& in) { return FindByIds(in, firstThousands); }},
        {"registry range", [=](const Library& in) { return FindByRegistryNumbers(in, firstThousands); }},
        {"four nominal peaks", AnyPeaks({NominalQueryPeak{Normal, 41}, NominalQueryPeak{Normal, 77},
                                         NominalQueryPeak{Loss, 0}, NominalQueryPeak{Rank, 91, {1, 16}}})},
        {"exact-mass peak", AccuratePeak(ExactMass, "f=C7H7")},
        {"accurate m/z", AccuratePeak(AccurateMz, "f=C7H7")},
        {"accurate loss", AccuratePeak(AccurateLoss, "f=H2O a=5")},
        {"all by weight", Sequential([](Constraints& c) {
             c.molecularWeight = {100, 120};
         })},
        {"all by name", Sequential([](Constraints& c) { c.nameFragment = "phenol"; })},
        {"all by elements", Sequential([](Constraints& c) {
             c.atomCounts = {{chem::element::Cl, {2, 3}}};
         })},
        {"all by peaks", Sequential([](Constraints& c) {
             c.peaks = {{Normal, 77}, {Loss, 15}};
         })},
        {"all by tags", Sequential([](Constraints& c) { c.tags = TagQuery("Collision energy = 20:40"); })},
    };
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The benchmark options are already removed from argv, so exactly the program's name and the
    // folder must be left.
    if (argc != 2) {
        fmt::print(stderr, "usage: lookup_benchmark LIBRARY_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    fmt::print("{} spectra\n", Library(folder).Count());
    for (const auto& [name, search] : Searches()) {
        // Without this untimed run, the first timed one would also pay for building the indexes.
        search(Library(folder));  // builds the indexes that are missing
        // The search is copied, because the list it comes from ends with this loop and the
        // benchmarks run after it. The folder can be a reference, as it lives until the end of
        // main.
        const auto run = [&folder, find = search](benchmark::State& state) {
            // The library is a temporary, so opening and closing it count in each iteration. The
            // number of hits is reported beside the time, which shows whether two runs being
            // compared found equally many.
            for (auto _ : state)
                state.counters["hits"] = static_cast<double>(find(Library(folder)).size());
        };
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
}
