#include "shell/dialogs/stored_texts.h"

#include "common/engine_client/spectrum_texts.h"
#include "common/text/names.h"
#include "platform/messages.h"

namespace zarnms {
namespace {

/// `store` gives the stored form of one character, or nothing when it has none.
std::optional<QString> Stored(const QString& typed, std::optional<QString> (*store)(const QString& character)) {
    QString stored;
    QStringList refused;
    for (const char32_t code : typed.trimmed().toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        if (const auto form = store(character))
            stored += *form;
        else if (!refused.contains(character))
            refused += character;
    }
    if (refused.isEmpty())
        return stored;
    ShowMessage("Unsupported charactrer(s).\n" + refused.join(' '));
    return std::nullopt;
}

std::optional<QString> InName(const QString& character) {
    const QString stored = EncodeGreekLetters(character);
    const bool standsForAnother = DecodeGreekLetters(character) != character;
    return FitsNameCharset(stored) && !standsForAnother ? std::optional(stored) : std::nullopt;
}

std::optional<QString> InNote(const QString& character) {
    constexpr QChar greekMu(u'\u03BC');
    constexpr QChar microSign(u'\u00B5');
    if (FitsNameCharset(character))
        return character;
    if (character == greekMu)
        return microSign;
    const auto stored = InName(character);
    return stored ? std::optional(ConvertNameByEngine(*stored)) : std::nullopt;
}

}  // namespace

std::optional<QString> StoredName(const QString& typed) {
    return Stored(typed, InName);
}

std::optional<QString> StoredNote(const QString& typed) {
    return Stored(typed, InNote);
}

}  // namespace zarnms
