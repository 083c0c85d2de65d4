/*
 * Converts peak lists between their accurate and integer forms, reads the size of a charge out of
 * text, keeps the retention indexes by column and words the values that an import could not take.
 * Integer peaks are built by binning, then cutting to the strongest, then scaling, and each step
 * relies on the one before. Going back through `BestPeaks` changes only the form: decimals lost in
 * rounding do not return.
 */
#include "formats/spectrum_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "base/text.h"

namespace zarnms::formats {
namespace {

constexpr int mostMzDecimals = 10;

// An annotation of one character is the mark itself. In a longer one the mark follows the first
// TAB, and without a TAB, or with nothing after it, there is none.
char MarkOf(std::string_view annotation) {
    if (annotation.size() == 1)
        return annotation.front();
    const std::size_t tab = annotation.find('\t');
    return tab != std::string_view::npos && tab + 1 < annotation.size() ? annotation[tab + 1] : '\0';
}

/// The first run of digits in a text such as "2+", "-1" or "2+,3+".
int FirstDigits(std::string_view text) {
    const auto digit = std::ranges::find_if(text, IsDigit);
    return LeadingNumber<int>({digit, text.end()});
}

}  // namespace

int Spectrum::Charge() const {
    // A result of 0 counts as not stated, and the precursor type is asked instead.
    if (const int stated = FirstDigits(tags.Get(Tag::Charge)))
        return stated;
    const std::string_view type = PrecursorType();
    // Only the text from the last bracket on is searched, since digits inside count atoms or
    // molecules: "[M+2H]2+" gives 2, and "[2M+H]+" gives 1.
    const std::size_t bracket = type.rfind(']');
    return bracket == std::string_view::npos ? 1 : std::max(1, FirstDigits(type.substr(bracket)));
}

std::string DescribeUnread(const UnreadValue& value) {
    return fmt::format("taken without its {}: {}", value.field, value.reason);
}

std::string UnreadSentence(const UnreadValue& value) {
    return fmt::format("Taken without its {}, which is kept in its comment: {}.", value.field, value.reason);
}

std::vector<std::string> UnreadSentences(std::span<const UnreadValue> values) {
    // A row's tool tip and the note below the preview hold them all.
    constexpr std::size_t mostTold = 5;
    // Six values are still told in full, as a closing line for a single one would save nothing.
    // Seven give five sentences and "2 more values".
    const std::size_t told = values.size() > mostTold + 1 ? mostTold : values.size();
    std::vector<std::string> sentences;
    for (const UnreadValue& value : values.first(told))
        sentences.push_back(UnreadSentence(value));
    if (told < values.size())
        sentences.push_back(
            fmt::format("{} more values cannot be read; they are kept in its comment.", values.size() - told));
    return sentences;
}

std::optional<RetentionIndex> Spectrum::RetentionIndexOn(ColumnType column) const {
    const auto found = std::ranges::find(retentionIndexes, column, &RetentionIndex::column);
    return found == retentionIndexes.end() ? std::nullopt : std::optional(*found);
}

// Overwriting in place keeps at most one index for each column type, which `RetentionIndexOn`
// relies on when it returns the first match.
void Spectrum::SetRetentionIndex(const RetentionIndex& index) {
    const auto found = std::ranges::find(retentionIndexes, index.column, &RetentionIndex::column);
    if (found == retentionIndexes.end())
        retentionIndexes.push_back(index);
    else
        *found = index;
}

std::vector<Peak> ToIntegerPeaks(std::span<const AccuratePeak> peaks, std::size_t* leftOut) {
    struct Bin {
        int mz;
        double intensity;
        char mark;
    };
    std::vector<Bin> bins;
    bins.reserve(peaks.size());
    for (const AccuratePeak& peak : peaks) {
        // Capped before rounding, so that a huge m/z still fits an int. Anything that rounds to 0,
        // such as 0.4, is dropped below.
        const int mz = static_cast<int>(std::lround(std::min<double>(peak.mz, maxPeakMz)));
        if (mz < 1)
            continue;
        // Compares with the last bin only, which is why the input must ascend: 99.6 and 100.4
        // share bin 100, but out of order one m/z could get two bins.
        if (bins.empty() || bins.back().mz != mz)
            bins.push_back({mz, 0, 0});
        // A bin is marked as the peak that makes most of it is.
        if (peak.intensity >= bins.back().intensity)
            bins.back().mark = MarkOf(peak.annotation);
        // Added after the mark is chosen, because that comparison needs the sum without this peak.
        bins.back().intensity += peak.intensity;
    }
    // Counted before the cut below shortens the list. 850 bins give 50, and the inner minimum
    // keeps the unsigned difference from wrapping when there are fewer than the limit.
    if (leftOut)
        *leftOut = bins.size() - std::min(bins.size(), maxIntegerPeaks);
    if (bins.size() > maxIntegerPeaks) {
        // The stable sort keeps the lower m/z among equally strong bins at the cut. The second
        // sort restores the ascending order that `LowestMz` and `HighestMz` depend on.
        std::ranges::stable_sort(bins, std::greater(), &Bin::intensity);
        bins.resize(maxIntegerPeaks);
        std::ranges::sort(bins, {}, &Bin::mz);
    }

    const double largest = bins.empty() ? 0 : std::ranges::max(bins, {}, &Bin::intensity).intensity;
    std::vector<Peak> result;
    result.reserve(bins.size());
    for (const Bin& bin : bins) {
        // With a largest bin of 200, one of 50 becomes 249.75 and is stored as 250; a very weak
        // one rounds to 0 and stays as a trace peak. Where all intensities are 0, the test avoids
        // dividing by zero.
        const double abundance = largest > 0 ? bin.intensity / largest * baseAbundance : 0;
        result.push_back({bin.mz, static_cast<int>(std::lround(abundance)), bin.mark});
    }
    return result;
}

std::vector<AccuratePeak> BestPeaks(const Spectrum& spectrum) {
    if (spectrum.IsAccurate())
        return spectrum.accuratePeaks;
    std::vector<AccuratePeak> peaks;
    peaks.reserve(spectrum.peaks.size());
    for (const Peak& peak : spectrum.peaks)
        peaks.push_back({1.0 * peak.mz, 1.0 * peak.abundance, std::string(peak.mark != 0 ? 1 : 0, peak.mark)});
    return peaks;
}

// The count carries over from peak to peak and only grows: 100.5 raises it to 1, then 100.25 to 2.
// The upper limit ends the search for values that no short decimal matches.
int MzDecimals(std::span<const AccuratePeak> peaks) {
    int decimals = 0;
    for (const AccuratePeak& peak : peaks) {
        while (decimals < mostMzDecimals && RoundToDecimals(peak.mz, decimals) != peak.mz)
            ++decimals;
    }
    return decimals;
}

// Halves go away from zero, so 1.25 at one decimal gives 1.3.
double RoundToDecimals(double value, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // A number so large that the scaling overflows has no fraction left to round.
    const double scaled = value * scale;
    return std::isfinite(scaled) ? std::round(scaled) / scale : value;
}

}  // namespace zarnms::formats
