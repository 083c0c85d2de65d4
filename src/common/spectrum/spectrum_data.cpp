/*
 * Derives from the stored record what is shown or looked up: retention index lines, the structure
 * number, the predicted index and the peaks as text. `Format` and `Labels` share one table of
 * column labels, so the labels that one lists are those that the other writes.
 */
#include "common/spectrum/spectrum_data.h"

#include <algorithm>
#include <array>

#include "chem/cas_number.h"
#include "common/text/number_text.h"
#include "engine/api/spectrum_buffer.h"

namespace zarnms {
namespace {

constexpr char definedRi = 'S';
// The order in which `Labels` lists the classes. A type added here needs a case in `ColumnLabel`
// too, or its label is empty.
constexpr std::array columnTypes{'M', 'N', 'P', definedRi, 'U'};

// The TAB belongs to the label, and `Labels` chops it off again. An unknown type has no label, so
// its line starts with the number.
QString ColumnLabel(int columnType) {
    switch (columnType) {
        case 'M': return "Semi-standard non-polar:\t";
        case 'N': return "Standard non-polar:     \t";
        case 'P': return "Polar:                  \t";
        case definedRi: return "Definition:        \t";
        case 'U': return "Unspecified:            \t";
        default: return {};
    }
}

AnnotatedPeak AsText(const SpectrumPeak& peak) {
    // A mark of 0 becomes a null character, which must give an empty annotation and not a text
    // that holds a NUL.
    const QChar mark(peak.mark);
    return {.mz = QString::number(peak.mz),
            .intensity = peak.abundance == 0 ? QString(AnnotatedPeak::traceIntensity) : QString::number(peak.abundance),
            .annotation = mark.isNull() ? QString() : QString(mark),
            .flag = mark};
}

}  // namespace

QString RetentionIndexEntry::Format() const {
    QString text = ColumnLabel(columnType) + QString::number(value);
    if (columnType == definedRi) {
        return text;
    }
    // A value that its file gave without a count shows 0, so that it is not taken for one measurement.
    return text + QString("±%1 (%2)").arg(measurements > 1 ? QString::number(deviation) : "N/A").arg(measurements);
}

QStringList RetentionIndexEntry::Labels() {
    QStringList labels;
    for (const char type : columnTypes) {
        labels += ColumnLabel(type).chopped(1);
    }
    return labels;
}

bool IsCasNumber(std::uint32_t number) {
    return chem::IsCasNumber(number);
}

bool CSpectrumData::HasCasNumber() const {
    return IsCasNumber(casNumber);
}

std::int32_t CSpectrumData::StructureNumber() const {
    // The negation wraps in unsigned arithmetic and the cast makes it negative: registry number 5
    // becomes 4294967291 and then -5. Without either number the result is 0.
    return static_cast<std::int32_t>(casNumber != 0 ? casNumber : -registryNumber);
}

PredictedRi CSpectrumData::GetPredictedRi() const {
    const auto [value, interval50, interval95] = RetentionIndexWord::Unpack(predictedRi);
    return {value, interval50, interval95};
}

std::vector<AnnotatedPeak> CSpectrumData::GetTextPeaks() const {
    std::vector<AnnotatedPeak> textPeaks = annotatedPeaks.ToVector();
    // The braces are removed from a copy, so the stored annotations keep them.
    for (AnnotatedPeak& peak : textPeaks) {
        peak.annotation.remove(u'{').remove(u'}');
    }
    if (textPeaks.empty()) {
        textPeaks.reserve(peaks.size());
        std::ranges::transform(peaks, std::back_inserter(textPeaks), AsText);
    }
    return textPeaks;
}

}  // namespace zarnms
