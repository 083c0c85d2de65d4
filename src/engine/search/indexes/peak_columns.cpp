#include "engine/search/indexes/peak_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "engine/library/library.h"
#include "engine/search/indexes/column_sums.h"
#include "engine/search/indexes/peak_table.h"
#include "engine/search/indexes/tally.h"
#include "engine/search/matchers/weighting.h"

namespace zarnms::engine {
namespace {

constexpr int weightBits = 4;
constexpr std::uint32_t fullWeight = (1U << weightBits) - 1;
constexpr int mostSpectra = 1 << (32 - weightBits);
/// An array keeps the first half of each block of spectra in the low bits of its bytes, and the second in the high.
constexpr std::size_t bytesPerBlock = Tally::blockSize / 2;
/// The lengths to which the two vectors are scaled. Their product, with what rounding adds, stays within 16 bits.
constexpr float spectrumLength = 255;
constexpr float unknownLength = 230;
constexpr int scaleBits = ColumnSum::scaleBits;
/// A column by m/z becomes an array when one spectrum in this many is in it. An entry of a list costs some 19
/// instructions and a scattered addition, and an array half a byte for every spectrum, added 64 at a time: at 350,000
/// spectra the lists of one spectrum in 16 to 32, about one a search, held three quarters of the entries that the
/// presearch added from lists (docs/scoring.md).
constexpr std::size_t mzArrayDensity = 32;
/// The same for the columns by loss, whose searches were not timed with the threshold above.
constexpr std::size_t lossArrayDensity = 16;
/// The presearch adds at most one in this many of the spectra that it picks by the reach of their fitted forms, and
/// only those whose reach scores this share of the highest score of the others at least. A reach scores less than its
/// best fitted form would, the more so the more masses its peaks can move to; in a small library, where the last of
/// the others comes far below the first, the share keeps the fits from growing with what comes as close as the last.
/// Of the labelled spectra that the exhaustive search put first among 350,000 by a fitted form far from their other
/// forms, a share of 0.8 lost one and 0.7 none.
constexpr std::size_t reachShare = 10;
constexpr float reachOfHighest = 0.6F;
/// The spectra whose sums are made at once.
constexpr std::size_t spectraAtOnce = ColumnSum::stretchSpectra;

/// The powers of the abundances at which the spectra's lengths are kept: what the noise damping gives, from one peak
/// of background on.
constexpr std::array<float, 6> dampedPowers = {0.5F, 0.55F, 0.6F, 0.65F, 0.7F, 0.75F};
/// The power of the abundances in the weights that the columns hold.
constexpr float columnPower = 0.25F;
/// The largest sum of the tables' entries for one spectrum, scaled, and what rounding adds to it, stay within 16 bits.
constexpr float dampedSumLimit = 59000;
/// The length of a spectrum at a higher power, below this share of the median length, is taken as that share, so that
/// one odd spectrum cannot cost the others their scales' precision.
constexpr float leastLengthShare = 1.0F / 64;

float Length(std::span<const ColumnWeight> weights) {
    float squares = 0;
    for (const ColumnWeight& entry : weights)
        squares += entry.weight * entry.weight;
    return std::sqrt(squares);
}

void MultiplyAndRound(std::span<ColumnWeight> weights, float factor) {
    for (ColumnWeight& entry : weights)
        entry.weight = std::round(entry.weight * factor);
}

/// What a 4-bit weight stands for when the abundance is raised to another power: the mean, over the weights that round
/// to it, of the weight at that power. As the weights and the lengths are in the same units, the spectrum's own
/// heaviest weight, which they are shares of, drops out of the cosine.
float DampedWeight(int column, std::uint32_t weight, float power) {
    if (weight == 0)
        return 0;
    const float exponent = power / columnPower;
    const float low = (static_cast<float>(weight) - 0.5F) / fullWeight;
    const float high = std::min(1.0F, (static_cast<float>(weight) + 0.5F) / fullWeight);
    const float mean = (std::pow(high, exponent + 1) - std::pow(low, exponent + 1)) / ((exponent + 1) * (high - low));
    return mean * std::pow(Weighting::Identity().OfMz(column), 1 - exponent);
}

/// The squares of `DampedWeight` at each of the damped powers, worked out once for each column that a library has.
class DampedSquares {
public:
    float Of(int column, std::uint32_t level, std::size_t power) {
        const auto row = static_cast<std::size_t>(column) * dampedPowers.size() + power;
        if (row >= squares.size())
            squares.resize(row + dampedPowers.size());
        if (!squares[row]) {
            auto& levels = squares[row].emplace();
            for (std::uint32_t level = 0; level <= fullWeight; ++level) {
                const float weight = DampedWeight(column, level, dampedPowers[power]);
                levels[level] = weight * weight;
            }
        }
        return (*squares[row])[level];
    }

private:
    std::vector<std::optional<std::array<float, fullWeight + 1>>> squares;
};

std::size_t NearestDampedPower(float power) {
    const auto nearest =
        std::ranges::min_element(dampedPowers, {}, [power](float each) { return std::abs(each - power); });
    return static_cast<std::size_t>(nearest - dampedPowers.begin());
}

/// For each of the powers in turn, the scales of all spectra from their lengths; and the factors that made them.
std::pair<std::vector<std::uint16_t>, std::vector<float>> DampedScales(std::span<const std::vector<float>> lengths) {
    std::vector<std::uint16_t> scales;
    std::vector<float> factors;
    for (const std::vector<float>& ofPower : lengths) {
        std::vector<float> present;
        std::ranges::copy_if(ofPower, std::back_inserter(present), [](float length) { return length > 0; });
        float least = 1;
        if (!present.empty()) {
            std::ranges::nth_element(present, present.begin() + static_cast<std::ptrdiff_t>(present.size() / 2));
            const float median = present[present.size() / 2];
            least = std::max(std::ranges::min(present), median * leastLengthShare);
        }
        const float factor = std::numeric_limits<std::uint16_t>::max() * least;
        for (const float length : ofPower)
            scales.push_back(length > 0 ? static_cast<std::uint16_t>(std::round(factor / std::max(length, least))) : 0);
        factors.push_back(factor);
    }
    return {std::move(scales), std::move(factors)};
}

void PutIntoArray(std::uint8_t* bytes, std::uint32_t entry) {
    const std::size_t row = entry >> weightBits;
    const int shift = row % Tally::blockSize < bytesPerBlock ? 0 : weightBits;
    bytes[row / Tally::blockSize * bytesPerBlock + row % bytesPerBlock] |=
        static_cast<std::uint8_t>((entry & fullWeight) << shift);
}

std::vector<ColumnWeight> WeighByMz(const Reference& spectrum, NoiseDamping damping) {
    // Many scans start above this, so what lies below must not decide who is left out.
    constexpr int firstCommonMz = 36;
    const bool hasCommonPeaks = !spectrum.nominalPeaks.empty() && spectrum.nominalPeaks.back().mz >= firstCommonMz;
    const Weighting& weighting = Weighting::Identity();
    std::vector<ColumnWeight> weights;
    weights.reserve(spectrum.nominalPeaks.size());
    for (const NominalPeak peak : spectrum.nominalPeaks) {
        if (peak.mz >= firstCommonMz || !hasCommonPeaks) {
            weights.push_back({peak.mz, weighting.Of(peak) * damping.Of(peak.abundance)});
        }
    }
    return weights;
}

}  // namespace

std::vector<ColumnWeight> WeightsByMz(const Reference& spectrum) {
    return WeighByMz(spectrum, {});
}

std::vector<ColumnWeight> DampedWeightsByMz(const Reference& unknown) {
    return WeighByMz(unknown, NoiseDamping(unknown.nominalPeaks));
}

std::vector<ColumnWeight> WeightsByLoss(const Reference& spectrum) {
    const Weighting& weighting = Weighting::Similarity();
    std::vector<ColumnWeight> weights;
    for (const NominalPeak peak : spectrum.nominalPeaks) {
        const int loss = static_cast<int>(spectrum.traits.mass) - peak.mz;
        if (loss >= 0 && loss <= largestNeutralLoss) {
            weights.push_back({loss, weighting.Of(peak)});
        }
    }
    return weights;
}

void PeakColumns::Write(const Library& library, Weigher weigh, IndexWriter& writer, Progress& progress) {
    const int spectra = library.HighestNumber();
    const PeakTable table(library, PeakKind::Nominal, progress);
    // Only the weights by m/z have the powers that the damping changes, and only they serve the searches that score a
    // labelled spectrum in its unlabelled form too. Its forms have rows of their own after those of the library.
    const bool byMz = weigh == WeightsByMz;
    std::vector<std::uint32_t> unlabelled;
    if (byMz) {
        for (int number = 1; number <= spectra; ++number) {
            if (table.TraitsOf(number).labelMass > 0)
                unlabelled.push_back(static_cast<std::uint32_t>(number));
        }
    }
    // After the library's rows, a row for the unlabelled form of each labelled spectrum by the rule of shares, and
    // then, from a block of their own, a row for the reach of its fitted forms, which the presearch ranks apart.
    const auto libraryRows = static_cast<std::size_t>(spectra);
    const std::size_t shareRows = unlabelled.size();
    const std::size_t firstReachRow = FirstReachRow(libraryRows, shareRows);
    const std::size_t rowCount = firstReachRow + shareRows;
    if (std::cmp_greater(rowCount, mostSpectra)) {
        throw Error("A library of more than {} spectra cannot be indexed.", mostSpectra);
    }
    std::vector<std::vector<std::uint32_t>> entries;
    std::vector<std::uint16_t> scales(Tally::RoundUp(rowCount));
    std::vector<std::vector<float>> lengths(byMz ? dampedPowers.size() : 0, std::vector<float>(scales.size()));
    DampedSquares dampedSquares;
    std::vector<NominalPeak> unlabelledPeaks;
    for (std::size_t row = 0; row < rowCount; ++row) {
        if ((row + 1) % spectraPerProgressStep == 0) {
            progress.Advance(row + 1, rowCount);
        }
        if (row >= libraryRows + shareRows && row < firstReachRow)
            continue;
        const bool isReach = row >= firstReachRow;
        const Reference spectrum =
            row < libraryRows ? table.Find(static_cast<int>(row + 1))
            : isReach ? UnlabelledReach(table.Find(static_cast<int>(unlabelled[row - firstReachRow])), unlabelledPeaks)
                      : Unlabelled(table.Find(static_cast<int>(unlabelled[row - libraryRows])), unlabelledPeaks);
        std::vector<ColumnWeight> weights = weigh(spectrum);
        if (weights.empty())
            continue;
        MultiplyAndRound(weights, fullWeight / std::ranges::max(weights, {}, &ColumnWeight::weight).weight);
        scales[row] = static_cast<std::uint16_t>(spectrumLength / Length(weights) * (1 << scaleBits));
        for (const auto [column, weight] : weights) {
            entries.resize(std::max<std::size_t>(entries.size(), column + 1));
            entries[column].push_back(static_cast<std::uint32_t>(row) << weightBits |
                                      static_cast<std::uint32_t>(weight));
        }
        for (std::size_t power = 0; power < lengths.size(); ++power) {
            float squares = 0;
            for (const auto [column, weight] : weights)
                squares += dampedSquares.Of(column, static_cast<std::uint32_t>(weight), power);
            lengths[power][row] = std::sqrt(squares);
        }
    }

    std::vector<Column> columns;
    std::vector<std::uint8_t> arrays;
    std::vector<std::uint32_t> lists;
    for (std::vector<std::uint32_t>& column : entries) {
        if (column.size() * (byMz ? mzArrayDensity : lossArrayDensity) < scales.size()) {
            columns.push_back({lists.size(), static_cast<std::uint32_t>(column.size()), false});
            lists.insert(lists.end(), column.begin(), column.end());
        } else {
            columns.push_back({.start = arrays.size(), .isArray = true});
            arrays.resize(arrays.size() + scales.size() / 2);
            for (const std::uint32_t entry : column)
                PutIntoArray(&arrays[columns.back().start], entry);
        }
        column = {};
    }
    writer.Add(std::move(columns));
    writer.Add(std::move(arrays));
    writer.Add(std::move(lists));
    writer.Add(std::move(scales));
    if (byMz) {
        auto [dampedScales, factors] = DampedScales(lengths);
        writer.Add(std::move(dampedScales));
        writer.Add(std::move(factors));
        writer.Add(std::move(unlabelled));
    }
}

PeakColumns::PeakColumns(std::shared_ptr<const Index> opened)
    : index(std::move(opened)),
      columns(index->Section<Column>(ColumnSection)),
      scales(index->Section<std::uint16_t>(ScaleSection)),
      unlabelled(index->SectionCount() > UnlabelledSection ? index->Section<std::uint32_t>(UnlabelledSection)
                                                           : std::span<const std::uint32_t>()) {}

std::vector<int> PeakColumns::Closest(std::vector<ColumnWeight> weights, std::size_t peakCount, std::size_t count,
                                      NoiseDamping damping) const {
    std::erase_if(weights, [this](const ColumnWeight& entry) { return entry.column >= std::ssize(columns); });
    std::ranges::sort(weights, std::greater(), &ColumnWeight::weight);
    weights.resize(std::min(weights.size(), peakCount));
    const auto listed =
        std::ranges::partition(weights, [this](ColumnWeight entry) { return columns[entry.column].isArray != 0; });
    const auto arrayed = static_cast<std::size_t>(listed.begin() - weights.begin());
    std::vector<int> numbers;
    if (damping.IsActive()) {
        const std::size_t chosen = NearestDampedPower(columnPower + damping.Power());
        const std::vector<ColumnSum::Table> tables = DampedTables(weights, chosen);
        numbers = Sum(weights, arrayed, {.tables = tables, .scales = DampedScalesAt(chosen)}, count);
    } else {
        MultiplyAndRound(weights, unknownLength / Length(weights));
        std::vector<std::uint16_t> factors;
        for (const ColumnWeight entry : weights)
            factors.push_back(static_cast<std::uint16_t>(entry.weight));
        numbers = Sum(weights, arrayed, {.factors = factors, .scales = scales}, count);
    }
    ToLibraryNumbers(numbers);
    AddUnindexed(*index, numbers);
    return numbers;
}

void PeakColumns::ToLibraryNumbers(std::vector<int>& numbers) const {
    // Few unlabelled rows come near, and most lists have none: only their spectra can come twice.
    const auto spectra = static_cast<std::size_t>(index->HighestNumber());
    const std::size_t firstReachRow = FirstReachRow();
    std::vector<int> twice;
    for (int& number : numbers) {
        const auto row = static_cast<std::size_t>(number - 1);
        if (row >= spectra) {
            // A row beyond them all has no weights in a sound file.
            const std::size_t at = row >= firstReachRow ? row - firstReachRow : row - spectra;
            number = at < unlabelled.size() ? static_cast<int>(unlabelled[at]) : 0;
            twice.push_back(number);
        }
    }
    if (twice.empty())
        return;
    // A spectrum whose two forms are both close keeps the place of the closer, which comes first. The few that can
    // come twice are looked up by halves, since every number of the list is.
    std::ranges::sort(twice);
    std::vector<std::uint8_t> seen(twice.size());
    // A bit for each number modulo 4096, so that most numbers are passed by one test.
    std::array<std::uint64_t, 64> maybe{};
    const auto bitOf = [](int number) { return std::pair(static_cast<std::size_t>(number >> 6) & 63, number & 63); };
    for (const int number : twice) {
        const auto [word, bit] = bitOf(number);
        maybe[word] |= std::uint64_t{1} << bit;
    }
    std::erase_if(numbers, [&](int number) {
        if (number == 0)
            return true;
        if (const auto [word, bit] = bitOf(number); (maybe[word] >> bit & 1) == 0)
            return false;
        const auto at = std::ranges::lower_bound(twice, number);
        if (at == twice.end() || *at != number)
            return false;
        std::uint8_t& met = seen[static_cast<std::size_t>(at - twice.begin())];
        if (met != 0)
            return true;
        met = 1;
        return false;
    });
}

std::vector<int> PeakColumns::Sum(std::span<const ColumnWeight> weights, std::size_t arrayed, ColumnSum sum,
                                  std::size_t count) const {
    // The lists are read in the order of the spectra, a stretch at a time, into sums that stay in the nearest cache
    // for the columns to be added to them.
    struct List {
        std::span<const std::uint32_t> entries;
        std::uint16_t factor = 0;
        const ColumnSum::Table* table = nullptr;
    };
    std::vector<List> lists;
    for (std::size_t i = arrayed; i < weights.size(); ++i) {
        const Column& column = columns[weights[i].column];
        lists.push_back({index->Checked<std::uint32_t>(ListSection, column.start, column.size),
                         sum.tables.empty() ? sum.factors[i] : std::uint16_t{0},
                         sum.tables.empty() ? nullptr : &sum.tables[i]});
    }
    std::vector<const std::uint8_t*> arrays;
    for (const ColumnWeight entry : weights.first(arrayed))
        arrays.push_back(
            index->Checked<std::uint8_t>(ArraySection, columns[entry.column].start, scales.size() / 2).data());
    sum.columns = arrays;
    sum.factors = sum.factors.first(sum.tables.empty() ? arrayed : 0);
    sum.tables = sum.tables.first(sum.tables.empty() ? 0 : arrayed);

    const std::size_t firstReachRow = FirstReachRow();
    BestBlocks best(count, firstReachRow / Tally::blockSize);
    // Adds the lists' entries of the `spectra` spectra from `first` on to `sums`, spectrum `first + i` at `placeOf(i)`.
    const auto addListed = [&](std::size_t first, std::size_t spectra, std::uint16_t* sums, auto placeOf) {
        // A list's entries are in the order of the spectra: those of the stretch come first. Those of the next are
        // asked for now, as the lists are too many, and each moves on too little, for the processor to fetch ahead.
        const auto add = [&](List& list, auto term) {
            std::size_t taken = 0;
            // Taken as unsigned, a number below the stretch, in a list out of order, ends it as one above does.
            for (; taken < list.entries.size() && (list.entries[taken] >> weightBits) - first < spectra; ++taken) {
                const std::uint32_t entry = list.entries[taken];
                std::uint16_t& score = sums[placeOf((entry >> weightBits) - first)];
                score = static_cast<std::uint16_t>(score + term(entry & fullWeight));
            }
            list.entries = list.entries.subspan(taken);
            constexpr std::size_t entriesPerLine = 64 / sizeof(std::uint32_t);
            __builtin_prefetch(list.entries.data());
            __builtin_prefetch(list.entries.data() + entriesPerLine);
        };
        for (List& list : lists) {
            if (list.table)
                add(list, [&table = *list.table](std::uint32_t level) { return table[level]; });
            else
                add(list, [factor = list.factor](std::uint32_t level) { return level * factor; });
        }
    };
    std::array<std::uint16_t, spectraAtOnce> listed;
    // Many presearches find all their weights in arrays, and then every stretch's scores are 0.
    static constexpr std::array<std::uint16_t, spectraAtOnce> none{};
    sum.scoresAreZero = lists.empty();
    const auto listedIn = [&](std::size_t first, std::size_t spectra) {
        if (lists.empty())
            return std::span<const std::uint16_t>(none).first(spectra);
        std::fill_n(listed.begin(), spectra, std::uint16_t{0});
        addListed(first, spectra, listed.data(), [](std::uint32_t place) { return place; });
        return std::span<const std::uint16_t>(listed).first(spectra);
    };
    // Where the columns' sums of a stretch wait between their turns, the lists are added to them there.
    const StretchAdds addedIn = [&](std::size_t first, std::size_t spectra, std::uint16_t* sums,
                                    std::span<const std::uint8_t, ColumnSum::groupSpectra> places) {
        constexpr std::uint32_t inGroup = ColumnSum::groupSpectra - 1;
        addListed(first, spectra, sums,
                  [places](std::uint32_t place) { return (place & ~inGroup) | places[place & inGroup]; });
    };
    static_assert(spectraAtOnce == ColumnSum::stretchSpectra);
    SumColumnsByStretches(sum, firstReachRow, listedIn, best, WidestVectors(), &addedIn);
    std::uint16_t least = 0;
    std::vector<int> numbers = best.Best(least);
    if (firstReachRow < scales.size()) {
        // A labelled spectrum whose fitted form lies far from both of its other rows comes by its reach: a few more,
        // of those that come as close as the last of the best do, and near the closest of all.
        const std::size_t reachBlocks = (scales.size() - firstReachRow) / Tally::blockSize;
        const auto floor = std::max(least, static_cast<std::uint16_t>(best.Highest() * reachOfHighest));
        BestBlocks reached(std::max<std::size_t>(1, count / reachShare), reachBlocks, floor);
        sum.firstBlock = firstReachRow / Tally::blockSize;
        const StretchAdds reachAddedIn = [&](std::size_t first, std::size_t spectra, std::uint16_t* sums,
                                             std::span<const std::uint8_t, ColumnSum::groupSpectra> places) {
            addedIn(firstReachRow + first, spectra, sums, places);
        };
        SumColumnsByStretches(
            sum, scales.size() - firstReachRow,
            [&](std::size_t first, std::size_t spectra) { return listedIn(firstReachRow + first, spectra); }, reached,
            WidestVectors(), &reachAddedIn);
        std::ranges::copy(reached.Best(), std::back_inserter(numbers));
    }
    return numbers;
}

std::size_t PeakColumns::FirstReachRow(std::size_t spectra, std::size_t labelled) {
    return Tally::RoundUp(spectra + labelled);
}

std::size_t PeakColumns::FirstReachRow() const {
    return FirstReachRow(static_cast<std::size_t>(index->HighestNumber()), unlabelled.size());
}

std::vector<ColumnSum::Table> PeakColumns::DampedTables(std::span<const ColumnWeight> weights,
                                                        std::size_t power) const {
    const float length = Length(weights);
    std::vector<std::array<float, fullWeight + 1>> terms;
    float heaviest = 0;
    for (const auto [column, weight] : weights) {
        auto& term = terms.emplace_back();
        for (std::uint32_t level = 0; level <= fullWeight; ++level)
            term[level] = weight / length * DampedWeight(column, level, dampedPowers[power]);
        heaviest = std::max(heaviest, term.back());
    }
    // No spectrum's sum exceeds the factor of its scales times the unknown's length, here 1 (Cauchy-Schwarz).
    const float factor = index->Checked<float>(DampedFactorSection, power, 1).front();
    const float multiplier =
        std::min(std::numeric_limits<std::uint8_t>::max() / heaviest, dampedSumLimit * (1 << scaleBits) / factor);
    std::vector<ColumnSum::Table> tables;
    for (const auto& term : terms) {
        ColumnSum::Table& table = tables.emplace_back();
        std::ranges::transform(term, table.begin(),
                               [&](float each) { return static_cast<std::uint8_t>(std::round(each * multiplier)); });
    }
    return tables;
}

std::span<const std::uint16_t> PeakColumns::DampedScalesAt(std::size_t power) const {
    return index->Checked<std::uint16_t>(DampedScaleSection, power * scales.size(), scales.size());
}

}  // namespace zarnms::engine
