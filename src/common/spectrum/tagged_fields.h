#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "formats/field_tags.h"

// A tagged field is a line of "$:", a two-digit field index and the value. The fields describe the spectrum; the engine
// keeps them in one list with the synonyms.

namespace zarnms {

using TaggedField = formats::Tag;

/// A row of a table of fields.
struct FieldRow {
    /// The index of a tagged field; the position in its list of an experimental field.
    int index = 0;
    QString name;
    QString value;

    bool operator==(const FieldRow&) const = default;
};

/// A field as the compound text shows it; the label ends in a colon.
struct LabelledField {
    QString label;
    QString value;

    bool operator==(const LabelledField&) const = default;
};

/// Nothing for a line that is no tagged field. The index of a foreign line may be one without a name, even negative.
std::optional<int> TaggedFieldIndex(QStringView line);

/// Empty for an index that has no name.
QString TaggedFieldName(int index);

QString MakeTaggedField(int index, const QString& value);
QString MakeTaggedField(TaggedField field, const QString& value);

/// The value of the first line of that field, or empty.
QString GetTaggedField(const QStringList& taggedFields, TaggedField field);

struct TextLines {
    QStringList synonyms;
    QStringList taggedFields;
};
TextLines SplitTaggedLines(const QStringList& lines);

/// The fields that have a label, in their order.
std::vector<LabelledField> ListTaggedFields(const QStringList& taggedFields);

/// Takes precursor type, instrument type, collision energy and precursor m/z out of `fields`, in this order.
std::vector<LabelledField> ListPrecursorFields(std::vector<LabelledField>& fields);

struct PrecursorFields {
    QString precursorType;
    QString instrumentType;
    QString collisionEnergy;
};
PrecursorFields GetPrecursorFields(const QStringList& taggedFields);

QString GetInChIKey(const QStringList& taggedFields);

/// The letters that name the retention indexes in the evaluation field, as in "s=1234".
struct EvaluationLetter {
    static constexpr char semiStandard = 's';
    static constexpr char nonPolar = 'n';
    static constexpr char polar = 'p';
    static constexpr char any = 'a';
    static constexpr char unspecified = 'u';
};

/// The retention indexes that a user gave a spectrum, each under its `EvaluationLetter`.
struct EvaluationValues {
    QString semiStandard;
    QString nonPolar;
    QString polar;
    QString any;
    QString unspecified;

    bool operator==(const EvaluationValues&) const = default;
};

struct EvaluationToken {
    QChar letter;
    QString value;
    /// What follows the value from its slash on: the deviation and the number of measurements ("/5/17"), or nothing.
    QString details;
};

/// Reads such as "s=1234/5/17", whose value ends at the first slash.
std::optional<EvaluationToken> ParseEvaluationToken(const QString& token);
/// The tokens of the line's retention-index field, in their order.
std::vector<EvaluationToken> ParseEvaluationTokens(const QString& line);
EvaluationValues ParseEvaluationField(const QString& line);
QString MakeEvaluationField(const QString& tokens);

/// The rows to edit: the fields present, by index, then an empty row for every other index of the table.
std::vector<FieldRow> BuildFieldTable(const QStringList& taggedFields);

/// Spectrum type, precursor and energy in one line, such as "MS2; P 195.09; CE 20".
QString DescribeMsnSpectrum(const QStringList& taggedFields);

}  // namespace zarnms
