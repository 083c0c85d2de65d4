#include "display/model/comparison.h"

#include <cmath>

#include "common/engine_client/search_engine.h"
#include "common/engine_client/storable_spectrum.h"
#include "platform/strings.h"
#include "shell/windows/document.h"

namespace zarnms {
namespace {

constexpr double partPerMillion = 1e-6;
constexpr double ionToleranceAllowance = 1.125;

bool HaveSamePrecursor(const CSearchOptions& options, const CSpectrum& a, const CSpectrum& b) {
    if (a.PrecursorMz() == 0 || b.PrecursorMz() == 0)
        return false;
    const double unit = options.precursorToleranceUnits == ToleranceUnits::Mz ? 1 : a.PrecursorMz() * partPerMillion;
    return std::abs(a.PrecursorMz() - b.PrecursorMz()) <= options.precursorTolerance * unit;
}

}  // namespace

std::optional<SpectrumComparison> GetMatchFactors(const CZarnmsDocument& document) {
    if (const auto scores = document.GetRecordedScores()) {
        const auto type = scores->tandem ? SearchType::Tandem : SearchType::Normal;
        return SpectrumComparison{scores->match, scores->secondFactor, {}, type};
    }
    const CSpectrum* query = document.GetSpectrum(Pane::Query);
    const CSpectrum* reference = document.GetSpectrum(Pane::Reference);
    if (!query || !reference)
        return std::nullopt;
    const CSearchOptions* options = document.GetComparisonOptions();
    if (!options)
        return CompareSpectra(document.Engine().Settings(), *query, *reference);
    SearchSettings settings = document.Engine().Settings();
    settings.search = *options;
    return CompareSpectra(settings, *query, *reference);
}

const CSearchOptions& ComparisonOptions(const CZarnmsDocument& document) {
    const CSearchOptions* options = document.GetComparisonOptions();
    return options ? *options : document.Engine().Settings().search;
}

QString FormatMatchFactors(const SpectrumComparison& comparison) {
    const bool accurate = IsAccurate(comparison.type);
    QString text = Sprintf(accurate ? " MF=%d Dot=%d" : " MF=%d RMF=%d", comparison.match, comparison.secondFactor);
    // A list ranked by a score that neither of these is would not show what orders it. The score takes the name of
    // its column in the hit list.
    if (comparison.ranking == Ranking::Partial)
        text += Sprintf(accurate ? " PSS-Dot=%d" : " PSS.Match=%d", comparison.rankingScore);
    else if (comparison.ranking == Ranking::Reverse && accurate)
        text += Sprintf(" Rev-Dot=%d", comparison.rankingScore);
    return text;
}

Difference<CSpectrum> SubtractForCompare(const CSearchOptions& options, const CSpectrum& a, const CSpectrum& b,
                                         int shift) {
    if (shift != 0 || !HaveSamePrecursor(options, a, b))
        return SubtractSpectra(a, b, shift);

    const bool absolute = options.ionToleranceUnits == ToleranceUnits::Mz;
    const double tolerance = options.ionTolerance * ionToleranceAllowance * (absolute ? 1 : partPerMillion);
    Difference<CSpectrum> difference = SubtractAccurateSpectra(a, b, tolerance, absolute);
    // The difference is shown whatever the engine makes of it: a refusal leaves it as the subtraction made it, and
    // the second check only tells whether it could be searched.
    if (difference.value->HasPeaks() && ConvertSpectrum(difference.value))
        static_cast<void>(CheckSpectrum(difference.value, true, true));
    return difference;
}

}  // namespace zarnms
