#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/search/matchers/matcher.h"
#include "engine/search/search_options.h"

namespace zarnms::engine {

/// Whether the limits leave out the weak or the light peaks of both spectra.
constexpr bool ThinsSpectra(const PeakLimits& limits) {
    return limits.minimumAbundance > 1 || (limits.minimumMz > 1 && !limits.minimumIsCeiling);
}

/// A search under a minimum abundance or m/z. Such a limit can leave two spectra a few shared peaks, or only their
/// base peak, which then match as well as a spectrum matches itself: at 10% one unrelated reference in 25 came first
/// at 990 or more. A limit may still raise a score above that of the spectra whole (the maximum m/z kept), as when it
/// leaves out an unknown's background, but only by the share of `fullySharedPeaks` that the peaks it leaves shared
/// make up: one shared peak earns a twelfth of the rise, and a spectrum keeps 999 against itself.
class WholeSpectraBound final : public Matcher {
public:
    /// `make` makes a matcher of the same kind for any options.
    template <typename Make>
    WholeSpectraBound(const SearchOptions& options, Make make)
        : wholeOptions(WithoutThinning(options)), thinned(make(options)), whole(make(wholeOptions)) {}

    float UpperBound(const Reference& reference) const override { return thinned->UpperBound(reference); }
    std::optional<Similarity> MatchAbove(const Reference& reference, float least) override {
        std::optional<Similarity> found = thinned->MatchAbove(reference, least);
        if (found && Few(*found))
            Bound(*found, whole->Match(reference));
        return found;
    }
    Similarity Match(const Reference& reference) override {
        Similarity similarity = thinned->Match(reference);
        if (Few(similarity))
            Bound(similarity, whole->Match(reference));
        return similarity;
    }
    Similarity MatchUnshifted(const Reference& reference) override {
        Similarity similarity = thinned->MatchUnshifted(reference);
        if (Few(similarity))
            Bound(similarity, whole->MatchUnshifted(reference));
        return similarity;
    }
    std::vector<PeakShiftRow> Shifts(const Reference& reference) override { return thinned->Shifts(reference); }

private:
    /// docs/scoring.md tells how it was chosen.
    static constexpr int fullySharedPeaks = 12;

    static SearchOptions WithoutThinning(const SearchOptions& options) {
        SearchOptions whole = options;
        whole.limits.minimumAbundance = 0;
        if (!whole.limits.minimumIsCeiling)
            whole.limits.minimumMz = 0;
        return whole;
    }

    static bool Few(const Similarity& similarity) { return similarity.counts.matchedPeaks < fullySharedPeaks; }

    /// The counts and the plain cosine stay those of the peaks compared.
    static void Bound(Similarity& similarity, const Similarity& spectra) {
        const float share = static_cast<float>(similarity.counts.matchedPeaks) / fullySharedPeaks;
        const auto bound = [share](float limited, float whole) {
            return limited <= whole ? limited : whole + (limited - whole) * share;
        };
        similarity.match = bound(similarity.match, spectra.match);
        similarity.reverse = bound(similarity.reverse, spectra.reverse);
        similarity.partial = bound(similarity.partial, spectra.partial);
    }

    /// Before the matchers, which must not outlive their options.
    SearchOptions wholeOptions;
    std::unique_ptr<Matcher> thinned;
    std::unique_ptr<Matcher> whole;
};

}  // namespace zarnms::engine
