/*
 * Converts names between the typed and the stored form, using one table of letter pairs in both
 * directions.
 */
#include "common/text/names.h"

#include "base/code_page.h"
#include "platform/strings.h"

namespace zarnms {

QString EncodeGreekLetters(QString typed) {
    constexpr QChar zeroWidthSpace(u'\u200B');
    constexpr QChar prime(u'\u2032');
    // Decoding does not bring back these primes and zero-width spaces.
    typed.remove(zeroWidthSpace).replace(prime, u'\'');
    for (const auto [stored, shown] : greekLetters) {
        typed.replace(static_cast<char16_t>(shown), static_cast<char16_t>(stored));
    }
    return typed;
}

QString DecodeGreekLetters(QString stored) {
    for (const GreekLetter& letter : greekLetters) {
        stored.replace(static_cast<char16_t>(letter.stored), static_cast<char16_t>(letter.shown));
    }
    return stored.replace(QStringLiteral(".DELTA."), QStringLiteral("Δ"));
}

bool FitsNameCharset(const QString& text) {
    // A character that the code page lacks does not come back from the round trip, so the texts
    // differ.
    return FromCp1252(ToCp1252(text)) == text;
}

}  // namespace zarnms
