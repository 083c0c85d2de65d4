/*
 * Turns the annotation records of a hybrid hit into the semicolon-separated texts of its result
 * columns. Records count only up to the first without a formula difference, and one formatter for
 * each column is applied to that same range, so entries at the same place belong together. The
 * predicted formulas are cut by their own first gap and may differ in number.
 */
#include "common/engine_client/hybrid_annotations.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "base/fixed_text.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

/// A smaller mass difference is none.
constexpr double smallestMassDifference = 0.00022985;

QString FormulaDifference(const HybridAnnotation& record) {
    return FromCp1252(FieldText(record.formulaDifference));
}

QString PredictedFormula(const HybridAnnotation& record) {
    return FromCp1252(FieldText(record.predictedFormula));
}

/// The records before the first in which that text is empty.
std::span<const HybridAnnotation> Leading(std::span<const HybridAnnotation> records, const auto& text) {
    const auto end = std::ranges::find_if(records, [&](const auto& record) { return text(record).isEmpty(); });
    return {records.begin(), end};
}

// An empty entry keeps its place when another has text, as in "12;;-3". No records at all also
// gives "-", since the test holds for an empty list.
QString Join(std::span<const HybridAnnotation> records, const auto& format) {
    QStringList entries;
    for (const HybridAnnotation& record : records)
        entries += format(record);
    return std::ranges::all_of(entries, &QString::isEmpty) ? "-" : entries.join(';');
}

QString UnsaturationDifference(const HybridAnnotation& record) {
    const int doubled = record.doubledUnsaturation;
    // The remainder of a negative odd number is -1, hence the comparison with 0: -3 gives "-1.5"
    // and -4 gives "-2".
    return doubled % 2 != 0 ? Sprintf("%.1f", doubled * 0.5) : QString::number(doubled / 2);
}

/// With two significant digits.
QString Percentage(const HybridHit& hit, const HybridAnnotation& record) {
    const bool unchanged = FormulaDifference(record) == "0";
    const std::int32_t frequency = unchanged ? hit.references[0] : record.frequency.Get();
    // An unchanged formula outside EI is measured against itself and gives 100 percent. Otherwise
    // the sign of the frequency picks the total.
    const auto whole = static_cast<std::uint32_t>(hit.references[unchanged && !hit.isEi ? 0 : frequency > 0 ? 1 : 2]);
    // Besides the division, this guards the logarithm below, which has no finite value for 0.
    if (frequency == 0 || whole == 0)
        return "0.0";
    const double percent = std::abs(static_cast<double>(frequency)) * 100 / whole;
    // The decimals follow from the size: 3.456 gives "3.5", 0.0123 gives "0.012", and 100 needs
    // none.
    return Sprintf("%.*f", std::max(0, 1 - static_cast<int>(std::floor(std::log10(percent)))), percent);
}

/// The record's retention-index difference added to `base`.
QString RiFrom(int base, const HybridAnnotation& record) {
    return record.riDifference == HybridAnnotation::noRiDifference ? QString()
                                                                   : QString::number(base + record.riDifference);
}

QString EstimatedRi(const HybridHit& hit, std::span<const HybridAnnotation> explained) {
    // The first record alone decides whether the mass difference counts as explained.
    const bool unexplained = explained.empty() || explained.front().riDifference == HybridAnnotation::noRiDifference;
    if (unexplained && std::abs(hit.massDifference) >= smallestMassDifference)
        return hit.predictedRi > 0 ? Sprintf("%d*", hit.predictedRi) : "-";
    if (hit.libraryRi == 0)
        return "-";
    // With a library index of 1200, differences of 15 and -20 give "1215;1180".
    return Join(explained, [&](const auto& record) { return RiFrom(hit.libraryRi, record); });
}

}  // namespace

std::array<QString, HitScoreRecord::textCount> FormatHybridAnnotations(const HybridHit& hit) {
    std::array<QString, HitScoreRecord::textCount> texts;
    if (hit.records.empty())
        return texts;
    const auto explained = Leading(hit.records, FormulaDifference);
    const bool marked = !explained.empty() && explained.front().mark < 0;
    const auto percentage = [&](const auto& record) { return Percentage(hit, record); };
    const auto riDifference = [&](const auto& record) {
        // Subtracts the hit's own difference from the record's: 55 against 40 gives 15. Where it
        // does not apply, every entry is empty and the column shows "-".
        return hit.isEi && hit.riDifference ? RiFrom(-*hit.riDifference, record) : QString();
    };
    texts[HitScoreRecord::PredictedFormula] = Join(Leading(hit.records, PredictedFormula), PredictedFormula);
    // A mark implies at least one formula difference, so the star never stands before a bare "-".
    texts[HitScoreRecord::FormulaDifference] = (marked ? "*" : "") + Join(explained, FormulaDifference);
    texts[HitScoreRecord::UnsaturationDifference] = Join(explained, UnsaturationDifference);
    texts[HitScoreRecord::RiDifference] = Join(explained, riDifference);
    texts[HitScoreRecord::Percentage] = Join(explained, percentage);
    if (hit.isEi)
        texts[HitScoreRecord::EstimatedRi] = EstimatedRi(hit, explained);
    return texts;
}

}  // namespace zarnms
