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

bool StartsWord(const QString& text, qsizetype position) {
    return position == 0 || text[position - 1] == u' ';
}

/// Where `word` first stands at the start of the text or after a blank, or after a double quote that stands so, as
/// each pair does in the comments of some MSP files ("license=CC BY-NC-SA"); -1 when nowhere.
qsizetype FindWordStart(const QString& text, const QString& word) {
    const auto standsAsWord = [&text](qsizetype at) {
        return StartsWord(text, at) || (text[at - 1] == u'"' && StartsWord(text, at - 1));
    };
    qsizetype position = text.indexOf(word);
    while (position > 0 && !standsAsWord(position)) {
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
    // In a pair within quotes the value runs to the closing one.
    const bool quotedPair = !StartsWord(text, keyStart);
    qsizetype valueStart = SkipBlanks(text, keyStart + key.size() + 1);
    if (valueStart == text.size()) {
        return std::nullopt;
    }
    const bool quoted = quotedPair || text[valueStart] == u'"';
    if (quoted && !quotedPair) {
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
    const qsizetype pairStart = quotedPair ? keyStart - 1 : keyStart;
    text.remove(pairStart, SkipBlanks(text, valueEnd + 1) - pairStart);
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
