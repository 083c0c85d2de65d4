#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "engine/search/indexes/ion_lists.h"
#include "engine/search/indexes/peak_columns.h"
#include "engine/search/indexes/peak_table.h"
#include "engine/search/indexes/tally.h"

// What the files of the spectrum searches must hold beyond their checksums. The searches' inner loops follow them
// without a look, so each row is checked once, with its block, and the sizes of the arrays when the file is opened.
namespace zarnms::engine {
namespace {

/// Far above any m/z or mass, and below what an integer holds.
constexpr float heaviest = 2e9F;
/// The weights of a spectrum's peaks sum to 1, and so does the square of those of its ions; this leaves room for the
/// rounding.
constexpr float heaviestWeight = 1.001F;
/// As the lists of the columns hold the spectrum's number, above the bits of its weight.
constexpr int weightBits = 4;

bool IsMass(float mass) {
    return mass >= 0 && mass <= heaviest;
}

bool IsSoundTraits(const Traits& traits) {
    return IsMass(traits.mass) && traits.ubiquity <= Traits::highestUbiquity && ByteOf(traits.isTms) <= 1 &&
           ByteOf(traits.isNegative) <= 1 && traits.labelMass <= Traits::highestLabelMass &&
           (traits.labelMass == 0 || traits.mass > traits.labelMass);
}

bool IsSoundNominalPeak(const IndexShape&, const NominalPeak& peak, std::size_t) {
    return peak.mz >= 1 && peak.mz <= highestNominalMz && peak.abundance >= 1 && peak.abundance <= 999;
}

bool IsSoundExactPeak(const IndexShape&, const ExactPeak& peak, std::size_t) {
    return peak.mz > 0 && peak.mz <= heaviest && peak.intensity >= 0 && peak.intensity <= heaviest &&
           peak.ion <= IonClass::Glycan;
}

bool IsSoundWeighedPeak(const IndexShape&, const WeighedPeak& peak, std::size_t) {
    return peak.mz > 0 && peak.mz <= heaviest && peak.weight >= 0 && peak.weight <= heaviestWeight && peak.ion <= 2;
}

/// Whether the rows with peaks hold them one after another, in the order of the spectra, from the first peak to the
/// last. A row without peaks may say anything of where they would begin, as those of numbers without a spectrum say 0.
template <typename Row>
bool TilePeaks(std::span<const Row> rows, std::size_t peaks) {
    std::uint64_t end = 0;
    for (const Row& row : rows) {
        if (row.peakCount == 0)
            continue;
        if (row.firstPeak != end)
            return false;
        end += row.peakCount;
    }
    return end == peaks;
}

/// Whether `peaks`, which begin with peak `first` of `all` of them, ascend in m/z within each spectrum, where `rows`
/// tile them as `TilePeaks` has it: a peak lighter than the one before begins a spectrum.
template <typename Row>
bool AscendWithinRows(std::span<const Row> rows, std::span<const ExactPeak> peaks, std::size_t first, std::size_t all) {
    const auto withPeaks = [&](std::size_t from) {
        return std::find_if(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.end(),
                            [](const Row& row) { return row.peakCount > 0; });
    };
    // The first row with peaks that begin after `first`: the spectrum that holds it ends there. The first row with
    // peaks from any row on begins later the later that row, so a search of them all finds it.
    std::size_t low = 0;
    std::size_t high = rows.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const auto row = withPeaks(middle);
        if (row != rows.end() && row->firstPeak <= first)
            low = static_cast<std::size_t>(row - rows.begin()) + 1;
        else
            high = middle;
    }
    auto next = withPeaks(low);
    std::size_t end = next == rows.end() ? all : next->firstPeak;
    for (std::size_t i = 1; i < peaks.size(); ++i) {
        if (first + i == end) {
            next = withPeaks(static_cast<std::size_t>(next - rows.begin()) + 1);
            end = next == rows.end() ? all : next->firstPeak;
        } else if (peaks[i].mz < peaks[i - 1].mz) {
            return false;
        }
    }
    return true;
}

}  // namespace

RowCheck PeakTable::RowsOf(std::size_t section) {
    switch (section) {
        case RowSection:
            // The searches of whole masses take a spectrum's last peak for its heaviest, and look up the others in
            // tables that end there: its peaks are read in order once, with its row, as those searches read them all.
            // The rows of exact peaks tile them (`Fits`), and their order is checked with their own blocks.
            return {sizeof(Row), [](const IndexShape& shape, std::string_view rows, std::size_t) {
                        const auto peaks = SectionAs<NominalPeak>(shape.sections[NominalSection]);
                        const bool nominal = shape.Rows<ExactPeak>(ExactSection) == 0;
                        return std::ranges::all_of(SectionAs<Row>(rows), [&](const Row& row) {
                            if (!IsSoundTraits(row.traits))
                                return false;
                            if (!nominal)
                                return true;
                            if (row.firstPeak > peaks.size() || row.peakCount > peaks.size() - row.firstPeak)
                                return false;
                            const auto own = peaks.subspan(row.firstPeak, row.peakCount);
                            return std::ranges::adjacent_find(
                                       own, [](NominalPeak a, NominalPeak b) { return a.mz >= b.mz; }) == own.end();
                        });
                    }};
        case NominalSection: return RowCheck::Each<NominalPeak, IsSoundNominalPeak>();
        case ExactSection:
            // The searches pair a spectrum's peaks with the unknown's in one pass in ascending m/z. A search reads
            // the rows of many spectra and the peaks of few, so their order is checked with the blocks of the peaks.
            return {sizeof(ExactPeak), [](const IndexShape& shape, std::string_view rows, std::size_t first) {
                        const auto peaks = SectionAs<ExactPeak>(rows);
                        for (std::size_t i = 0; i < peaks.size(); ++i) {
                            if (!IsSoundExactPeak(shape, peaks[i], first + i))
                                return false;
                        }
                        return AscendWithinRows(SectionAs<Row>(shape.sections[RowSection]), peaks, first,
                                                shape.Rows<ExactPeak>(ExactSection));
                    }};
        default: return {};
    }
}

bool PeakTable::Fits(const IndexShape& shape) {
    // The rows of exact peaks are read whole, 16 MB for a million spectra, as a search reads those of its candidates
    // from all over: the checks of the peaks' order find the spectra of a block of peaks in them.
    return shape.sections.size() == 3 && std::cmp_less_equal(shape.Rows<Row>(RowSection), shape.highestNumber) &&
           (shape.Rows<ExactPeak>(ExactSection) == 0 ||
            TilePeaks(SectionAs<Row>(shape.sections[RowSection]), shape.Rows<ExactPeak>(ExactSection)));
}

bool PeakTable::NominalFits(const IndexShape& shape) {
    return Fits(shape) && shape.Rows<ExactPeak>(ExactSection) == 0;
}

RowCheck PeakTable::WeighedRowsOf(std::size_t section) {
    if (section != WeighedPeakSection)
        return {};
    // The peaks of each spectrum in ascending m/z, as the search pairs them: a peak lighter than the one before it
    // begins a spectrum. As the starts ascend (`WeighedFits`), a start that lies among one spectrum's peaks would be
    // that of no other.
    return {sizeof(WeighedPeak), [](const IndexShape& shape, std::string_view rows, std::size_t first) {
                const auto peaks = SectionAs<WeighedPeak>(rows);
                const auto firsts = SectionAs<std::uint32_t>(shape.sections[FirstWeighedSection]);
                for (std::size_t i = 0; i < peaks.size(); ++i) {
                    if (!IsSoundWeighedPeak(shape, peaks[i], first + i) ||
                        (i > 0 && peaks[i].mz < peaks[i - 1].mz && !std::ranges::binary_search(firsts, first + i)))
                        return false;
                }
                return true;
            }};
}

bool PeakTable::WeighedFits(const IndexShape& shape) {
    // The peaks of spectrum n end where those of n + 1 begin, and the last at the end; the starts ascend, which the
    // checks of the peaks' order take for granted wherever they look. They are read whole, 4 MB for a million spectra,
    // as a search reads the starts of its candidates from all over.
    if (shape.sections.size() != 2)
        return false;
    const auto firsts = SectionAs<std::uint32_t>(shape.sections[FirstWeighedSection]);
    return !firsts.empty() && std::cmp_less_equal(firsts.size() - 1, shape.highestNumber) &&
           firsts.back() <= shape.Rows<WeighedPeak>(WeighedPeakSection) && std::ranges::is_sorted(firsts);
}

RowCheck PeakColumns::RowsOf(std::size_t section) {
    switch (section) {
        case ColumnSection:
            return {sizeof(Column), [](const IndexShape&, std::string_view rows, std::size_t) {
                        return std::ranges::all_of(SectionAs<Column>(rows),
                                                   [](const Column& column) { return column.isArray <= 1; });
                    }};
        case ListSection:
            // Spectra of the library; a list's order is that of the spectra, which the sums need not trust.
            return {sizeof(std::uint32_t), [](const IndexShape& shape, std::string_view rows, std::size_t) {
                        const std::size_t spectra = shape.Rows<std::uint16_t>(ScaleSection);
                        return std::ranges::all_of(SectionAs<std::uint32_t>(rows), [&](std::uint32_t entry) {
                            return (entry >> weightBits) < spectra;
                        });
                    }};
        case DampedFactorSection:
            return {sizeof(float), [](const IndexShape&, std::string_view rows, std::size_t) {
                        return std::ranges::all_of(SectionAs<float>(rows),
                                                   [](float factor) { return factor > 0 && factor <= 1e30F; });
                    }};
        case UnlabelledSection:
            // Spectra of the library, each once: the search finds a spectrum's own row by its number.
            return {sizeof(std::uint32_t), [](const IndexShape& shape, std::string_view rows, std::size_t) {
                        const auto numbers = SectionAs<std::uint32_t>(rows);
                        return std::ranges::all_of(numbers,
                                                   [&](std::uint32_t number) {
                                                       return number >= 1 &&
                                                              std::cmp_less_equal(number, shape.highestNumber);
                                                   }) &&
                               std::ranges::adjacent_find(numbers, std::greater_equal()) == numbers.end();
                    }};
        default: return {};
    }
}

bool PeakColumns::Fits(const IndexShape& shape) {
    // A scale for every row, in whole blocks of the sums: a row for each spectrum, and by m/z two more for each
    // labelled one, its unlabelled form and the reach of its fitted forms; the damped ones at each power, for the
    // columns by m/z.
    const std::size_t spectra = shape.Rows<std::uint16_t>(ScaleSection);
    const std::size_t powers = shape.Rows<float>(DampedFactorSection);
    const std::size_t unlabelled = shape.Rows<std::uint32_t>(UnlabelledSection);
    return (shape.sections.size() == 4 || shape.sections.size() == 7) && spectra % Tally::blockSize == 0 &&
           spectra ==
               Tally::RoundUp(FirstReachRow(static_cast<std::size_t>(std::max(shape.highestNumber, 0)), unlabelled) +
                              unlabelled) &&
           shape.Rows<std::uint16_t>(DampedScaleSection) == powers * spectra &&
           (shape.sections.size() == 4 || powers > 0);
}

RowCheck IonLists::RowsOf(std::size_t section) {
    if (section > LossSection)
        return {};
    // In the order of mass, of spectra of the library.
    return {sizeof(Entry), [](const IndexShape& shape, std::string_view rows, std::size_t) {
                const auto entries = SectionAs<Entry>(rows);
                return std::ranges::all_of(entries,
                                           [&](const Entry& entry) {
                                               return std::abs(entry.mass) <= heaviest && entry.number >= 1 &&
                                                      entry.number <= shape.highestNumber && entry.weight >= 0 &&
                                                      entry.weight <= heaviestWeight;
                                           }) &&
                       std::ranges::is_sorted(entries, {}, &Entry::mass);
            }};
}

bool IonLists::Fits(const IndexShape& shape) {
    return shape.sections.size() == 3;
}

}  // namespace zarnms::engine
