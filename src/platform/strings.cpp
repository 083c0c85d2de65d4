/*
 * Converts between QString and the byte strings of files, paths and other programs, each kind with
 * its own encoding. The stream functions build on the code page conversions for texts, but write
 * the bytes of a path unchanged, so a path must be read back with `ReadPath`, not `ReadText`.
 */
#include "platform/strings.h"

#include <QFile>

#include "base/binary_stream.h"
#include "base/code_page.h"

namespace zarnms {

std::string ToCp1252(QStringView text) {
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar character : text) {
        // A character beyond U+FFFF is two units, and only the first yields a byte: U+1F600,
        // stored as D83D DE00, becomes one question mark instead of two.
        if (!character.isLowSurrogate())
            result += Cp1252OfCharacter(character.unicode()).value_or(substituteCharacter);
    }
    return result;
}

QString FromCp1252(std::string_view text) {
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* next = result.data();
    for (const char byte : text)
        *next++ = QChar(static_cast<char16_t>(CharacterOfCp1252(byte)));
    return result;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromOutsideText(std::string_view text) {
    // UTF-8 is tried first: the bytes C3 A9 are read as "é", while a lone E9 is invalid there and
    // becomes "é" through the code page.
    return IsValidUtf8(text) ? FromUtf8(text) : FromCp1252(text);
}

std::filesystem::path ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString FromPath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

QString detail::FormatPrintf(std::string_view format, fmt::printf_args arguments) {
    return FromUtf8(fmt::vsprintf(format, arguments));
}

void WriteText(BinaryWriter& stream, const QString& text) {
    stream.WriteString(ToCp1252(text));
}

QString ReadText(BinaryReader& stream) {
    return FromCp1252(stream.ReadString());
}

void WritePath(BinaryWriter& stream, const std::filesystem::path& path) {
    stream.WriteString(path.native());
}

std::filesystem::path ReadPath(BinaryReader& stream) {
    return stream.ReadString();
}

}  // namespace zarnms
