#pragma once

#include <QString>

#include <optional>

#include "common/spectrum/spectrum_data.h"
#include "common/view/plot_view_props.h"

// What a plot makes of a peak's annotation, which has the form name=value/details.

namespace zarnms {

struct AnnotationParts {
    QString name;
    QString value;

    bool operator==(const AnnotationParts&) const = default;
};

/// Nothing for an annotation without a letter, or one that "?" or "*" marks as uncertain.
std::optional<AnnotationParts> SplitAnnotation(const AnnotatedPeak& peak);

/// The parts that the options ask for; empty when there are none.
QString GetLabelAnnotation(const AnnotatedPeak& peak, LabelOptions options);

enum class IonClass { Plain = 0, Uncertain = 3, Flagged = 11 };

IonClass GetIonClass(const AnnotatedPeak& peak);

/// Whether the annotation begins with one of the characters that give a glycan's type, "@", "$", "&" or "|".
bool HasGlycanMark(QStringView annotation);

/// The kind of colour that the annotation earns the peak, if any. A peak with a glycan mark is coloured by its DIZU
/// type when `dizuTypes` is set, and else by the mark.
std::optional<PeakColor> GetAnnotationColor(const AnnotatedPeak& peak, bool dizuTypes);

}  // namespace zarnms
