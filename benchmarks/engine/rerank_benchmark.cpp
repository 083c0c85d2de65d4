// How the normal search's second ordering of its best candidates does on the measured queries: how often the right
// compound comes first by the score alone and by the rating. With --traits FILE, also writes each query's candidates
// and their traits, for scripts/scoring/ei-rerank-fit to fit the rating's weights to; with --traits FILE --peaks
// PEAKS, also the peaks that the traits were read from, a line for the unknown ("U", the query, its peaks as m/z:A)
// and one for each candidate after it ("C", the query, the molecular weight, the peaks), for traits that are tried
// before they are built (scripts/scoring/ei-rerank-variants). With --candidates N last, N candidates in place of the
// search's ten, to see whether a deeper list would order better.

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "base/files.h"
#include "engine/library/library.h"
#include "engine/measured_library.h"
#include "engine/search/candidate_ranking.h"
#include "engine/search/scorer.h"
#include "engine/tables.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"

namespace zarnms::engine {
namespace {

/// Library spectra are clean. Those of a real run have stray weak peaks, also above the molecular ion.
formats::Spectrum WithStrayPeaks(formats::Spectrum spectrum, std::mt19937& random) {
    auto& peaks = spectrum.peaks;
    if (peaks.empty())
        return spectrum;
    const int strongest = std::ranges::max(peaks, {}, &formats::Peak::abundance).abundance;
    const int highest = spectrum.HighestMz() + 50;
    for (unsigned count = 1 + random() % 15; count > 0; --count) {
        const int mz = 30 + static_cast<int>(random() % static_cast<unsigned>(highest - 29));
        const int abundance = std::max(1, static_cast<int>(strongest * (1 + random() % 30) / 999));
        const auto place = std::ranges::lower_bound(peaks, mz, {}, &formats::Peak::mz);
        if (place == peaks.end() || place->mz != mz)
            peaks.insert(place, formats::Peak{mz, abundance});
    }
    return spectrum;
}

struct Scored {
    OwnedReference reference;
    float score = 0;
    float cosine = 0;
    bool right = false;
    std::string_view compound;
    /// The search puts equal scores in the order of the library.
    int number = 0;
    bool unlabelled = false;
};

void Run(const Library& library, const char* tracesPath, const char* peaksPath, std::ptrdiff_t depth) {
    std::map<std::string_view, int> truthOf;
    std::vector<std::string_view> keyOf(library.HighestNumber() + 1);
    for (const Summary& summary : library.Catalogue())
        keyOf[summary.number] = summary.InchiKey().substr(0, inchiKeySkeletonLength);
    std::vector<formats::Spectrum> spectra(library.HighestNumber() + 1);
    library.ForEach([&](int number, const formats::Spectrum& spectrum) { spectra[number] = spectrum; });

    const std::string answers = ReadFile(test::RealData("library/ei-answers.tsv"));
    const auto rows = TableRows(answers);
    std::vector<formats::Spectrum> queries = formats::ReadSpectra(test::RealData("library/ei-queries.msp"));
    const std::size_t measured = queries.size();
    // The rating is fitted to both: what is learnt from clean spectra alone misleads on a run's components.
    std::mt19937 random(1);
    if (tracesPath) {
        for (std::size_t q = 0; q < measured; ++q)
            queries.push_back(WithStrayPeaks(queries[q], random));
    }
    std::ofstream traces;
    if (tracesPath) {
        traces.open(tracesPath);
        traces << "query\tanswer\tnoisy\tright\tcompound";
        for (const std::string_view name : CandidateTraitNames())
            traces << '\t' << name;
        traces << '\n';
    }
    std::ofstream peakFile;
    if (peaksPath)
        peakFile.open(peaksPath);
    const auto writePeaks = [&](std::span<const NominalPeak> peaks) {
        for (const NominalPeak peak : peaks)
            peakFile << ' ' << peak.mz << ':' << peak.abundance;
        peakFile << '\n';
    };
    const SearchOptions options;
    int byScore = 0;
    int byRating = 0;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const std::string_view answer = rows.at(q % measured + 1).at(1);
        Scorer scorer(queries[q], options);
        std::vector<Scored> scored;
        for (int number = 1; number < std::ssize(spectra); ++number) {
            if (spectra[number].peaks.empty())
                continue;
            OwnedReference reference(spectra[number], PeakKind::Nominal);
            const Scorer::Ranked ranked = scorer.RankingScore(reference.View(), *library.FindSummary(number), 0);
            if (!ranked.similarity)
                continue;
            // A candidate is described in the form that scored it, as the search rates it.
            if (ranked.unlabelled) {
                std::vector<NominalPeak> peaks;
                const Reference form = scorer.UnlabelledForm(reference.View(), peaks);
                reference.traits = form.traits;
                reference.nominalPeaks = std::move(peaks);
            }
            scored.push_back({std::move(reference), ranked.score / perfectScore, ranked.similarity->dot,
                              keyOf[number] == answer, keyOf[number], number, ranked.unlabelled});
        }
        const auto cut = scored.begin() + std::min<std::ptrdiff_t>(depth, std::ssize(scored));
        std::partial_sort(scored.begin(), cut, scored.end(), [](const Scored& one, const Scored& other) {
            return one.score != other.score ? one.score > other.score : one.number < other.number;
        });
        scored.erase(cut, scored.end());
        std::vector<RankedCandidate> candidates;
        for (const Scored& s : scored)
            candidates.push_back({s.reference.View(), s.score, s.cosine, s.unlabelled});
        const auto unknown = scorer.Unknown().nominalPeaks;
        const std::vector<double> ratings = RateCandidates(unknown, candidates);
        if (!scored.empty() && q < measured) {
            byScore += scored.front().right ? 1 : 0;
            byRating += scored[std::ranges::max_element(ratings) - ratings.begin()].right ? 1 : 0;
        }
        if (peaksPath) {
            peakFile << "U\t" << q << '\t';
            writePeaks(unknown);
            for (std::size_t i = 0; i < scored.size(); ++i) {
                peakFile << "C\t" << q << '\t' << candidates[i].reference.traits.mass << '\t';
                writePeaks(candidates[i].reference.nominalPeaks);
            }
        }
        if (tracesPath) {
            const std::vector<CandidateTraits> traits = DescribeCandidates(unknown, candidates);
            for (std::size_t i = 0; i < scored.size(); ++i) {
                traces << q << '\t' << answer << '\t' << (q < measured ? 0 : 1) << '\t' << (scored[i].right ? 1 : 0)
                       << '\t' << scored[i].compound;
                for (const double value : traits[i])
                    traces << '\t' << fmt::format("{:.6g}", value);
                traces << '\n';
            }
        }
    }
    const double count = static_cast<double>(measured);
    fmt::print("{} queries, right first among the {} best: by the score {:.1f}%, by the rating {:.1f}% (in-sample)\n",
               measured, depth, 100 * byScore / count, 100 * byRating / count);
}

}  // namespace
}  // namespace zarnms::engine

int main(int argc, char** argv) {
    using namespace zarnms::engine;
    std::ptrdiff_t depth = rerankedCandidates;
    if (argc > 2 && std::string_view(argv[argc - 2]) == "--candidates") {
        depth = std::max(1, std::atoi(argv[argc - 1]));
        argc -= 2;
    }
    return WithMeasuredEiLibrary([&](const Library& library) {
        Run(library, argc > 2 && std::string_view(argv[1]) == "--traits" ? argv[2] : nullptr,
            argc > 4 && std::string_view(argv[3]) == "--peaks" ? argv[4] : nullptr, depth);
    });
}
