#include "shell/dialogs/stored_texts.h"

#include "common/engine_client/spectrum_texts.h"
#include "common/text/names.h"
#include "platform/messages.h"

namespace zarnms {
namespace {

/// A control character, or one that shows as a blank or not at all, cannot be seen in the message, so it is named.
QString Shown(char32_t code) {
    if (code == '\t')
        return "TAB";
    if (code == '\n' || code == '\r')
        return "line break";
    switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return QString::asprintf("U+%04X", static_cast<unsigned>(code));
        default: return QString::fromUcs4(&code, 1);
    }
}

/// `store` gives the stored form of one character, or nothing when it has none.
std::optional<QString> Stored(const QString& typed, std::optional<QString> (*store)(const QString& character)) {
    QString stored;
    QStringList refused;
    for (const char32_t code : typed.trimmed().toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        if (const auto form = store(character))
            stored += *form;
        else if (!refused.contains(Shown(code)))
            refused += Shown(code);
    }
    if (refused.isEmpty())
        return stored;
    // Commas, for a name such as "line break" holds a blank.
    ShowMessage("Unsupported charactrer(s).\n" + refused.join(", "));
    return std::nullopt;
}

/// A line break, or a TAB in a name, would split the lines and columns of the files that the text is written to.
bool IsControl(const QString& character) {
    return QChar::category(character.toUcs4().value(0)) == QChar::Other_Control;
}

std::optional<QString> InName(const QString& character) {
    if (IsControl(character))
        return std::nullopt;
    const QString stored = EncodeGreekLetters(character);
    const bool standsForAnother = DecodeGreekLetters(character) != character;
    return FitsNameCharset(stored) && !standsForAnother ? std::optional(stored) : std::nullopt;
}

std::optional<QString> InNote(const QString& character) {
    constexpr QChar greekMu(u'\u03BC');
    constexpr QChar microSign(u'\u00B5');
    // Notes keep a TAB, as those of imported files do, and after it a peak's annotation gives its flag character.
    if (character == "\t")
        return character;
    if (IsControl(character))
        return std::nullopt;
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

std::optional<QString> StoredPlain(const QString& typed) {
    return Stored(typed, [](const QString& character) {
        return !IsControl(character) && FitsNameCharset(character) ? std::optional(character) : std::nullopt;
    });
}

}  // namespace zarnms
