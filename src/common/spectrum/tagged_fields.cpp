/*
 * Reads and writes lines made of "$:", a two-digit index and a value. The functions that go line
 * by line ask TaggedFieldIndex whether a line is a field and which, and take what follows the
 * fourth character as its value. Single lookups, labelled lists, the table to edit and a one-line
 * description are built on that. The retention-index field has a grammar of its own: its tag is
 * sought anywhere in a line, and its tokens are sorted by letter. Nothing is kept between calls,
 * and only ListPrecursorFields changes its argument.
 */
#include "common/spectrum/tagged_fields.h"

#include <algorithm>

#include "common/text/number_text.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr QStringView tagPrefix = u"$:";
constexpr qsizetype indexLength = 2;
constexpr qsizetype tagLength = tagPrefix.size() + indexLength;
constexpr int lastTableIndex = static_cast<int>(TaggedField::Status);

// A line without a tag gives an empty optional, which equals no index, so it is not mistaken for
// field 0.
bool IsField(const QString& line, TaggedField field) {
    return TaggedFieldIndex(line) == static_cast<int>(field);
}

// Meant for a line that TaggedFieldIndex has accepted; a bare tag such as "$:03" gives an empty
// value.
QString ValueOf(const QString& line) {
    return line.mid(tagLength);
}

// An index without a name gives an empty label and not a lone colon, because ListTaggedFields
// skips a line by that sign.
QString LabelOf(int index) {
    const QString name = index == static_cast<int>(TaggedField::Status) ? "Status" : TaggedFieldName(index);
    return name.isEmpty() ? name : name + ':';
}

/// An energy is shown without what names it: "NCE=35%" as "35%".
QString FromFirstNumber(const QString& value) {
    // A point counts as a start too, so that ".5" keeps its fraction. Text without digit or point
    // is returned whole.
    const auto start = std::ranges::find_if(value, [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); });
    return start == value.end() ? value : value.mid(start - value.begin());
}

// The null for an unknown letter is what makes ParseEvaluationToken refuse a token.
QString EvaluationValues::*ValueOfLetter(QChar letter) {
    switch (letter.unicode()) {
        case EvaluationLetter::semiStandard: return &EvaluationValues::semiStandard;
        case EvaluationLetter::nonPolar: return &EvaluationValues::nonPolar;
        case EvaluationLetter::polar: return &EvaluationValues::polar;
        case EvaluationLetter::any: return &EvaluationValues::any;
        case EvaluationLetter::unspecified: return &EvaluationValues::unspecified;
        default: return nullptr;
    }
}

}  // namespace

std::optional<int> TaggedFieldIndex(QStringView line) {
    if (line.size() < tagLength || !line.startsWith(tagPrefix)) {
        return std::nullopt;
    }
    // The size check above keeps this slice within the line. Two characters that begin with no
    // number read as index 0.
    return LeadingInt(line.sliced(tagPrefix.size(), indexLength));
}

QString TaggedFieldName(int index) {
    return index >= 0 && index <= lastTableIndex ? FromCp1252(formats::FieldName(TaggedField(index))) : QString();
}

QString MakeTaggedField(int index, const QString& value) {
    // The index may take up two characters at most, since the readers cut the value off at a fixed
    // place: 3 becomes "$:03".
    return QString::asprintf("$:%02d", index) + value;
}

QString MakeTaggedField(TaggedField field, const QString& value) {
    return MakeTaggedField(static_cast<int>(field), value);
}

QString GetTaggedField(const QStringList& taggedFields, TaggedField field) {
    const auto line = std::ranges::find_if(taggedFields, [field](const QString& line) { return IsField(line, field); });
    return line == taggedFields.end() ? QString() : ValueOf(*line);
}

// The test is whether an index exists, not whether it is nonzero, so field 0 goes to the tagged
// fields as well.
TextLines SplitTaggedLines(const QStringList& lines) {
    TextLines split;
    for (const QString& line : lines) {
        (TaggedFieldIndex(line) ? split.taggedFields : split.synonyms) << line;
    }
    return split;
}

std::vector<LabelledField> ListTaggedFields(const QStringList& taggedFields) {
    std::vector<LabelledField> fields;
    for (const QString& line : taggedFields) {
        const auto index = TaggedFieldIndex(line);
        if (const QString label = index ? LabelOf(*index) : QString(); !label.isEmpty()) {
            fields.push_back({label, ValueOf(line) + (IsField(line, TaggedField::InchiKey) ? "   Non-stereo" : "")});
        }
    }
    return fields;
}

// Fields are found by label, so `fields` must carry the labels that ListTaggedFields gives. Of
// several with the same label only the first is taken.
std::vector<LabelledField> ListPrecursorFields(std::vector<LabelledField>& fields) {
    using enum TaggedField;
    std::vector<LabelledField> taken;
    for (const TaggedField field : {PrecursorType, InstrumentType, CollisionEnergy, PrecursorMz}) {
        const auto found = std::ranges::find(fields, LabelOf(static_cast<int>(field)), &LabelledField::label);
        if (found != fields.end()) {
            // Moved out before the erase, which invalidates `found`; the next round searches anew.
            taken.push_back(std::move(*found));
            fields.erase(found);
        }
    }
    return taken;
}

// When a field is repeated the last line wins, whereas GetTaggedField returns the first.
PrecursorFields GetPrecursorFields(const QStringList& taggedFields) {
    PrecursorFields fields;
    for (const QString& line : taggedFields) {
        if (IsField(line, TaggedField::PrecursorType)) {
            fields.precursorType = ValueOf(line);
        } else if (IsField(line, TaggedField::InstrumentType)) {
            fields.instrumentType = ValueOf(line);
        } else if (IsField(line, TaggedField::CollisionEnergy)) {
            fields.collisionEnergy = ValueOf(line);
        }
    }
    return fields;
}

QString GetInChIKey(const QStringList& taggedFields) {
    return GetTaggedField(taggedFields, TaggedField::InchiKey);
}

std::optional<EvaluationToken> ParseEvaluationToken(const QString& token) {
    if (token.size() < 3 || !ValueOfLetter(token[0]) || token[1] != u'=') {
        return std::nullopt;
    }
    const QString text = token.mid(2);
    const qsizetype slash = text.indexOf(u'/');
    // Without a slash the index is -1, for which `left` returns the whole text. "s=1234/5/17"
    // gives the value "1234" and the details "/5/17".
    return EvaluationToken{token[0], text.left(slash), slash < 0 ? QString() : text.mid(slash)};
}

std::vector<EvaluationToken> ParseEvaluationTokens(const QString& line) {
    std::vector<EvaluationToken> tokens;
    const qsizetype tag = line.indexOf(MakeTaggedField(TaggedField::RetentionIndexes, {}));
    if (tag < 0) {
        return tokens;
    }
    for (const QString& word : line.mid(tag + tagLength).split(u' ', Qt::SkipEmptyParts)) {
        // Words that are no token are passed over and do not end the list.
        if (auto token = ParseEvaluationToken(word)) {
            tokens.push_back(std::move(*token));
        }
    }
    return tokens;
}

EvaluationValues ParseEvaluationField(const QString& line) {
    EvaluationValues values;
    for (const EvaluationToken& token : ParseEvaluationTokens(line)) {
        // The member pointer is never null here, as each token's letter was checked when it was
        // parsed. A repeated letter overwrites the earlier value.
        values.*ValueOfLetter(token.letter) = token.value;
    }
    return values;
}

QString MakeEvaluationField(const QString& tokens) {
    return MakeTaggedField(TaggedField::RetentionIndexes, tokens.isEmpty() ? "u=0" : tokens);
}

std::vector<FieldRow> BuildFieldTable(const QStringList& taggedFields) {
    std::vector<FieldRow> rows;
    for (const QString& line : taggedFields) {
        if (const auto index = TaggedFieldIndex(line)) {
            rows.push_back({*index, TaggedFieldName(*index), ValueOf(line)});
        }
    }
    // Stable, so that lines repeating a field keep their order. Rows for absent fields are added
    // after the sort and therefore stand at the end.
    std::ranges::stable_sort(rows, {}, &FieldRow::index);
    for (int index = 0; index <= lastTableIndex; ++index) {
        if (std::ranges::find(rows, index, &FieldRow::index) == rows.end()) {
            rows.push_back({index, TaggedFieldName(index)});
        }
    }
    return rows;
}

QString DescribeMsnSpectrum(const QStringList& taggedFields) {
    QString type;
    QString precursor;
    QString energy;
    for (const QString& line : taggedFields) {
        // Judged by the lines read so far, so the type has to come before the energy. After "ms1"
        // the in-source voltage is shown as "CV" and a collision energy is ignored; otherwise it
        // is the reverse.
        const bool fragmentedInSource = type == "ms1";
        if (IsField(line, TaggedField::SpectrumType)) {
            type = ValueOf(line);
        } else if (IsField(line, TaggedField::PrecursorMz)) {
            precursor = "; P " + ValueOf(line);
        } else if (IsField(line, fragmentedInSource ? TaggedField::InSourceVoltage : TaggedField::CollisionEnergy)) {
            energy = (fragmentedInSource ? "; CV " : "; CE ") + FromFirstNumber(ValueOf(line));
        }
    }
    return type + precursor + energy;
}

}  // namespace zarnms
