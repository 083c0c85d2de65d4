#include "pelvorn/batch_search.h"

#include <algorithm>
#include <set>

#include "base/code_page.h"
#include "base/error.h"
#include "base/files.h"
#include "engine/search/candidate_ranking.h"
#include "engine/search/probability.h"
#include "engine/search/scorer.h"
#include "formats/derived_fields.h"
#include "formats/elu.h"
#include "pelvorn/job.h"
#include "pelvorn/peptide.h"

namespace zarnms::pelvorn {
namespace {

/// A library's name in the table's code page where that can hold it. A name beyond it, of a folder named in Turkish or
/// with an emoji, stays in UTF-8, which readers of the table take field by field, rather than becoming question marks
/// that name no library.
std::string LibraryColumnText(const std::string& name) {
    const std::string converted = OutsideTextToCp1252(name);
    return IsValidUtf8(name) && Cp1252ToUtf8(converted) != name ? name : converted;
}

using Libraries = std::vector<std::unique_ptr<const engine::Library>>;

/// The folder by its own name, which the table names the library by: `mainlib/.`, or `.` in the library, names it only
/// through the folders around it, and its hits were of a library called ".".
fs::path NamedFolder(const fs::path& given) {
    const fs::path folder = WithoutTrailingSlash(given);
    if (folder.filename() != "." && folder.filename() != "..")
        return folder;
    return WithoutTrailingSlash(fs::absolute(folder).lexically_normal());
}

/// A library named twice, such as by `/MAIN` and `/LIB`, or as `mainlib` and `./mainlib`, is searched once, where it is
/// first named: else each of its hits came twice, taking the places of others and half the probability of each.
Libraries OpenLibraries(std::span<const fs::path> folders) {
    Libraries libraries;
    for (const fs::path& given : folders) {
        const fs::path folder = NamedFolder(given);
        const auto same = [&](const auto& opened) {
            std::error_code unknown;
            return fs::equivalent(opened->Folder(), folder, unknown);
        };
        if (std::ranges::none_of(libraries, same))
            libraries.push_back(std::make_unique<engine::Library>(folder));
    }
    return libraries;
}

std::vector<const engine::Library*> PointersTo(const Libraries& libraries) {
    std::vector<const engine::Library*> pointers;
    for (const auto& library : libraries)
        pointers.push_back(library.get());
    return pointers;
}

bool IsUncertain(const formats::Peak& peak) {
    return peak.mark == formats::uncertainMark;
}

/// Sorts hits whose ratings have changed, and rates their compounds anew, by the constants of the ratings where the
/// search ordered its best by them.
void Rerank(std::vector<engine::Hit>& hits, const engine::SearchOptions& options) {
    std::ranges::stable_sort(hits, std::greater(), &engine::Hit::rating);
    std::vector<int> compounds;
    std::vector<double> ratings;
    for (const engine::Hit& hit : hits) {
        if (std::ranges::count(compounds, hit.compoundSet) == 0) {
            compounds.push_back(hit.compoundSet);
            ratings.push_back(hit.rating);
        }
    }
    engine::ScoresToProbabilities(options.type, ratings, engine::RatesItsBest(options));
    for (engine::Hit& hit : hits)
        hit.probability = ratings[std::ranges::find(compounds, hit.compoundSet) - compounds.begin()];
}

std::optional<engine::OtherDatabaseFile> OpenOtherDatabases(const Job& job) {
    if (!job.columnSwitches.contains(otherDatabasesSwitch))
        return std::nullopt;
    if (const auto why = engine::WhyNoDatabaseFolder(job.root))
        throw Error("/ROOT: {}", *why);
    return engine::OtherDatabaseFile(job.root);
}

}  // namespace

BatchSearch::BatchSearch(const Job& job)
    : job(job),
      libraries(OpenLibraries(job.libraries)),
      searcher(PointersTo(libraries), job.search.type),
      otherDatabases(OpenOtherDatabases(job)) {}

std::optional<std::string> BatchSearch::OtherDatabasesNote() const {
    if (!otherDatabases)
        return std::nullopt;
    const auto text = FindIgnoringCase(job.root, "dbs.txt");
    if (!text)
        return std::nullopt;
    if (otherDatabases->IsEmpty()) {
        return fmt::format(
            "the column DBs is empty: {} has no usable index dbs.ind, which mklibrary --index-dbs {} writes",
            text->string(), job.root.string());
    }
    if (otherDatabases->IsCutShort()) {
        return fmt::format(
            "{} ends before lines that its index dbs.ind names: it may have been cut short, and the column "
            "DBs has its references only as far as it goes",
            text->string());
    }
    return std::nullopt;
}

std::vector<formats::Spectrum> BatchSearch::ReadReferences(std::span<const engine::Hit> hits) const {
    // Read one at a time, the thousand hits that a spectrum may list would take longer than its search, and the threads
    // would wait for each other at the library's file.
    std::vector<formats::Spectrum> references(hits.size());
    for (std::size_t index = 0; index < libraries.size(); ++index) {
        std::vector<int> numbers;
        std::vector<std::size_t> places;
        for (std::size_t place = 0; place < hits.size(); ++place) {
            if (hits[place].location.library == static_cast<int>(index)) {
                numbers.push_back(hits[place].location.number);
                places.push_back(place);
            }
        }
        if (numbers.empty())
            continue;
        auto spectra = libraries[index]->ReadEach(numbers);
        for (std::size_t i = 0; i < spectra.size(); ++i) {
            if (!spectra[i])
                throw Error("spectrum {} of {} was deleted during the search", numbers[i], libraries[index]->Name());
            references[places[i]] = std::move(*spectra[i]);
        }
    }
    return references;
}

void BatchSearch::RescoreWithMatchedPeaks(const formats::Spectrum& unknown, std::vector<engine::Hit>& hits) const {
    formats::Spectrum trimmed = unknown;
    // A labelled reference may have been scored in its unlabelled form, fitted to the whole unknown as the search
    // fitted it; an uncertain peak that a peak of that form matches is matched too. The searches that compare the
    // references as they are give the reference itself.
    engine::Scorer scorer(unknown, job.search);
    std::vector<engine::NominalPeak> unlabelledPeaks;
    const std::vector<formats::Spectrum> references = ReadReferences(hits);
    for (std::size_t place = 0; place < hits.size(); ++place) {
        engine::Hit& hit = hits[place];
        const formats::Spectrum& reference = references[place];
        const engine::OwnedReference converted(reference, engine::PeakKind::Nominal);
        const std::span<const engine::NominalPeak> unlabelled =
            converted.traits.labelMass > 0 ? scorer.UnlabelledForm(converted.View(), unlabelledPeaks).nominalPeaks
                                           : std::span<const engine::NominalPeak>{};
        trimmed.peaks = unknown.peaks;
        std::erase_if(trimmed.peaks, [&](const formats::Peak& peak) {
            return IsUncertain(peak) && !std::ranges::binary_search(reference.peaks, peak.mz, {}, &formats::Peak::mz) &&
                   !std::ranges::binary_search(unlabelled, peak.mz, {}, &engine::NominalPeak::mz);
        });
        const engine::Hit rescored = searcher.Score({trimmed, job.search}, std::span(&hit.location, 1)).front();
        // What the search saw beyond the score still counts: a spectrum that the peaks explain more cleanly is not made
        // the equal of one whose molecular ion the unknown lacks.
        hit.rating = std::min<double>(engine::perfectScore, hit.rating + rescored.scores.match - hit.scores.match);
        hit.scores = rescored.scores;
        hit.matchWithoutRetention = rescored.matchWithoutRetention;
    }
    Rerank(hits, job.search);
}

engine::SearchOptions BatchSearch::OptionsFor(const formats::Spectrum& unknown) const {
    engine::SearchOptions options = job.search;
    // An ion of the other polarity at the same m/z is another ion, of another compound: a spectrum of a small molecule
    // that states its polarity has hits of that polarity alone. Without /MatchPolarity it is only a spectrum that
    // states none, as in a run whose spectra without a charge are of any polarity, that may have hits of either.
    // Peptide libraries often state no polarity, which would count as positive and leave a negative ion without a hit.
    if (job.subject == Subject::SmallMolecules && formats::StatedPolarity(unknown))
        options.matchIonMode = true;
    return options;
}

std::vector<TableLine> BatchSearch::Identify(long long number, const formats::Spectrum& unknown) const {
    std::vector<engine::Hit> hits;
    if (!unknown.peaks.empty()) {
        engine::SearchResult result = searcher.Search({unknown, OptionsFor(unknown)});
        ++searched;
        withoutCandidates += result.compared == 0 ? 1 : 0;
        withoutPrecursor += unknown.HasPrecursor() ? 0 : 1;
        hits = std::move(result.hits);
    }
    if (job.search.type == engine::SearchType::Normal && job.uncertainPeaks == UncertainPeaks::UsedWhereMatched &&
        std::ranges::any_of(unknown.peaks, IsUncertain))
        RescoreWithMatchedPeaks(unknown, hits);
    // A charge of 1 is also what a spectrum has when nothing is known.
    if (job.matchCharge && job.subject == Subject::Peptides && unknown.Charge() > 1) {
        const std::vector<formats::Spectrum> references = ReadReferences(hits);
        std::vector<engine::Hit> kept;
        for (std::size_t place = 0; place < hits.size(); ++place) {
            const int charge = Peptide(references[place]).charge;
            if (charge <= 1 || charge == unknown.Charge())
                kept.push_back(std::move(hits[place]));
        }
        hits = std::move(kept);
        Rerank(hits, job.search);
    }

    std::vector<TableLine> lines;
    std::set<int> listedCompounds;
    for (engine::Hit& hit : hits) {
        if (std::ssize(lines) == job.hitsPerSpectrum || hit.scores.match < job.minimumScore)
            break;
        if (job.bestOfEachCompound && !listedCompounds.insert(hit.compoundSet).second)
            continue;
        lines.push_back({number, unknown, static_cast<int>(lines.size()) + 1, std::move(hit)});
    }
    std::vector<engine::Hit> listed;
    for (const TableLine& line : lines)
        listed.push_back(line.hit);
    std::vector<formats::Spectrum> references = ReadReferences(listed);
    for (std::size_t place = 0; place < lines.size(); ++place) {
        TableLine& line = lines[place];
        line.reference = std::move(references[place]);
        line.library = LibraryColumnText(libraries[line.hit.location.library]->Name());
        if (const auto found = otherDatabases ? otherDatabases->Find(line.reference.registryNumber) : std::nullopt)
            line.otherDatabases = found->reference;
    }
    if (lines.empty() && !job.onlyFound)
        lines.push_back({number, unknown});
    return lines;
}

void PrepareUnknown(formats::Spectrum& unknown, const Job& job) {
    if (job.negativeUnlessStated && !formats::StatedPolarity(unknown))
        unknown.polarity = formats::Polarity::Negative;
    if (job.subject == Subject::Ei && job.uncertainPeaks == UncertainPeaks::Dropped)
        std::erase_if(unknown.peaks, IsUncertain);
}

}  // namespace zarnms::pelvorn
