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
           ByteOf(traits.isNegative) <= 1;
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

/// Whether a spectrum's peaks may share an m/z: whole masses are merged into one peak, exact ones are kept.
enum class Repeats : bool { No, Yes };

/// Whether the `count` peaks from `first` on lie within `peaks`, in ascending m/z.
template <typename Peak>
bool AscendWithin(std::span<const Peak> peaks, std::uint32_t first, std::uint32_t count, Repeats repeats) {
    if (first > peaks.size() || count > peaks.size() - first)
        return false;
    const auto own = peaks.subspan(first, count);
    const auto outOfOrder = [repeats](const Peak& a, const Peak& b) {
        return repeats == Repeats::Yes ? a.mz > b.mz : a.mz >= b.mz;
    };
    return std::ranges::adjacent_find(own, outOfOrder) == own.end();
}

}  // namespace

RowCheck PeakTable::RowsOf(std::size_t section) {
    switch (section) {
        case RowSection:
            // The searches pair a spectrum's peaks with the unknown's in one pass in ascending m/z, and those of whole
            // masses take its last peak for its heaviest and look up the others in tables that end there: its peaks
            // are read in order once, with its row.
            return {sizeof(Row), [](const IndexShape& shape, std::string_view rows, std::size_t) {
                        const auto nominalPeaks = SectionAs<NominalPeak>(shape.sections[NominalSection]);
                        const auto exactPeaks = SectionAs<ExactPeak>(shape.sections[ExactSection]);
                        const bool nominal = exactPeaks.empty();
                        return std::ranges::all_of(SectionAs<Row>(rows), [&](const Row& row) {
                            return IsSoundTraits(row.traits) &&
                                   (nominal ? AscendWithin(nominalPeaks, row.firstPeak, row.peakCount, Repeats::No)
                                            : AscendWithin(exactPeaks, row.firstPeak, row.peakCount, Repeats::Yes));
                        });
                    }};
        case NominalSection: return RowCheck::Each<NominalPeak, IsSoundNominalPeak>();
        case ExactSection: return RowCheck::Each<ExactPeak, IsSoundExactPeak>();
        default: return {};
    }
}

bool PeakTable::Fits(const IndexShape& shape) {
    return shape.sections.size() == 3 && std::cmp_less_equal(shape.Rows<Row>(RowSection), shape.highestNumber);
}

bool PeakTable::NominalFits(const IndexShape& shape) {
    return Fits(shape) && shape.Rows<ExactPeak>(ExactSection) == 0;
}

RowCheck PeakTable::WeighedRowsOf(std::size_t section) {
    if (section == WeighedPeakSection)
        return RowCheck::Each<WeighedPeak, IsSoundWeighedPeak>();
    // Ascending, and within the peaks; and the peaks of each spectrum in ascending m/z, as the search pairs them.
    return {sizeof(std::uint32_t), [](const IndexShape& shape, std::string_view rows, std::size_t) {
                const auto firsts = SectionAs<std::uint32_t>(rows);
                const auto peaks = SectionAs<WeighedPeak>(shape.sections[WeighedPeakSection]);
                if (!std::ranges::is_sorted(firsts) || (!firsts.empty() && firsts.back() > peaks.size()))
                    return false;
                for (std::size_t i = 0; i + 1 < firsts.size(); ++i) {
                    if (!AscendWithin(peaks, firsts[i], firsts[i + 1] - firsts[i], Repeats::Yes))
                        return false;
                }
                return true;
            }};
}

bool PeakTable::WeighedFits(const IndexShape& shape) {
    // The peaks of spectrum n end where those of n + 1 begin, and the last at the end.
    const std::size_t firsts = shape.Rows<std::uint32_t>(FirstWeighedSection);
    return shape.sections.size() == 2 && firsts >= 1 && std::cmp_less_equal(firsts - 1, shape.highestNumber);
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
        default: return {};
    }
}

bool PeakColumns::Fits(const IndexShape& shape) {
    // A scale for every spectrum, in whole blocks of the sums; the damped ones at each power, for the columns by m/z.
    const std::size_t spectra = shape.Rows<std::uint16_t>(ScaleSection);
    const std::size_t powers = shape.Rows<float>(DampedFactorSection);
    return (shape.sections.size() == 4 || shape.sections.size() == 6) && spectra % Tally::blockSize == 0 &&
           spectra == Tally::RoundUp(static_cast<std::size_t>(std::max(shape.highestNumber, 0))) &&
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
