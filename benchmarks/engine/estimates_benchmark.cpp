// How often the estimates are right on measured spectra. With --fit, fits their models on the spectra of all the
// compounds and writes them to resources/engine/. The figures come from a two-fold cross-validation by compound: the
// models fitted on the one half of the compounds judge the spectra of the other half.

#include <fmt/format.h>

#include <map>

#include "base/files.h"
#include "base/parallel.h"
#include "chem/elements.h"
#include "chem/formula.h"
#include "engine/choice_fit.h"
#include "engine/databases/structure_index.h"
#include "engine/databases/structure_search.h"
#include "engine/estimates/chlorine_bromine.h"
#include "engine/estimates/molecular_weight.h"
#include "engine/estimates/substructures.h"
#include "engine/estimates/weight_clues.h"
#include "engine/library/library.h"
#include "engine/measured_library.h"
#include "engine/search/searcher.h"
#include "engine/tables.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"

namespace zarnms::engine {
namespace {

// Turns measured spectra into cases, fits models on some of them and reports how well the models
// judge others. A case gathers what it needs on its way: its true compound when it is read, its
// models from JudgedBy and its hits from Searched. The helpers between them take cases and return
// new lists, so that selections, noise and searches can be combined freely. Cases only borrow the
// library and the models, which must therefore outlive them. Fitting turns each case into an
// example with the index of the right choice, while reporting compares the best estimate with the
// truth.
struct Models {
    WeightModels weights;
    ChoiceModel halogens;
};

/// A spectrum, and the library entry of its compound.
struct Case {
    formats::Spectrum spectrum;
    const Summary* truth = nullptr;
    // Empty until Searched fills it; the weight is then judged from the spectrum alone.
    std::vector<ScoredHit> hits;
    /// Those that judge it, fitted without its compound.
    const Models* models = nullptr;
};

// Queries and answers are matched by their order. The first row of the table is skipped, so query
// 0 takes row 1, and its second column holds the key by which the compound is found. A missing row
// or an unknown key throws.
std::vector<Case> Queries(const Library& library) {
    std::map<std::string_view, const Summary*> byKey;
    for (const Summary& summary : library.Catalogue())
        byKey[summary.InchiKey().substr(0, inchiKeySkeletonLength)] = &summary;
    const std::string answers = ReadFile(test::RealData("library/ei-answers.tsv"));
    const auto rows = TableRows(answers);
    std::vector<Case> cases;
    for (formats::Spectrum& query : formats::ReadSpectra(test::RealData("library/ei-queries.msp")))
        cases.push_back({std::move(query), byKey.at(rows.at(cases.size() + 1).at(1))});
    return cases;
}

// Only the peaks are taken over, so nothing else that the library stores with a spectrum can reach
// the estimates.
std::vector<Case> References(const Library& library) {
    std::vector<Case> cases;
    library.ForEach([&](int number, const formats::Spectrum& spectrum) {
        cases.push_back({{.peaks = spectrum.peaks}, library.FindSummary(number)});
    });
    return cases;
}

/// The compounds fall in two halves by their number in the library. The models fitted on the one judge the other, so
/// that no compound is judged by a model that has seen it, in any of its spectra.
enum class Compounds { Even, Odd, All };

// The choice hangs on the compound and not on the place in the list, so the queries and the
// references of compound 14 all fall in the even half, and those of 15 in the odd one.
std::vector<Case> Of(Compounds which, const std::vector<Case>& cases) {
    std::vector<Case> some;
    for (const Case& c : cases) {
        if (which == Compounds::All || (c.truth->number % 2 == 0) == (which == Compounds::Even))
            some.push_back(c);
    }
    return some;
}

// Only the address is kept, and later copies of the cases carry it along, so the models must stay
// in place until the last report.
std::vector<Case> JudgedBy(const Models& models, std::vector<Case> cases) {
    for (Case& c : cases)
        c.models = &models;
    return cases;
}

std::vector<Case> Every(std::size_t step, std::size_t first, const std::vector<Case>& cases) {
    std::vector<Case> some;
    for (std::size_t i = first; i < cases.size(); i += step)
        some.push_back(cases[i]);
    return some;
}

/// Library spectra are clean. Those of a real run have stray peaks, also above the molecular ion.
std::vector<Case> WithNoise(std::vector<Case> cases) {
    // The fixed seed gives the same noise to the same list of cases, but the noise of a case
    // depends on those before it.
    std::mt19937 random(1);
    for (Case& c : cases) {
        auto& peaks = c.spectrum.peaks;
        // With a highest peak at 150, stray peaks fall from 40 to 389, so many lie above the
        // molecular ion.
        const int highest = c.spectrum.HighestMz() + 200;
        // Each spectrum has its own ceiling for the noise, between 2 and 13, and its stray peaks
        // have intensities from 1 up to that.
        const unsigned level = 2 + random() % 12;
        for (unsigned count = 1 + random() % 12; count > 0; --count) {
            const formats::Peak stray{static_cast<int>(40 + random() % highest),
                                      static_cast<int>(1 + random() % level)};
            // The search for the place needs peaks in order of m/z, and inserting there keeps them
            // so. A stray peak that meets an existing one is dropped, so measured intensities do
            // not change and a spectrum may gain fewer peaks than were drawn.
            const auto place = std::ranges::lower_bound(peaks, stray.mz, {}, &formats::Peak::mz);
            if (place == peaks.end() || place->mz != stray.mz)
                peaks.insert(place, stray);
        }
    }
    return cases;
}

std::vector<Case> operator+(std::vector<Case> a, const std::vector<Case>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// With `absent`, as if the library lacked each compound.
std::vector<Case> Searched(const Library& library, std::vector<Case> cases, bool absent) {
    const Library* libraries[] = {&library};
    const Searcher searcher(libraries, SearchType::Normal);
    const SearchOptions options;
    // Each task writes to its own case alone, and the list does not change its length meanwhile,
    // so no lock is needed.
    ParallelFor(cases.size(), [&](std::size_t i) {
        for (const Hit& hit : searcher.Search({cases[i].spectrum, options}).hits) {
            // The compound is taken out after the search, so its place is not filled and the list
            // may be one hit shorter.
            if (!absent || hit.location.number != cases[i].truth->number)
                cases[i].hits.push_back({&library, hit.location.number, hit.scores.match});
        }
    });
    return cases;
}

// A formula that cannot be parsed counts as one without halogens.
Halogens HalogensOf(const Case& c) {
    const chem::Formula formula = chem::Formula::Parse(c.truth->Formula()).value_or(chem::Formula{});
    return {formula.Count(chem::element::Cl), formula.Count(chem::element::Br)};
}

// The answer is the index of the true mass among the candidates. If it is not among them, the
// index equals their number, and FitModel passes over the example.
ChoiceModel FitWeights(const std::vector<Case>& cases) {
    std::vector<Example> examples;
    for (const Case& c : cases) {
        auto [masses, choices] = CollectWeightClues(c.spectrum.peaks, c.hits);
        examples.push_back({std::move(choices), static_cast<std::size_t>(
                                                    std::ranges::find(masses, c.truth->nominalMass) - masses.begin())});
    }
    return FitModel(examples, WeightClueNames());
}

// Choice 0 means no chlorine or bromine, and the clusters follow from 1, so the third cluster is
// answer 3. The atoms are checked first because a compound without halogens must get 0, whatever
// the search among the clusters gave.
ChoiceModel FitHalogens(const std::vector<Case>& cases) {
    const auto clusters = HalogenClusters();
    std::vector<Example> examples;
    for (const Case& c : cases) {
        const std::size_t cluster =
            std::ranges::find(clusters, HalogensOf(c), &HalogenCluster::halogens) - clusters.begin();
        examples.push_back(
            {CollectHalogenClues(PeakProfile(c.spectrum.peaks)), HalogensOf(c).Atoms() == 0 ? 0 : cluster + 1});
    }
    return FitModel(examples, HalogenClueNames());
}

// The models without hits learn from all chosen references and from noisy copies of every third.
// The one with hits learns from both situations: a third of that mixture searched as if the
// compound were missing, and the queries with it present. Clean queries are listed twice and so
// weigh double against their noisy copies.
Models Fit(const Library& library, Compounds which) {
    const std::vector<Case> references = Of(which, References(library));
    const std::vector<Case> mixed = references + WithNoise(Every(3, 0, references));
    const std::vector<Case> queries = Of(which, Queries(library));
    return {.weights = {.alone = FitWeights(mixed),
                        .withHits = FitWeights(Searched(library, Every(3, 0, mixed), true) +
                                               Searched(library, queries + queries + WithNoise(queries), false))},
            .halogens = FitHalogens(mixed)};
}

void WriteModel(std::string_view file, const ChoiceModel& model, const std::vector<std::string>& names) {
    WriteFileAtomically(test::SourceFolder() / "resources/engine" / file, ModelTable(model, names));
}

// The names must be those that the model was fitted with, since the table pairs them with the
// weights by index.
void WriteModels(const Models& models) {
    WriteModel("weight_model.tsv", models.weights.alone, WeightClueNames());
    WriteModel("weight_from_hits_model.tsv", models.weights.withHits, WeightClueNames());
    WriteModel("halogen_model.tsv", models.halogens, HalogenClueNames());
}

// Averages values from 0 to 1 as a percentage. It takes yes or no as well as probabilities, so the
// share of right answers and the mean probability claimed for them can be set side by side: yes,
// no, yes reads as 66.7% of 3.
class Rate {
public:
    void Add(double value) {
        sum += value;
        ++count;
    }
    std::string Text() const { return fmt::format("{:.1f}% of {}", 100 * sum / count, count); }

private:
    double sum = 0;
    int count = 0;
};

void ReportWeights(std::string_view title, const std::vector<Case>& cases) {
    Rate first, firstFour, claimed, withIon, withoutIon, firstHit;
    for (const Case& c : cases) {
        const int mass = c.truth->nominalMass;
        const auto candidates = MolecularWeightsFromHits(c.spectrum.peaks, c.hits, c.models->weights);
        const auto rank = std::ranges::find(candidates, mass, &WeightCandidate::nominalMass) - candidates.begin();
        first.Add(rank == 0);
        firstFour.Add(rank < 4);
        // The mean of these should come near the share of right first candidates if the
        // probabilities are honest. The call throws when there is no candidate at all.
        claimed.Add(candidates.at(0).probability);
        (PeakProfile(c.spectrum.peaks)[mass] > 0 ? withIon : withoutIon).Add(rank == 0);
        // A simple guess to compare with: the mass of the best hit, or the highest peak where
        // there are no hits.
        firstHit.Add(mass == (c.hits.empty() ? c.spectrum.HighestMz()
                                             : c.hits[0].library->FindSummary(c.hits[0].number)->nominalMass));
    }
    fmt::print(
        "Weight {}: first {} (claimed {}), in four {}\n  with M+ {}, without {}; first hit's, or last peak: {}\n",
        title, first.Text(), claimed.Text(), firstFour.Text(), withIon.Text(), withoutIon.Text(), firstHit.Text());
}

// Being right needs the exact numbers of both elements, while being noticed needs only some
// halogen in the estimate. One chlorine estimated for a compound with two is noticed but not
// right.
void ReportHalogens(std::string_view title, const std::vector<Case>& cases) {
    Rate all, claimed, halogenated, noticed, falseAlarm;
    for (const Case& c : cases) {
        const HalogenEstimate estimate = EstimateHalogens(c.spectrum.peaks, c.models->halogens).value();
        const Halogens truth = HalogensOf(c);
        all.Add(estimate.halogens == truth);
        claimed.Add(estimate.probability);
        (truth.Atoms() > 0 ? noticed : falseAlarm).Add(estimate.halogens.Atoms() > 0);
        if (truth.Atoms() > 0)
            halogenated.Add(estimate.halogens == truth);
    }
    fmt::print("Cl/Br {}: right {} (claimed {})\n  halogenated: right {}, noticed {}; others: false alarm {}\n", title,
               all.Text(), claimed.Text(), halogenated.Text(), noticed.Text(), falseAlarm.Text());
}

// Sets the estimates beside a guess that ignores the spectrum and calls a group present if at
// least half of the library's structures have it. Precision is taken over the groups called
// present, recall over those truly present.
void ReportSubstructures(std::string_view title, const Library& library, const std::vector<Case>& cases) {
    const StructureVectors vectors(library);
    const auto has = [&](int structure, std::size_t group) {
        return std::ranges::count(vectors.Groups(structure), group, &GroupCount::group) > 0;
    };
    std::vector<double> frequencies(Substructures().size());
    for (int structure = 1; structure <= vectors.Count(); ++structure) {
        // Each structure adds its share, so a group found in one of four structures ends at 0.25.
        for (std::size_t group = 0; group < frequencies.size(); ++group)
            frequencies[group] += has(structure, group) / double(vectors.Count());
    }
    Rate precision, recall, chancePrecision, chanceRecall;
    std::map<int, Rate> bands;
    for (const Case& c : cases) {
        const std::vector<double> probabilities = SubstructureProbabilities(c.hits, &library);
        for (std::size_t group = 0; group < probabilities.size(); ++group) {
            const bool present = has(c.truth->structure, group);
            if (probabilities[group] >= 0.5)
                precision.Add(present);
            if (frequencies[group] >= 0.5)
                chancePrecision.Add(present);
            if (present)
                recall.Add(probabilities[group] >= 0.5);
            if (present)
                chanceRecall.Add(frequencies[group] >= 0.5);
            // Five bands of 20% each: 0.37 falls in band 1, printed as 20-40%. A probability of
            // exactly 1 would give band 5 and is put in the top one.
            bands[std::min(4, static_cast<int>(probabilities[group] * 5))].Add(present);
        }
    }
    fmt::print("Substructures {}: called present and are {}, present and found {}\n  by frequency alone: {} and {}\n",
               title, precision.Text(), recall.Text(), chancePrecision.Text(), chanceRecall.Text());
    for (const auto& [band, rate] : bands)
        fmt::print("  given {}-{}%: present {}\n", 20 * band, 20 * band + 20, rate.Text());
}

/// Judged by what the group vectors do not know: the spectra, and the homologous series.
void ReportSimilarity(const Library& library) {
    Rate itselfFirst, alikeInSpectrum, homologueNear;
    // The compound is taken out of its own hits, and every eighth reference keeps the run short
    // enough to cover the whole library evenly.
    for (const Case& c : Searched(library, Every(8, 0, References(library)), true)) {
        const int own = c.truth->number;
        const auto molecule = library.MoleculeOf(own);
        // Eleven leave ten others once the compound itself is removed.
        auto found = GetSpaceGroupID(library.Folder(), *molecule, {}, {.capacity = 11});
        if (found.empty())
            continue;
        itselfFirst.Add(found[0].id == own);
        // This must come after the first place is counted and before the next one is read, as the
        // front of the list then becomes the nearest other compound.
        std::erase_if(found, [&](const StructureCandidate& other) { return other.id == own; });
        alikeInSpectrum.Add(std::ranges::count(c.hits, found.at(0).id, &ScoredHit::number) > 0);
        const auto series = GetHomologID(library.Folder(), *molecule);
        // A series of one offers no other homologue to find, so it is left out of the rate.
        if (series.size() > 1)
            homologueNear.Add(std::ranges::find_first_of(found, series, {}, &StructureCandidate::id,
                                                         &StructureCandidate::id) != found.end());
    }
    // The chance is that of a random compound being among 100 hits, in percent: 100 * 100 / 20,000
    // would be 0.5%.
    fmt::print(
        "Similarity: the compound itself first {}\n  the next among its 100 spectral hits {} (chance {:.1f}%)\n"
        "  a homologue in the next ten, where there is one, {}\n",
        itselfFirst.Text(), alikeInSpectrum.Text(), 1e4 / library.Count(), homologueNear.Text());
}

void Report(const Library& library) {
    const Models byHalf[] = {Fit(library, Compounds::Even), Fit(library, Compounds::Odd)};
    // Each half is judged by the models of the other, and the figures are of both.
    const auto judged = [&](const std::vector<Case>& cases) {
        // The odd compounds come first in the result, so its order is no longer that of the file.
        return JudgedBy(byHalf[0], Of(Compounds::Odd, cases)) + JudgedBy(byHalf[1], Of(Compounds::Even, cases));
    };
    const std::vector<Case> queries = judged(Queries(library));
    const std::vector<Case> present = Searched(library, queries, false);
    const std::vector<Case> absent = Searched(library, queries, true);
    ReportWeights("from the spectrum", queries);
    ReportWeights("from a noisy spectrum", WithNoise(queries));
    ReportWeights("from hits", present);
    ReportWeights("from hits, compound taken out", absent);
    ReportHalogens("of the queries", queries);
    ReportHalogens("of the references", judged(References(library)));
    ReportSubstructures("from hits", library, present);
    ReportSubstructures("with the compound taken out", library, absent);
    ReportSimilarity(library);
}

}  // namespace
}  // namespace zarnms::engine

int main(int argc, char** argv) {
    using namespace zarnms::engine;
    return WithMeasuredEiLibrary([&](const Library& library) {
        // Only the first argument is looked at, and anything else than this option gives the
        // report.
        if (argc > 1 && std::string_view(argv[1]) == "--fit")
            WriteModels(Fit(library, Compounds::All));
        else
            Report(library);
    });
}
