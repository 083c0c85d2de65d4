/*
 * Turns a peak's annotation into what a plot shows of it: the text of its label, its ion class and
 * its colour. SplitAnnotation cuts the text at the TAB, then at the slash, then at the equals
 * sign, and GetLabelAnnotation chooses between the two parts. Class and colour are read from the
 * uncut annotation, so a peak that gets no label text can still be coloured.
 */
#include "drawing/plot/peak_annotation.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace zarnms {
namespace {

// A mark's position here is the index of its colour in `glycanTypes`, so the two must keep the
// same order and length.
constexpr QStringView glycanMarks = u"@$&|";
constexpr std::array glycanTypes{PeakColor::GlycanHighMannose, PeakColor::GlycanHybrid, PeakColor::GlycanComplex,
                                 PeakColor::GlycanOther};

bool IsUncertain(QStringView annotation) {
    return annotation.startsWith(u'?') || annotation.startsWith(u'*');
}

/// One of the letters and a number, as in y5 or b12-H2O.
bool IsSeriesIon(QStringView annotation, QStringView letters) {
    return annotation.size() > 1 && letters.contains(annotation[0]) && annotation[1].isDigit();
}

/// Some programs describe a peak in a sentence, such as "Theoretical m/z 77.039, Formula C6H5". Its slash is no
/// separator, and only the ion that it names is fit for a label.
std::optional<AnnotationParts> IonNamedInSentence(const QString& sentence) {
    // Compiled once. The capture ends at a blank, comma or semicolon, so "Formula C6H5" gives
    // C6H5.
    static const QRegularExpression namedIon(R"(\b(?:Annotation|Formula) ([^\s,;]+))");
    const QRegularExpressionMatch ion = namedIon.match(sentence);
    return ion.hasMatch() ? std::optional(AnnotationParts{ion.captured(1), {}}) : std::nullopt;
}

}  // namespace

std::optional<AnnotationParts> SplitAnnotation(const AnnotatedPeak& peak) {
    if (peak.annotation.isEmpty() || IsUncertain(peak.annotation)) {
        return std::nullopt;
    }
    // The flag character follows a TAB and is no part of the label.
    QString text = peak.annotation.left(peak.annotation.indexOf(u'\t'));
    if (std::ranges::none_of(std::as_const(text), [](QChar character) { return character.isLetter(); })) {
        return std::nullopt;
    }
    const qsizetype slash = text.indexOf(u'/');
    // Looks one character back from the slash; the test for `slash > 0` keeps that start inside
    // the text.
    if (slash > 0 && QStringView(text).sliced(slash - 1).startsWith(u"m/z")) {
        return IonNamedInSentence(text);
    }
    // Without a slash the index is -1, for which `left` returns the whole text. "y5=0.02/3ppm"
    // becomes the name y5 and the value 0.02.
    text = text.left(slash).trimmed();
    const qsizetype equals = text.indexOf(u'=');
    return equals < 0 ? AnnotationParts{text, {}} : AnnotationParts{text.first(equals), text.sliced(equals + 1)};
}

QString GetLabelAnnotation(const AnnotatedPeak& peak, LabelOptions options) {
    const auto parts = options.name || options.value ? SplitAnnotation(peak) : std::nullopt;
    if (!parts) {
        return {};
    }
    // With both options on, a missing value leaves the bare name, without an equals sign.
    if (options.name && options.value && !parts->value.isEmpty()) {
        return parts->name + u'=' + parts->value;
    }
    return options.name ? parts->name : parts->value;
}

IonClass GetIonClass(const AnnotatedPeak& peak) {
    if (!peak.flag.isNull()) {
        return IonClass::Flagged;
    }
    return IsUncertain(peak.annotation) ? IonClass::Uncertain : IonClass::Plain;
}

bool HasGlycanMark(QStringView annotation) {
    return annotation.size() > 1 && glycanMarks.contains(annotation.front());
}

std::optional<PeakColor> GetAnnotationColor(const AnnotatedPeak& peak, bool dizuTypes) {
    const QString& annotation = peak.annotation;
    if (HasGlycanMark(annotation)) {
        if (!dizuTypes) {
            // HasGlycanMark has found the first character among the marks, so the index is in
            // range.
            return glycanTypes[glycanMarks.indexOf(annotation.front())];
        }
        return annotation.contains(u'?')   ? PeakColor::DizuUncertain
               : annotation.contains(u'*') ? PeakColor::DizuSpecial
                                           : PeakColor::DizuGood;
    }
    if (IsSeriesIon(annotation, u"abcxyz")) {
        return PeakColor::Peptide;
    }
    if (IsSeriesIon(annotation, u"Y")) {
        return PeakColor::Glycopeptide;
    }
    return std::nullopt;
}

}  // namespace zarnms
