/*
 * Holds settings as sections of named entries and converts them from and to INI text. Names are
 * matched regardless of case, and items keep the order in which they were added. Values are stored
 * as strings that the number getters convert on each call, and changes stay in memory until `Save`
 * writes everything. Keys and values that parsing would misread are quoted on writing, and `Parse`
 * takes the quotes off again.
 */
#include "platform/profile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/text_damage.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Outer blanks would be trimmed on reading, a leading quote would be taken for quoting, and a line
// break would split the entry. Backslashes need no quoting, since they are escapes only inside
// quotes.
bool IsPlainValue(std::string_view text) {
    return Trim(text) == text && !text.starts_with('"') && text.find_first_of("\r\n") == std::string_view::npos;
}

// A key must also not pass for a section header or a comment, nor contain the '=' that ends it.
bool IsPlainKey(std::string_view text) {
    return IsPlainValue(text) && !text.empty() && !text.starts_with('[') && !text.starts_with(';') &&
           text.find('=') == std::string_view::npos;
}

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '\r': quoted += "\\r"; break;
            case '\n': quoted += "\\n"; break;
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            default: quoted += c;
        }
    }
    return quoted + '"';
}

/// Takes a quoted text off the start of `text`. Without one, `text` is unchanged.
std::optional<std::string> TakeQuoted(std::string_view& text) {
    if (!text.starts_with('"'))
        return std::nullopt;
    std::string content;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            // `text` is shortened only once the closing quote is found, so an unclosed quote
            // leaves it whole.
            text.remove_prefix(i + 1);
            return content;
        }
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char escaped = text[++i];
            // Any character but r and n stands for itself, which covers the escaped quote and
            // backslash that `Quote` writes.
            content += escaped == 'r' ? '\r' : escaped == 'n' ? '\n' : escaped;
        } else {
            content += text[i];
        }
    }
    return std::nullopt;
}

QString ParseValue(std::string_view text) {
    std::string_view rest = text;
    const auto quoted = TakeQuoted(rest);
    // Quotes count only when they enclose the whole value: `"a" b` is kept as it stands, quotes
    // included.
    return FromOutsideText(quoted && rest.empty() ? *quoted : text);
}

/// Readers of INI files skip comments, so the marks change nothing for them.
constexpr FileMarks marks{"; zarnms settings", "; end of zarnms settings"};

}  // namespace

template <typename Item>
const Item* Profile::NamedList<Item>::Find(const QString& name) const {
    const auto found = positions.find(name.toCaseFolded());
    return found == positions.end() ? nullptr : &items[found->second];
}

template <typename Item>
Item& Profile::NamedList<Item>::FindOrAdd(const QString& name) {
    // The size before the append is the index of the new item. An existing item keeps the spelling
    // it was first added with.
    const auto [found, added] = positions.try_emplace(name.toCaseFolded(), items.size());
    return added ? items.emplace_back(Item{.name = name}) : items[found->second];
}

template <typename Item>
void Profile::NamedList<Item>::Remove(const QString& name) {
    const auto found = positions.find(name.toCaseFolded());
    if (found == positions.end())
        return;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(found->second));
    // Every item behind the erased one has moved down by one, so the indexes are rebuilt.
    positions.clear();
    for (std::size_t i = 0; i < items.size(); ++i)
        positions.emplace(items[i].name.toCaseFolded(), i);
}

Profile Profile::Load(const fs::path& path) {
    std::error_code ignored;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing and gives an empty profile.
    return fs::exists(path, ignored) ? Parse(ReadFile(path)) : Profile();
}

Profile Profile::Parse(std::string_view text) {
    // Left in place, the mark would hide the '[' of a header on the first line.
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());

    Profile profile;
    QString section;
    for (std::string_view line : Lines(text)) {
        line = Trim(line);
        if (HasControlCodes(line))
            continue;
        if (line.starts_with('[')) {
            // For "[ab]" the bracket is at 3, so 2 characters are taken from position 1. Without a
            // closing bracket the count is huge and `substr` takes the rest of the line.
            section = FromOutsideText(Trim(line.substr(1, line.rfind(']') - 1)));
        } else if (!line.starts_with(';')) {
            // Taken before the search for '=', so that `"a=b"=1` has the key a=b.
            const auto quotedKey = TakeQuoted(line);
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                continue;
            const QString key = FromOutsideText(quotedKey ? *quotedKey : Trim(line.substr(0, equals)));
            // The first of several entries with the same key wins; `SetString` alone would let the
            // last one win.
            if (!profile.Find(section, key))
                profile.SetString(section, key, ParseValue(Trim(line.substr(equals + 1))));
        }
    }
    return profile;
}

void Profile::Save(const fs::path& path) const {
    // The marks begin with ';', so `Parse` skips them as comments, while `IsCutShort` uses them to
    // judge a text.
    WriteFileAtomically(path, marks.Around(ToText()));
}

bool Profile::IsCutShort(std::string_view text) {
    return marks.IsCutShort(text);
}

std::string Profile::ToText() const {
    std::string text;
    for (const Section& section : sections.Items()) {
        text += fmt::format("[{}]\r\n", section.name.toStdString());
        for (const Entry& entry : section.entries.Items()) {
            const std::string key = entry.name.toStdString();
            const std::string value = entry.value.toStdString();
            text += fmt::format("{}={}\r\n", IsPlainKey(key) ? key : Quote(key),
                                IsPlainValue(value) ? value : Quote(value));
        }
    }
    return text;
}

std::optional<QString> Profile::Find(const QString& section, const QString& key) const {
    const Section* found = sections.Find(section);
    const Entry* entry = found ? found->entries.Find(key) : nullptr;
    return entry ? std::optional(entry->value) : std::nullopt;
}

QString Profile::GetString(const QString& section, const QString& key, const QString& missing) const {
    return Find(section, key).value_or(missing);
}

int Profile::GetInt(const QString& section, const QString& key, int missing) const {
    const auto value = Find(section, key);
    if (!value)
        return missing;
    // `rest` and `unsignedText` are views into this string, so it needs a name that outlives them.
    const std::string text = value->toStdString();
    std::string_view rest = text;
    const auto number = TakeNumber<std::int64_t>(rest);
    // Bit sets and colours may have been written unsigned. A number beyond 32 bits, a hand-edited 2^40 or 2^63, is none
    // that was written, and its lowest bits would pass for a number within any bounds; text that is no number is 0.
    const std::string_view unsignedText = Trim(text, " \t+-");
    // "abc" gives 0, but text that starts with a digit and still yields no number is out of range
    // and gives `missing`.
    if (!number)
        return !unsignedText.empty() && IsDigit(unsignedText.front()) ? missing : 0;
    if (*number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::uint32_t>::max())
        return missing;
    // Unsigned values wrap to the same 32 bits: 4294967295 becomes -1, while 4294967296 has
    // already been refused above.
    return static_cast<int>(*number);
}

double Profile::GetReal(const QString& section, const QString& key, double missing) const {
    const auto value = Find(section, key);
    // `missing` stands in only for an absent entry, not for one whose text is no number.
    return value ? LeadingNumber<double>(value->toStdString()) : missing;
}

void Profile::SetString(const QString& section, const QString& key, const QString& value) {
    // Creates the section and the entry as needed, and overwrites the value of an existing one.
    sections.FindOrAdd(section).entries.FindOrAdd(key).value = value;
}

void Profile::SetInt(const QString& section, const QString& key, int value) {
    SetString(section, key, QString::number(value));
}

void Profile::Remove(const QString& section, const QString& key) {
    // A section that loses its last entry stays, and `ToText` still writes its header;
    // `RemoveSection` takes it away.
    if (Section* found = sections.Find(section))
        found->entries.Remove(key);
}

void Profile::RemoveSection(const QString& section) {
    sections.Remove(section);
}

}  // namespace zarnms
