#pragma once

#include <QString>
#include <fmt/printf.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>

// QString to and from the narrow texts of the layers below, and printf-style formatting.
namespace zarnms {

class BinaryReader;
class BinaryWriter;

/// A character that the code page lacks becomes a question mark.
std::string ToCp1252(QStringView text);
QString FromCp1252(std::string_view text);

QString FromUtf8(std::string_view text);

/// A text from another program: UTF-8 when it is valid as that, else code page 1252.
QString FromOutsideText(std::string_view text);

std::filesystem::path ToPath(const QString& path);
QString FromPath(const std::filesystem::path& path);

/// Texts in the program's binary files are in code page 1252; paths keep the system's encoding.
void WriteText(BinaryWriter& stream, const QString& text);
QString ReadText(BinaryReader& stream);
void WritePath(BinaryWriter& stream, const std::filesystem::path& path);
std::filesystem::path ReadPath(BinaryReader& stream);

namespace detail {

template <typename T>
decltype(auto) PrintfArgument(const T& value) {
    if constexpr (std::is_same_v<T, QString>)
        return value.toStdString();
    else if constexpr (std::is_same_v<T, std::filesystem::path>)
        return value.string();
    else if constexpr (std::is_enum_v<T>)
        return static_cast<int>(value);
    else
        return (value);
}

QString FormatPrintf(std::string_view format, fmt::printf_args arguments);

}  // namespace detail

/// printf in the C locale, safe for any argument type. "%s" also takes a QString or a path; narrow texts are UTF-8.
template <typename... Args>
QString Sprintf(std::string_view format, const Args&... args) {
    return detail::FormatPrintf(format, fmt::make_printf_args(detail::PrintfArgument(args)...));
}

}  // namespace zarnms
