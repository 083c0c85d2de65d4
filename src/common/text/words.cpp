#include "common/text/words.h"

#include <algorithm>

namespace zarnms {
namespace {

qsizetype SkipBlanks(const QString& text, qsizetype position) {
    while (position < text.size() && text[position] == u' ') {
        ++position;
    }
    return position;
}

/// Where `word` first stands at the start of the text or after a blank; -1 when nowhere.
qsizetype FindWordStart(const QString& text, const QString& word) {
    qsizetype position = text.indexOf(word);
    while (position > 0 && text[position - 1] != u' ') {
        position = text.indexOf(word, position + 1);
    }
    return position;
}

char16_t AsciiLower(QChar c) {
    return c >= u'A' && c <= u'Z' ? c.unicode() - u'A' + u'a' : c.unicode();
}

}  // namespace

QStringList SplitTabFields(const QString& text) {
    QStringList fields = text.split(u'\t');
    if (fields.back().isEmpty()) {
        fields.removeLast();
    }
    return fields;
}

QStringList SplitWords(const QString& text) {
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (text.startsWith(u' ')) {
        words.prepend({});
    }
    return words;
}

std::optional<QString> ExtractKeyValue(QString& text, const QString& key) {
    const qsizetype keyStart = key.isEmpty() ? -1 : FindWordStart(text, key + '=');
    if (keyStart < 0) {
        return std::nullopt;
    }
    qsizetype valueStart = SkipBlanks(text, keyStart + key.size() + 1);
    if (valueStart == text.size()) {
        return std::nullopt;
    }
    const bool quoted = text[valueStart] == u'"';
    if (quoted) {
        ++valueStart;
    }
    qsizetype valueEnd = text.indexOf(quoted ? u'"' : u' ', valueStart);
    if (valueEnd < 0) {
        if (quoted) {
            return std::nullopt;
        }
        valueEnd = text.size();
    }
    QString value = text.mid(valueStart, valueEnd - valueStart);
    text.remove(keyStart, SkipBlanks(text, valueEnd + 1) - keyStart);
    return value;
}

int CompareIgnoringAsciiCase(QStringView a, QStringView b) {
    const auto [inA, inB] = std::ranges::mismatch(a, b, {}, AsciiLower, AsciiLower);
    if (inA == a.end() || inB == b.end()) {
        return (inA != a.end()) - (inB != b.end());
    }
    return AsciiLower(*inA) - AsciiLower(*inB);
}

}  // namespace zarnms
