// usage: layout_benchmark
// Lays out every SMILES of the measured libraries and import files, as a structure without a drawing is laid out, and
// counts what a reader would see wrong in the drawings (atoms on each other, bonds across each other, bonds of odd
// length), with the time per structure:
// - All: every distinct SMILES.
// - LargeRings: those with a ring of 12 atoms or more, such as macrolides, ansamycins and cyclic peptides.
// The counters `faulty` (structures with any fault), `crowded`, `crossing` and `odd` are totals over the set, and
// `kept_bytes` is the memory that stays taken, for each structure of the set, once its drawing is done with: that of
// the last run, so that what the first layout of the process loads once is not counted. LargeRings/threads:N lays those
// out on N threads at once: CoordGen, which draws the large rings, takes one at a time.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "chem/layout_faults.h"
#include "chem/molecule_text.h"
#include "support/locations.h"

namespace {

using namespace zarnms::chem;

/// The most atoms of the smallest ring through any bond: that of the largest ring that a reader sees.
std::size_t LargestRing(const Molecule& molecule) {
    std::vector<std::vector<int>> neighbours(molecule.atoms.size());
    for (const Bond& bond : molecule.bonds) {
        neighbours[bond.from].push_back(bond.to);
        neighbours[bond.to].push_back(bond.from);
    }
    std::size_t largest = 0;
    for (const Bond& bond : molecule.bonds) {
        // The shortest path between the bond's atoms that does not take the bond itself.
        std::vector<int> distance(molecule.atoms.size(), -1);
        std::deque<int> queue{bond.from};
        distance[bond.from] = 0;
        while (!queue.empty() && distance[bond.to] < 0) {
            const int atom = queue.front();
            queue.pop_front();
            for (const int next : neighbours[atom]) {
                if (distance[next] >= 0 || (atom == bond.from && next == bond.to))
                    continue;
                distance[next] = distance[atom] + 1;
                queue.push_back(next);
            }
        }
        if (distance[bond.to] > 0)
            largest = std::max(largest, static_cast<std::size_t>(distance[bond.to]) + 1);
    }
    return largest;
}

struct Sets {
    std::vector<std::string> all;
    std::vector<std::string> largeRings;
};

const Sets& Structures() {
    static const Sets sets = [] {
        std::set<std::string> distinct;
        for (const char* file :
             {"library/ei-reference.msp", "library/msms-reference.msp",
              "import/RECETOX_Exposome_pesticides_HR_MS_20220323.msp", "import/recetox_gc-ei_ms_20201028.msp",
              "import/MoNA-export-GC-MS-first10.msp", "import/massbank_five_spectra.msp",
              "import/riken_style_five_spectra.msp", "import/pesticides.mgf"}) {
            std::ifstream in(zarnms::test::RealData(file));
            for (std::string line; std::getline(in, line);) {
                std::string_view text = line;
                if (!text.starts_with("SMILES: ") && !text.starts_with("SMILES=") && !text.starts_with("smiles: "))
                    continue;
                text.remove_prefix(text[6] == '=' ? 7 : 8);
                while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
                    text.remove_suffix(1);
                if (!text.empty() && text != "N/A" && text != "NA")
                    distinct.emplace(text);
            }
        }
        Sets found;
        for (const std::string& smiles : distinct) {
            try {
                if (LargestRing(MoleculeFromSmiles(smiles)) >= 12)
                    found.largeRings.push_back(smiles);
                found.all.push_back(smiles);
            } catch (const std::exception&) {
                // Not a structure that can be drawn: passed over.
            }
        }
        return found;
    }();
    return sets;
}

/// The bytes that the program's allocations hold.
double BytesInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

void LayOutAll(benchmark::State& state, const std::vector<std::string>& structures) {
    if (structures.empty()) {
        state.SkipWithError("no measured data");
        return;
    }
    LayoutFaults totals;
    int faulty = 0;
    double kept = 0;
    for ([[maybe_unused]] const auto run : state) {
        totals = {};
        faulty = 0;
        const double before = BytesInUse();
        for (const std::string& smiles : structures) {
            const LayoutFaults faults = CountLayoutFaults(MoleculeFromSmiles(smiles));
            totals.crowdedAtoms += faults.crowdedAtoms;
            totals.crossingBonds += faults.crossingBonds;
            totals.oddBonds += faults.oddBonds;
            faulty += faults.Total() > 0;
        }
        kept = (BytesInUse() - before) / static_cast<double>(structures.size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * structures.size()));
    // Each thread lays out the whole set: the counters are those of one.
    const auto each = [](double value) { return benchmark::Counter(value, benchmark::Counter::kAvgThreads); };
    state.counters["structures"] = each(static_cast<double>(structures.size()));
    state.counters["faulty"] = each(faulty);
    state.counters["crowded"] = each(totals.crowdedAtoms);
    state.counters["crossing"] = each(totals.crossingBonds);
    state.counters["odd"] = each(totals.oddBonds);
    // On several threads, what the others keep meanwhile is counted too: the figure is that of one thread alone.
    if (state.threads() == 1)
        state.counters["kept_bytes"] = kept;
}

void All(benchmark::State& state) {
    LayOutAll(state, Structures().all);
}
void LargeRings(benchmark::State& state) {
    LayOutAll(state, Structures().largeRings);
}

BENCHMARK(All)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(LargeRings)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(LargeRings)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->Threads(2)->Threads(8);

}  // namespace

BENCHMARK_MAIN();
