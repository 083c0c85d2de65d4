#include "engine/search/searcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "base/files.h"
#include "base/parallel.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "engine/search/candidate_ranking.h"
#include "engine/search/indexes/peak_columns.h"
#include "engine/search/indexes/search_indexes.h"
#include "engine/search/spectra.h"
#include "support/index_sealing.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

using formats::Spectrum;
using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

/// Crowded at low masses like real spectra, so that the index has columns of both kinds.
std::vector<Spectrum> RandomSpectra(int count) {
    std::mt19937 random(1);
    std::vector<Spectrum> spectra;
    while (std::ssize(spectra) < count) {
        const int weight = 100 + static_cast<int>(random() % 300);
        std::vector<formats::AccuratePeak> peaks;
        for (int mz = 40; mz < weight; mz += 1 + static_cast<int>(random() % (mz / 6)))
            peaks.push_back({mz + 0.05, 1.0 + static_cast<double>(random() % 100 * (random() % 10))});
        spectra.push_back(TandemSpectrum("Random " + std::to_string(spectra.size()), weight + 1, peaks));
        spectra.back().nominalMass = weight;
    }
    return spectra;
}

/// The same spectra as EI spectra, which state no precursor: the searches of whole masses compare only those.
std::vector<Spectrum> AsEi(std::vector<Spectrum> spectra) {
    for (Spectrum& spectrum : spectra)
        spectrum.precursorMz = 0;
    return spectra;
}

/// `count` near matches of `spectrum` appended to `spectra`, each with about one peak in `lostOneIn` lost and a third
/// of the rest changed, as another measurement of the compound would have them.
void AddNearMatches(std::vector<Spectrum>& spectra, const Spectrum& spectrum, int count, unsigned lostOneIn) {
    std::mt19937 random(2);
    for (int near = 0; near < count; ++near) {
        Spectrum changed = spectrum;
        changed.name = "Near " + std::to_string(near);
        std::erase_if(changed.peaks, [&](const formats::Peak&) { return random() % lostOneIn == 0; });
        for (formats::Peak& peak : changed.peaks)
            peak.abundance = random() % 3 == 0 ? peak.abundance * 2 + 1 : peak.abundance;
        changed.accuratePeaks.clear();
        spectra.push_back(changed);
    }
}

/// The same with what cleaning acts on: peaks beside the precursor, peaks split by the centroiding, peaks under any
/// limit, and sequence ions.
std::vector<Spectrum> RoughTandemSpectra(int count) {
    std::vector<Spectrum> spectra = RandomSpectra(count);
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        std::vector<formats::AccuratePeak>& peaks = spectra[i].accuratePeaks;
        const double precursor = spectra[i].precursorMz;
        peaks.push_back({precursor - 1.2, 300});
        peaks.push_back({precursor, 500});
        if (i % 2 == 1)
            peaks.push_back({peaks[1].mz + 0.012, 200});
        if (i % 3 == 0)
            peaks.push_back({peaks[2].mz + 0.01, 0.5});
        if (i % 4 == 0)
            peaks[0].annotation = "y1";
        std::ranges::sort(peaks, {}, &formats::AccuratePeak::mz);
        spectra[i].peaks = formats::ToIntegerPeaks(peaks);
    }
    return spectra;
}

struct UnknownAndLibrary {
    Spectrum unknown;
    std::vector<Spectrum> spectra;
};

/// An unknown, `copies` spectra of its peaks scaled at random, which the columns find nearest, and ten that score
/// better but that the columns find farther: a strong peak that the unknown lacks weighs less in the score than in
/// the columns.
UnknownAndLibrary NearerInTheColumnsThanTheBest(int copies) {
    std::vector<Spectrum> spectra = RandomSpectra(50);
    const Spectrum unknown = spectra[0];
    spectra.erase(spectra.begin());
    std::mt19937 random(3);
    for (int copy = 0; copy < copies; ++copy) {
        Spectrum near = unknown;
        near.accuratePeaks.clear();
        for (formats::Peak& peak : near.peaks)
            peak.abundance = std::clamp(static_cast<int>(peak.abundance * (0.3 + 0.05 * (random() % 30))), 1, 999);
        spectra.push_back(near);
    }
    for (int copy = 0; copy < 10; ++copy) {
        Spectrum near = unknown;
        near.accuratePeaks.clear();
        std::erase_if(near.peaks, [&](const formats::Peak&) { return random() % 8 == 0; });
        near.peaks.push_back(
            {near.peaks.back().mz + 1 + static_cast<int>(random() % 5), 600 + static_cast<int>(random() % 400)});
        spectra.push_back(near);
    }
    return {unknown, spectra};
}

std::vector<int> NumbersOf(const SearchResult& result) {
    std::vector<int> numbers;
    for (const Hit& hit : result.hits)
        numbers.push_back(hit.location.number);
    return numbers;
}

class SearcherTest : public testing::Test {
protected:
    Library& Build(const std::vector<Spectrum>& spectra) {
        const auto path = folder / std::to_string(owned.size());
        BuildLibrary(path, LibraryKind::User, spectra);
        libraries.push_back(owned.emplace_back(std::make_unique<Library>(path)).get());
        return *owned.back();
    }

    SearchResult Search(const Spectrum& unknown, const SearchOptions& options = {},
                        std::function<bool(HitLocation)> accepts = {}) {
        return Searcher(libraries, options.type).Search({unknown, options, std::move(accepts)});
    }
    std::vector<int> Numbers(const Spectrum& unknown, const SearchOptions& options = {}) {
        return NumbersOf(Search(unknown, options));
    }
    /// The first library opened anew, as the next start opens it, alone.
    void ReopenFirst() {
        owned.clear();
        libraries.clear();
        libraries.push_back(owned.emplace_back(std::make_unique<Library>(folder / "0")).get());
    }

    TempFolder folder;
    std::vector<std::unique_ptr<Library>> owned;
    std::vector<const Library*> libraries;
};

TEST_F(SearcherTest, ShortcutsChangeNothing) {
    const std::vector<Spectrum> spectra = RandomSpectra(1500);
    const Library* const tandem = &Build(spectra);
    const Library* const ei = &Build(AsEi(spectra));
    std::vector<HitLocation> all;
    for (int number = 1; number <= std::ssize(spectra); ++number)
        all.push_back({0, number});

    for (int type = 0; type <= static_cast<int>(SearchType::TandemHybrid); ++type) {
        SCOPED_TRACE(type);
        const int number = 100 + 111 * type;
        const Spectrum& unknown = spectra[number - 1];
        SearchOptions options{.type = static_cast<SearchType>(type), .hitLimit = 20};
        libraries = {IsAccurate(options.type) ? tandem : ei};
        const Searcher searcher(libraries, options.type);
        for (const PresearchMode presearch : {PresearchMode::Default, PresearchMode::Fast}) {
            options.presearch = presearch;
            const SearchResult result = searcher.Search({unknown, options});
            EXPECT_EQ(NumbersOf(result).at(0), number);
            // The hits keep the similarity that ranked them, which must describe them as scoring them again does.
            for (const Hit& hit : result.hits)
                EXPECT_EQ(searcher.Score({unknown, options}, {{hit.location}}).at(0).scores, hit.scores);
        }

        // The upper bounds by which the exhaustive search passes over spectra must lose none of the best. The normal
        // search orders its best again, so the hits are compared in the order of their scores.
        options.presearch = PresearchMode::Off;
        for (const auto& [ranking, score] : {std::pair(Ranking::Full, &Scores::match),
                                             {Ranking::Reverse, &Scores::reverse},
                                             {Ranking::Partial, &Scores::partial}}) {
            options.ranking = ranking;
            const auto scoresOf = [score = score](const std::vector<Hit>& hits) {
                std::vector<int> scores;
                for (const Hit& hit : hits)
                    scores.push_back(hit.scores.*score);
                return scores;
            };
            std::vector<int> expected = scoresOf(searcher.Score({unknown, options}, all));
            std::ranges::sort(expected, std::greater());
            expected.resize(20);
            std::vector<int> found = scoresOf(searcher.Search({unknown, options}).hits);
            std::ranges::sort(found, std::greater());
            EXPECT_EQ(found, expected);
        }
    }
}

TEST_F(SearcherTest, TheNormalSearchOrdersItsBestByRatingAndTheRestByScore) {
    // Near matches of one spectrum, each with some of its peaks lost or changed, among others.
    std::vector<Spectrum> spectra = RandomSpectra(1500);
    const Spectrum unknown = spectra[99];
    AddNearMatches(spectra, unknown, 20, 6);
    Build(AsEi(spectra));
    for (const auto& [ranking, score] : {std::pair(Ranking::Full, &Scores::match),
                                         {Ranking::Reverse, &Scores::reverse},
                                         {Ranking::Partial, &Scores::partial}}) {
        SCOPED_TRACE(static_cast<int>(ranking));
        const SearchResult result = Search(unknown, {.ranking = ranking, .hitLimit = 40});
        ASSERT_EQ(result.hits.size(), 40U);
        std::vector<int> scores;
        for (std::size_t i = 0; i < result.hits.size(); ++i) {
            scores.push_back(result.hits[i].scores.*score);
            if (i > 0) {
                EXPECT_LE(result.hits[i].probability, result.hits[i - 1].probability) << i;
            }
        }
        // Only the full match is reordered, and only among its best: those are the best by score, and the rest
        // follow in the order of their scores.
        const auto reordered = static_cast<std::ptrdiff_t>(ranking == Ranking::Full ? rerankedCandidates : 0);
        EXPECT_TRUE(std::ranges::is_sorted(scores.begin() + reordered, scores.end(), std::greater()));
        if (reordered > 0) {
            EXPECT_GE(*std::min_element(scores.begin(), scores.begin() + reordered), scores[reordered]);
        }
    }
}

TEST_F(SearcherTest, CopiesOfTheSameSpectraInOtherLibrariesChangeNoRatingNorProbability) {
    // Near matches of one spectrum, which the rating orders among themselves, and two more libraries that hold the same
    // spectra: the copies would fill the ten that are rated, and each would stand among its own copies.
    std::vector<Spectrum> spectra = RandomSpectra(300);
    const Spectrum unknown = spectra[99];
    AddNearMatches(spectra, unknown, 12, 5);
    spectra = AsEi(spectra);
    Build(spectra);
    const Library& one = *libraries[0];
    const Library& other = Build(spectra);
    const Library& third = Build(spectra);
    const int all = static_cast<int>(spectra.size());
    // A short list, which holds fewer spectra with their copies; and lists of every spectrum that scores, which hold
    // the same compounds, so that the probabilities too must be as they were.
    for (const auto& [options, listsAll] : {std::pair(SearchOptions{.hitLimit = 10}, false),
                                            {SearchOptions{.presearch = PresearchMode::Off, .hitLimit = all}, true}}) {
        SCOPED_TRACE(options.hitLimit);
        libraries = {&one};
        const SearchResult alone = Search(unknown, options);
        ASSERT_TRUE(std::ranges::any_of(alone.hits, [](const Hit& hit) { return hit.rating != hit.scores.match; }))
            << "the rating orders these hits";
        libraries = {&one, &other, &third};
        SearchOptions ofCopies = options;
        ofCopies.hitLimit = listsAll ? 3 * all : options.hitLimit;
        const SearchResult copied = Search(unknown, ofCopies);
        ASSERT_EQ(copied.hits.size(), listsAll ? 3 * alone.hits.size() : alone.hits.size());
        // Each spectrum is listed with its copies, in the order of the libraries, where it was listed alone.
        for (std::size_t i = 0; i < copied.hits.size(); ++i) {
            const Hit& hit = copied.hits[i];
            EXPECT_EQ(hit.location, (HitLocation{static_cast<int>(i % 3), alone.hits[i / 3].location.number})) << i;
            EXPECT_DOUBLE_EQ(hit.rating, alone.hits[i / 3].rating) << i;
            if (listsAll) {
                EXPECT_NEAR(hit.probability, alone.hits[i / 3].probability, 1e-9) << i;
            }
        }
    }
}

TEST_F(SearcherTest, ASearchOfEverySpectrumRatesTheCandidatesThatThePresearchPicks) {
    // More than the presearch keeps of spectra that the columns find nearer than the ten that score better.
    const auto [unknown, spectra] = NearerInTheColumnsThanTheBest(700);
    Build(AsEi(spectra));
    const Searcher searcher(libraries, SearchType::Normal);
    // The lists of hits after the presearch and of the search of every spectrum: the same, and the program's, whose
    // longer list would have the presearch keep more candidates than the shorter one rated.
    for (const auto& [listed, listedOfEvery] : {std::pair{20, 20}, std::pair{100, 400}}) {
        SCOPED_TRACE(testing::Message() << listed << " and " << listedOfEvery << " hits");
        const SearchOptions byPresearch{.hitLimit = listed};
        std::vector<HitLocation> picked = searcher.Presearch({unknown, byPresearch}, spectra.size());
        ASSERT_LT(picked.size(), spectra.size());
        std::ranges::sort(picked);
        const SearchResult found = searcher.Search({unknown, byPresearch});
        ASSERT_EQ(found.hits.size(), static_cast<std::size_t>(listed));
        const int tenthScore = found.hits[rerankedCandidates - 1].scores.match;

        SearchOptions everything = byPresearch;
        everything.presearch = PresearchMode::Off;
        everything.hitLimit = listedOfEvery;
        std::vector<int> ofPicked;
        int droppedAmongBest = 0;
        for (const Hit& hit : searcher.Search({unknown, everything}).hits) {
            if (std::ranges::binary_search(picked, hit.location))
                ofPicked.push_back(hit.location.number);
            else
                droppedAmongBest += hit.scores.match > tenthScore;
        }
        ASSERT_GT(droppedAmongBest, 0) << "the presearch keeps the ten best by score";
        // The rating of those that the presearch picks does not see the others, so it orders them as the presearch
        // does.
        std::vector<int> expected = NumbersOf(found);
        ofPicked.resize(rerankedCandidates);
        expected.resize(rerankedCandidates);
        EXPECT_EQ(ofPicked, expected);
    }
}

TEST_F(SearcherTest, ALongerListOfHitsIsTheBestByScoreAsAShortOneIs) {
    // More spectra nearer in the columns than the ten that score better than the candidates of a list of 100 hold,
    // searched for a list of 200.
    const auto [unknown, spectra] = NearerInTheColumnsThanTheBest(1100);
    Build(AsEi(spectra));
    const SearchOptions longList{.hitLimit = 200};
    SearchOptions everything = longList;
    everything.presearch = PresearchMode::Off;
    std::vector<int> found = Numbers(unknown, longList);
    std::vector<int> best = Numbers(unknown, everything);
    ASSERT_EQ(best.size(), 200U);
    std::ranges::sort(found);
    std::ranges::sort(best);
    EXPECT_EQ(found, best);
}

TEST_F(SearcherTest, AnUnknownFindsTheCompoundBeforeItsLabelledFormAndThatBeforeAnIsomer) {
    Build({NaphthaleneD8(), Azulene(), Naphthalene()});
    Build({NaphthaleneD8(), Azulene()});
    for (const SearchType type : {SearchType::Normal, SearchType::Quick, SearchType::Simple}) {
        for (const PresearchMode presearch : {PresearchMode::Default, PresearchMode::Fast, PresearchMode::Off}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " " << static_cast<int>(presearch));
            const SearchOptions options{.type = type, .presearch = presearch};
            const auto places = [&](const Spectrum& unknown) {
                std::vector<std::pair<int, int>> found;
                for (const Hit& hit : Search(unknown, options).hits)
                    found.emplace_back(hit.location.library, hit.location.number);
                return found;
            };
            // Each spectrum once, however many of its forms come near: the compound first, and where the library has
            // none, its labelled form before the isomer.
            const auto found = places(Naphthalene());
            EXPECT_THAT(found, testing::UnorderedElementsAre(std::pair(0, 1), std::pair(0, 2), std::pair(0, 3),
                                                             std::pair(1, 1), std::pair(1, 2)));
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found.front(), std::pair(0, 3));
            EXPECT_LT(std::ranges::find(found, std::pair(1, 1)), std::ranges::find(found, std::pair(1, 2)));
            // A labelled unknown finds its own spectrum.
            EXPECT_EQ(places(NaphthaleneD8()).at(0), std::pair(0, 1));
        }
    }
}

// The Compare window scores a hit by its two spectra alone, and must show what the hit list shows, labelled references
// too, which the identity searches score in the form that fits the unknown.
TEST_F(SearcherTest, EveryHitScoresAsItsTwoSpectraCompareAndASpectrumFindsItselfAt999) {
    std::vector<Spectrum> spectra = RandomSpectra(300);
    for (const Spectrum& named : {NaphthaleneD8(), Naphthalene(), Azulene()})
        spectra.push_back(named);
    const Library* const tandem = &Build(spectra);
    const Library* const ei = &Build(AsEi(spectra));
    const auto numberOf = [&](const Spectrum& spectrum) {
        return static_cast<int>(std::ranges::find(spectra, spectrum.name, &Spectrum::name) - spectra.begin()) + 1;
    };
    for (int type = 0; type <= static_cast<int>(SearchType::TandemHybrid); ++type) {
        SCOPED_TRACE(type);
        const SearchOptions options{.type = static_cast<SearchType>(type)};
        libraries = {IsAccurate(options.type) ? tandem : ei};
        const std::vector<Spectrum> unknowns = IsAccurate(options.type)
                                                   ? std::vector{spectra[41], spectra[207]}
                                                   : std::vector{NaphthaleneD8(), Naphthalene(), spectra[41]};
        for (const Spectrum& unknown : unknowns) {
            SCOPED_TRACE(unknown.name);
            const SearchResult result = Search(unknown, options);
            ASSERT_FALSE(result.hits.empty());
            EXPECT_EQ(result.hits.front().location.number, numberOf(unknown));
            EXPECT_THAT(result.hits.front().scores, testing::FieldsAre(999, 999, 999, 999, testing::_, 0, 0, 0, 0));
            EXPECT_NEAR(result.hits.front().rating, 999, 0.5);
            // The hybrid searches also show the scores of no shift, which for the same mass are the same.
            if (IsHybrid(options.type)) {
                EXPECT_THAT(result.hits.front().unshifted,
                            testing::FieldsAre(999, 999, 999, 999, testing::_, 0, 0, 0, 0));
            }
            for (const Hit& hit : result.hits) {
                const Spectrum& reference = spectra[static_cast<std::size_t>(hit.location.number - 1)];
                EXPECT_EQ(hit.scores, Compare(unknown, reference, options).scores) << reference.name;
            }
        }
    }
}

TEST_F(SearcherTest, EveryPresearchFindsALabelledSpectrumByItsUnlabelledForm) {
    std::vector<Spectrum> spectra = RandomSpectra(1500);
    // Every tenth is labelled, with 5 to 12 of labels that the formula leaves out, and its unlabelled form is an
    // unknown: each peak at m moves down by round(k m / M), the stronger staying where two meet.
    std::vector<std::pair<int, Spectrum>> unknowns;
    for (std::size_t i = 9; i < spectra.size(); i += 10) {
        Spectrum& spectrum = spectra[i];
        spectrum.accuratePeaks.clear();
        spectrum.precursorMz = 0;
        const int labels = 5 + static_cast<int>(i / 10 % 8);
        const int weight = spectrum.nominalMass;
        const int unlabelledWeight = weight - labels;
        spectrum.formula =
            "C" + std::to_string(unlabelledWeight / 12 - 1) + "H" + std::to_string(unlabelledWeight % 12 + 12);
        if (i % 300 != 9)
            continue;
        Spectrum unknown = EiSpectrum("", "", unlabelledWeight, {});
        for (const formats::Peak& peak : spectrum.peaks) {
            const int mz = peak.mz - static_cast<int>(std::lround(labels * peak.mz / static_cast<double>(weight)));
            if (!unknown.peaks.empty() && unknown.peaks.back().mz == mz)
                unknown.peaks.back().abundance = std::max(unknown.peaks.back().abundance, peak.abundance);
            else
                unknown.peaks.push_back({mz, peak.abundance});
        }
        unknowns.emplace_back(static_cast<int>(i + 1), std::move(unknown));
    }
    Build(spectra);
    for (const SearchType type : {SearchType::Normal, SearchType::Quick, SearchType::Simple}) {
        const Searcher searcher(libraries, type);
        for (const PresearchMode presearch : {PresearchMode::Default, PresearchMode::Fast, PresearchMode::Off}) {
            const SearchOptions options{.type = type, .presearch = presearch, .hitLimit = 20};
            for (const auto& [number, unknown] : unknowns) {
                SCOPED_TRACE(testing::Message()
                             << static_cast<int>(type) << " " << static_cast<int>(presearch) << " " << number);
                const SearchResult result = searcher.Search({unknown, options});
                ASSERT_FALSE(result.hits.empty());
                EXPECT_EQ(result.hits[0].location.number, number);
                EXPECT_EQ(result.hits[0].scores.match, 999);
                std::vector<int> numbers = NumbersOf(result);
                std::ranges::sort(numbers);
                EXPECT_EQ(std::ranges::adjacent_find(numbers), numbers.end());
                // A hit keeps the similarity of the form that ranked it, which must describe it as scoring it anew.
                for (const Hit& hit : result.hits)
                    EXPECT_EQ(searcher.Score({unknown, options}, {{hit.location}}).at(0).scores, hit.scores);
            }
        }
    }
}

TEST_F(SearcherTest, TheColumnsFindALabelledSpectrumByTheReachOfItsFittedForms) {
    // Labelled in one group of three: the fragments from 93 on keep all of it, the lighter ones none, which neither the
    // spectrum as it is nor the rule of shares comes near. The others come nearer than those forms do, and all but the
    // first and the third nearer than its reach as well.
    const std::vector<formats::Peak> unknownPeaks = {{60, 999},  {75, 500},  {90, 800},
                                                     {105, 300}, {120, 200}, {150, 100}};
    const std::vector<Spectrum> others = {
        EiSpectrum("One", "", 120, {{47, 999}, {66, 400}, {90, 800}, {105, 300}}),
        EiSpectrum("Two", "", 130, {{52, 999}, {71, 700}, {83, 500}, {90, 800}, {120, 200}}),
        EiSpectrum("Labelled", "C11H18", 153, {{60, 999}, {75, 500}, {93, 800}, {108, 300}, {123, 200}, {153, 100}}),
        EiSpectrum("Three", "", 110, {{44, 999}, {60, 999}, {99, 999}, {105, 300}}),
    };
    const OwnedReference unknown(EiSpectrum("", "", 150, unknownPeaks), PeakKind::Nominal);
    const std::vector<ColumnWeight> weights = WeightsByMz(unknown.View());
    const auto closest = [&](const Spectrum& first, std::size_t count) {
        std::vector<Spectrum> spectra = {first};
        spectra.insert(spectra.end(), others.begin(), others.end());
        return PeakColumns(Build(spectra).OpenIndex(mzColumnIndex)).Closest(weights, 40, count);
    };
    const Spectrum middle = EiSpectrum("Middle", "", 140, {{60, 999}, {75, 500}, {90, 800}, {105, 300}, {133, 900}});
    // The closest three by the rows of the spectra and of their unlabelled forms by the rule of shares, and after them
    // the labelled one by its reach, which comes nearer than the third.
    EXPECT_THAT(closest(middle, 3), ElementsAre(1, 2, 3, 4));
    // Only what comes as near as the last of those taken is added,
    EXPECT_THAT(closest(middle, 1), ElementsAre(1));
    // and near the first: here, the unknown's own spectrum.
    EXPECT_THAT(closest(EiSpectrum("Near", "", 150, unknownPeaks), 4), ElementsAre(1, 2, 3, 5));
}

TEST_F(SearcherTest, TheColumnsCompareARawScanAtThePowerOfItsDamping) {
    const std::vector<Spectrum> spectra = RandomSpectra(3000);
    const PeakColumns columns(Build(spectra).OpenIndex(mzColumnIndex));
    for (const int number : {7, 1234, 2999}) {
        SCOPED_TRACE(number);
        // A scan of the spectrum with 1% of background at every mass that it lacks.
        std::vector<formats::Peak> peaks = spectra[number - 1].peaks;
        for (int mz = 40; mz <= 150; ++mz) {
            if (std::ranges::none_of(peaks, [mz](formats::Peak peak) { return peak.mz == mz; }))
                peaks.push_back({mz, 10});
        }
        std::ranges::sort(peaks, {}, &formats::Peak::mz);
        const OwnedReference raw(EiSpectrum("Raw scan", "", 400, peaks), PeakKind::Nominal);
        const NoiseDamping damping(raw.nominalPeaks);
        ASSERT_TRUE(damping.IsActive());
        EXPECT_THAT(columns.Closest(DampedWeightsByMz(raw.View()), 40, 1, damping), ElementsAre(number));
    }
}

TEST_F(SearcherTest, TheMsmsWeightsThatTheIndexHoldsScoreAsWeighingTheSpectrumAnew) {
    const std::vector<Spectrum> spectra = RoughTandemSpectra(120);
    Build(spectra);
    const Searcher searcher(libraries, SearchType::Tandem);
    // The index holds the weights that a new profile's options give.
    const SearchOptions profile{.type = SearchType::Tandem,
                                .presearch = PresearchMode::Off,
                                .hitLimit = 1000,
                                .limits = {.minimumAbundance = 1, .minimumMz = 1}};
    const auto with = [&profile](auto change) {
        SearchOptions options = profile;
        change(options);
        return options;
    };
    const SearchOptions cases[] = {
        profile,
        with([](SearchOptions& o) { o.peptideScoring = true; }),
        with([](SearchOptions& o) {
            o.ignoreAroundPrecursor = Tolerance{0, ToleranceUnits::Ppm};
        }),
        with([](SearchOptions& o) { o.limits = {}; }),
        with([](SearchOptions& o) { o.limits.minimumAbundance = 50; }),
        with([](SearchOptions& o) { o.limits.minimumMz = 100; }),
        with([](SearchOptions& o) { o.limits.maximumMz = 150; }),
        with([](SearchOptions& o) { o.ignoreAroundPrecursor = std::nullopt; }),
        with([](SearchOptions& o) {
            o.ignoreAroundPrecursor = Tolerance{0.5, ToleranceUnits::Mz};
        }),
        with([](SearchOptions& o) {
            o.ignoreAroundPrecursor = Tolerance{1.6, ToleranceUnits::Ppm};
        }),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        for (const std::size_t unknown : {3, 10, 17}) {
            const SearchResult result = searcher.Search({spectra[unknown], cases[i]});
            EXPECT_GT(result.hits.size(), 10U);
            for (const Hit& hit : result.hits) {
                const Spectrum& reference = spectra[static_cast<std::size_t>(hit.location.number - 1)];
                EXPECT_EQ(hit.scores, Compare(spectra[unknown], reference, cases[i]).scores) << hit.location.number;
            }
        }
    }
}

/// Where a byte of a section of an index file lies: after a header of 32 bytes and the sizes of the sections, each
/// section starts on a multiple of 64.
std::size_t OffsetInFile(const std::string& file, std::size_t section, std::size_t offset) {
    constexpr std::size_t header = 32;
    constexpr std::size_t alignment = 64;
    const auto sizeOf = [&](std::size_t i) {
        std::uint64_t size = 0;
        std::memcpy(&size, file.data() + header + i * sizeof size, sizeof size);
        return static_cast<std::size_t>(size);
    };
    std::uint32_t sections = 0;
    std::memcpy(&sections, file.data() + header - sizeof sections, sizeof sections);
    std::size_t start = header + sections * sizeof(std::uint64_t);
    for (std::size_t i = 0;; start += sizeOf(i++)) {
        start = (start + alignment - 1) / alignment * alignment;
        if (i == section)
            return start + offset;
    }
}

TEST_F(SearcherTest, ASearchFindsADamagedBlockOfALargeIndexAndTheNextOpeningRebuildsIt) {
    const std::vector<Spectrum> spectra = RandomSpectra(1500);
    Build(spectra);
    const auto searchAnew = [&](const SearchOptions& options) {
        ReopenFirst();
        return Numbers(spectra[0], options);
    };
    // A search that weighs the spectra itself reads their exact peaks; one with a new profile's limits reads only the
    // weights that the index holds, which are checked as well.
    const struct {
        std::string file;
        std::size_t section;
        SearchOptions options;
    } cases[] = {
        {"spec_acc.inu", 2, {.type = SearchType::Tandem, .presearch = PresearchMode::Off}},
        {"spec_ent.inu",
         1,
         {.type = SearchType::Tandem,
          .presearch = PresearchMode::Off,
          .limits = {.minimumAbundance = 1, .minimumMz = 1}}},
    };
    for (const auto& [name, section, options] : cases) {
        SCOPED_TRACE(name);
        // Opened for an accurate search, the library has all its indexes.
        ASSERT_EQ(searchAnew(options).at(0), 1);
        const fs::path file = folder / "0" / name;
        const std::string sound = ReadFile(file);
        WriteFileAtomically(file, std::string(sound).replace(OffsetInFile(sound, section, 100'000), 1, "\x7F"));
        EXPECT_THAT([&] { searchAnew(options); },
                    testing::ThrowsMessage<Error>(testing::HasSubstr(name + " is damaged")));
        EXPECT_EQ(searchAnew(options).at(0), 1);
        EXPECT_TRUE(ReadFile(file) == sound) << "rebuilt as it was";
    }
}

// The searches pair a reference's peaks with the unknown's in ascending m/z. A file whose checksums agree with the
// first spectrum's peaks reversed, as a faulty build or a file made on purpose may hold them, would score the unknown
// against itself far below 999: it fails the search instead, and the next opening rebuilds it.
TEST_F(SearcherTest, ASpectrumWhosePeaksAreOutOfOrderMakesItsIndexDamaged) {
    // Spectra of whole masses among them, alone and in a run, have no exact peaks, and their rows none either: the
    // checks of a sound file, which look for the spectra of a block of peaks in the rows, must find them all the same.
    std::vector<Spectrum> spectra = RandomSpectra(1500);
    for (std::size_t i = 1; i < spectra.size(); ++i) {
        if ((i >= 600 && i < 900) || i % 7 == 3) {
            spectra[i].accuratePeaks.clear();
            spectra[i].precursorMz = 0;
        }
    }
    Build(spectra);
    const auto searchAnew = [&](const SearchOptions& options) {
        ReopenFirst();
        return Search(spectra[0], options).hits.at(0);
    };
    constexpr std::size_t peakSize = 12;
    // Where the first spectrum's peaks lie in the peak section: a row of the exact peaks holds the first and the
    // count, the weighed peaks' first section the first of each spectrum.
    const auto exactPeaks = [](const std::string& file, std::size_t rows) {
        const auto first = test::ReadAt<std::uint32_t>(file, rows);
        return std::pair<std::size_t, std::size_t>(first, test::ReadAt<std::uint32_t>(file, rows + 4));
    };
    const auto weighedPeaks = [](const std::string& file, std::size_t firsts) {
        const auto first = test::ReadAt<std::uint32_t>(file, firsts);
        return std::pair<std::size_t, std::size_t>(first, test::ReadAt<std::uint32_t>(file, firsts + 4) - first);
    };
    const struct {
        std::string file;
        std::size_t peakSection;
        std::function<std::pair<std::size_t, std::size_t>(const std::string&, std::size_t)> peaksOfFirst;
        SearchOptions options;
    } cases[] = {
        {"spec_acc.inu", 2, exactPeaks, {.type = SearchType::HighResolution, .presearch = PresearchMode::Off}},
        {"spec_ent.inu",
         1,
         weighedPeaks,
         {.type = SearchType::Tandem,
          .presearch = PresearchMode::Off,
          .limits = {.minimumAbundance = 1, .minimumMz = 1}}},
    };
    for (const auto& [name, peakSection, peaksOfFirst, options] : cases) {
        SCOPED_TRACE(name);
        const Hit sound = searchAnew(options);
        ASSERT_EQ(sound.location.number, 1);
        ASSERT_EQ(sound.scores.match, 999);
        const fs::path file = folder / "0" / name;
        const std::string soundFile = ReadFile(file);
        const auto sections = test::IndexSections(soundFile);
        const auto [first, count] = peaksOfFirst(soundFile, sections[0].first);
        ASSERT_GT(count, 2U);
        std::string damaged = soundFile;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t from = sections[peakSection].first + (first + count - 1 - i) * peakSize;
            damaged.replace(sections[peakSection].first + (first + i) * peakSize, peakSize, soundFile, from, peakSize);
        }
        test::SealIndex(damaged);
        WriteFileAtomically(file, damaged);
        EXPECT_THAT([&] { searchAnew(options); },
                    testing::ThrowsMessage<Error>(testing::HasSubstr(name + " is damaged")));
        EXPECT_EQ(searchAnew(options).scores.match, 999);
        EXPECT_TRUE(ReadFile(file) == soundFile) << "rebuilt as it was";
    }
}

// The start of a column's list is a 64-bit number of the file, counted in entries of 4 bytes: one raised by 2^62 has
// the same offset in bytes, once multiplied, as the sound one. A file whose checksums agree with such starts, as a
// faulty build or a file made on purpose may hold them, fails the search as damaged, rather than having it read far
// beyond the mapping, and the next opening rebuilds it.
TEST_F(SearcherTest, AColumnThatStartsBeyondItsListsMakesItsIndexDamaged) {
    const std::vector<Spectrum> spectra = AsEi(RandomSpectra(1500));
    Build(spectra);
    const auto searchAnew = [&](const SearchOptions& options) {
        ReopenFirst();
        return Numbers(spectra[0], options);
    };
    const SearchOptions options{.presearch = PresearchMode::Fast};
    ASSERT_EQ(searchAnew(options).at(0), 1);
    const fs::path file = folder / "0" / "peak_am0.inu";
    const std::string sound = ReadFile(file);
    // A column: the start, the size of its list, and whether it is an array instead.
    constexpr std::size_t columnSize = 16;
    const auto [columnsAt, columnsSize] = test::IndexSections(sound).at(0);
    std::string damaged = sound;
    std::size_t moved = 0;
    for (std::size_t at = columnsAt; at < columnsAt + columnsSize; at += columnSize) {
        if (test::ReadAt<std::uint32_t>(damaged, at + 12) != 0 || test::ReadAt<std::uint32_t>(damaged, at + 8) == 0)
            continue;
        const std::uint64_t start = test::ReadAt<std::uint64_t>(damaged, at) | std::uint64_t{1} << 62;
        std::memcpy(damaged.data() + at, &start, sizeof start);
        ++moved;
    }
    ASSERT_GT(moved, 0U);
    test::SealIndex(damaged);
    WriteFileAtomically(file, damaged);
    EXPECT_THAT([&] { searchAnew(options); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("peak_am0.inu is damaged")));
    EXPECT_EQ(searchAnew(options).at(0), 1);
    EXPECT_TRUE(ReadFile(file) == sound) << "rebuilt as it was";
}

TEST_F(SearcherTest, ConstraintsReachBeyondThePresearch) {
    const std::vector<Spectrum> spectra = RandomSpectra(1500);
    Build(AsEi(spectra));
    const auto rare = [](HitLocation hit) { return hit.number % 20 == 0; };
    const std::vector<int> found = NumbersOf(Search(spectra[0], {.presearch = PresearchMode::Fast}, rare));
    EXPECT_GT(found.size(), 20U);
    EXPECT_EQ(found, NumbersOf(Search(spectra[0], {.presearch = PresearchMode::Off}, rare)));
}

// Threads that search at once check the blocks of the indexes as they first read them, together: each type finds what
// it finds one search after another.
TEST_F(SearcherTest, ThreadsShareOneSearcher) {
    const std::vector<Spectrum> spectra = RandomSpectra(1500);
    const Library* const tandem = &Build(spectra);
    const Library* const ei = &Build(AsEi(spectra));
    constexpr std::size_t unknowns = 60;
    constexpr std::size_t step = 25;
    for (int type = 0; type <= static_cast<int>(SearchType::TandemHybrid); ++type) {
        const SearchOptions options{.type = static_cast<SearchType>(type)};
        libraries = {IsAccurate(options.type) ? tandem : ei};
        const Searcher searcher(libraries, options.type);
        std::vector<std::vector<int>> together(unknowns);
        ParallelFor(unknowns, [&](std::size_t i) {
            together[i] = NumbersOf(searcher.Search({spectra[i * step], options}));
        });
        for (std::size_t i = 0; i < unknowns; ++i) {
            EXPECT_EQ(together[i], NumbersOf(searcher.Search({spectra[i * step], options}))) << type << ", " << i;
            if (options.type == SearchType::Hybrid) {
                EXPECT_EQ(together[i].at(0), static_cast<int>(i * step + 1));
            }
        }
    }
}

TEST_F(SearcherTest, SeesWhatChangedSinceIndexing) {
    Library& library = Build({Acetophenone(), Acetophenone(), Caffeine()});
    library.Delete(1);
    library.Replace(2, WithPeak(Acetophenone(), {91, 500}));
    library.Replace(3, Theophylline());
    library.Add(Acetophenone());
    library.Add(Caffeine());
    for (const PresearchMode presearch : {PresearchMode::Default, PresearchMode::Off})
        EXPECT_THAT(Numbers(Acetophenone(), {.presearch = presearch}), ElementsAre(4, 2));
    EXPECT_THAT(Numbers(Caffeine(), {.type = SearchType::Tandem}), ElementsAre(5));
    EXPECT_THAT(Numbers(Theophylline(), {.type = SearchType::HighResolution}), ElementsAre(3, 5));
}

TEST_F(SearcherTest, EqualHitsFollowTheLibraryOrderAndShareTheirCompound) {
    Spectrum other = WithPeak(Acetophenone(), {91, 5});
    other.name = "Another";
    Build({other, Acetophenone()});
    Build({});
    Build({Acetophenone()});
    const SearchResult result = Search(Acetophenone());
    ASSERT_EQ(result.hits.size(), 3U);
    const auto hit = [&](int i) { return std::tuple(result.hits[i].location.library, result.hits[i].compoundSet); };
    EXPECT_EQ(hit(0), std::tuple(0, 1));
    EXPECT_EQ(hit(1), std::tuple(2, 1));
    EXPECT_EQ(hit(2), std::tuple(0, 2));
    EXPECT_EQ(result.hits[0].probability, result.hits[1].probability);
    EXPECT_NEAR(result.hits[1].probability + result.hits[2].probability, 1, 1e-3);
    EXPECT_GT(result.inLibraryFactor, 0);

    const SearchResult stranger = Search(EiSpectrum("", "", 0, {{43, 999}, {58, 500}, {77, 20}}));
    EXPECT_LT(stranger.inLibraryFactor, 0);
    EXPECT_LT(stranger.hits.at(0).probability, 0.05);

    // The quick search has a factor of its own, fitted to its scores.
    SearchOptions quick;
    quick.type = SearchType::Quick;
    EXPECT_GT(Search(Acetophenone(), quick).inLibraryFactor, 0);
    EXPECT_LT(Search(EiSpectrum("", "", 0, {{43, 999}, {58, 500}, {77, 20}}), quick).inLibraryFactor, 0);
}

TEST_F(SearcherTest, ThePrecursorAndTheIonModeChooseTheTandemCandidates) {
    Spectrum negative = Caffeine();
    negative.polarity = formats::Polarity::Negative;
    Spectrum heavier = Caffeine();
    heavier.precursorMz += 0.01;
    // A spectrum of the precursor that shares no fragment tells nothing of the unknown, and is not listed.
    Build({Caffeine(), negative, heavier, TandemSpectrum("Isomer", 195.0877, {{110.0713, 999}}), Acetophenone(),
           TandemSpectrum("Unlike", 195.0877, {{50.0153, 999}})});
    const auto numbers = [this](SearchOptions options) {
        options.type = SearchType::Tandem;
        return Numbers(Caffeine(), options);
    };
    EXPECT_THAT(numbers({}), ElementsAre(1, 2, 4));
    EXPECT_THAT(numbers({.matchIonMode = true}), ElementsAre(1, 4));
    EXPECT_THAT(numbers({.presearch = PresearchMode::Fast}), ElementsAre(1, 2));
    EXPECT_THAT(numbers({.presearch = PresearchMode::Off}), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(numbers({.precursorTolerance = {0.02, ToleranceUnits::Mz}}), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(numbers({.precursorMz = 195.0977}), ElementsAre(3));
}

TEST_F(SearcherTest, EachTypeComparesTheSpectraOfItsKindInLibrariesOfBothKinds) {
    const std::vector<formats::AccuratePeak> peaks = {
        {43.0178, 150}, {51.0229, 300}, {77.0386, 750}, {105.0335, 999}, {120.0570, 300}};
    Spectrum ei = EiSpectrum("EI", "C8H8O", 120, formats::ToIntegerPeaks(peaks));
    Spectrum accurateEi = ei;
    accurateEi.name = "accurate EI";
    accurateEi.accuratePeaks = peaks;
    Spectrum tandem = TandemSpectrum("MS/MS", 121.0648, peaks);
    tandem.formula = "C8H8O";
    tandem.nominalMass = 120;
    Build({tandem, ei, accurateEi});
    Build({tandem});
    Build({ei, accurateEi});

    const std::vector<std::string> eiSpectra = {"EI", "accurate EI"};
    const struct {
        SearchType type;
        const Spectrum& unknown;
        std::vector<std::string> listed;
    } cases[] = {
        {SearchType::Quick, ei, eiSpectra},
        {SearchType::Normal, ei, eiSpectra},
        {SearchType::Simple, ei, eiSpectra},
        {SearchType::Hybrid, ei, eiSpectra},
        {SearchType::NeutralLoss, ei, eiSpectra},
        {SearchType::TandemInEi, tandem, {"EI", "MS/MS", "accurate EI"}},
        {SearchType::Tandem, tandem, {"MS/MS"}},
        {SearchType::HighResolution, tandem, {"MS/MS", "accurate EI"}},
        {SearchType::TandemHybrid, tandem, {"MS/MS"}},
    };
    for (const auto& [type, unknown, listed] : cases) {
        for (const PresearchMode presearch : {PresearchMode::Default, PresearchMode::Fast, PresearchMode::Off}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " presearch " << static_cast<int>(presearch));
            const SearchOptions options{.type = type, .presearch = presearch};
            std::vector<std::string> names;
            for (const Hit& hit : Search(unknown, options).hits)
                names.push_back(owned[hit.location.library]->Read(hit.location.number)->name);
            std::ranges::sort(names);
            std::vector<std::string> expected;
            // The mixed library and the library of the kind both list each.
            for (const std::string& name : listed)
                expected.insert(expected.end(), 2, name);
            std::ranges::sort(expected);
            EXPECT_EQ(names, expected);
        }
    }
}

TEST_F(SearcherTest, AWindowWiderThanTheSearchesAreMadeForIsRefusedWhoeverAsks) {
    Build({Caffeine()});
    for (const Tolerance tolerance :
         {Tolerance{1e300, ToleranceUnits::Ppm}, Tolerance{500.5, ToleranceUnits::Mz},
          Tolerance{-1, ToleranceUnits::Mz}, Tolerance{std::nan(""), ToleranceUnits::Ppm}}) {
        for (SearchOptions options :
             {SearchOptions{.precursorTolerance = tolerance}, SearchOptions{.ionTolerance = tolerance}}) {
            for (const SearchType type : {SearchType::Tandem, SearchType::HighResolution}) {
                options.type = type;
                EXPECT_THROW(Search(Caffeine(), options), Error) << tolerance.value;
                EXPECT_THROW(Compare(Caffeine(), Caffeine(), options), Error) << tolerance.value;
            }
        }
    }
    SearchOptions widest{.type = SearchType::Tandem,
                         .precursorTolerance = {widestPpmTolerance, ToleranceUnits::Ppm},
                         .ionTolerance = {widestMzTolerance, ToleranceUnits::Mz}};
    EXPECT_THAT(Numbers(Caffeine(), widest), ElementsAre(1));
}

TEST_F(SearcherTest, ARetentionIndexFarFromTheUnknownsRanksItsSpectrumLower) {
    Build({WithRetentionIndex(Acetophenone(), 1300), WithRetentionIndex(Acetophenone(), 1065)});
    const Spectrum unknown = WithRetentionIndex(Acetophenone(), 1065);
    for (const bool penalize : {false, true}) {
        const SearchResult result = Search(unknown, {.retention = {.penalize = penalize, .window = 20, .penalty = 50}});
        EXPECT_THAT(NumbersOf(result), penalize ? ElementsAre(2, 1) : ElementsAre(1, 2));
        EXPECT_EQ(result.hits.at(0).scores.match, 999);
        EXPECT_EQ(result.hits.at(1).scores.match < 999, penalize);
    }
}

TEST_F(SearcherTest, OptionsAboutTheCompoundChooseAndOrderTheHits) {
    Spectrum silylated = Acetophenone();
    silylated.name = "Something, TMS derivative";
    Spectrum wellKnown = WithPeak(Acetophenone(), {44, 1});
    wellKnown.casNumber = 98862;
    wellKnown.synonyms = {"Methyl phenyl ketone"};
    Spectrum unlike = EiSpectrum("Unlike", "", 200, {{60, 999}});
    unlike.tags.Set(formats::Tag::InchiKey, "KWOLFJPFCHCOCG-UHFFFAOYSA-N");
    Build({silylated, wellKnown, unlike});

    EXPECT_THAT(Numbers(Acetophenone()), ElementsAre(1, 2));
    EXPECT_THAT(Numbers(Acetophenone(), {.ubiquityCorrection = true}), ElementsAre(2, 1));
    EXPECT_THAT(Numbers(Acetophenone(), {.tmsMode = TmsMode::TmsOnly}), ElementsAre(1));
    EXPECT_THAT(Numbers(Acetophenone(), {.tmsMode = TmsMode::NonTmsOnly}), ElementsAre(2));
    EXPECT_THAT(Numbers(Acetophenone(), {.presearch = PresearchMode::ByMass, .presearchMass = 121}), IsEmpty());
    EXPECT_THAT(Numbers(Acetophenone(), {.presearch = PresearchMode::ByMass, .presearchMass = 120}), ElementsAre(1, 2));
    EXPECT_THAT(Numbers(Acetophenone(), {.presearch = PresearchMode::ByInchiKey, .inchiKey = "kwolfjpfchcocg-X"}),
                ElementsAre(3));
    EXPECT_THAT(Numbers(unlike, {.presearch = PresearchMode::ByInchiKey}), ElementsAre(3));
    EXPECT_THAT(Numbers(Acetophenone(), {.presearch = PresearchMode::ByInchiKey}), IsEmpty());
}

}  // namespace
}  // namespace zarnms::engine
