#pragma once

#include <QString>

#include <optional>

// The texts that a library stores in its code page, as the user typed them.
namespace zarnms {

// These give the stored form of a typed text, trimmed; nothing, after a message, when it would not read back the same
// or holds a control character, such as a pasted line break; names, the first line of every list, refuse a TAB too.

/// Names keep their Greek letters, and so cannot have the accented letters that stand for those.
[[nodiscard]] std::optional<QString> StoredName(const QString& typed);

/// All other texts are shown as they are stored. They keep their accented letters, and Greek ones are spelt out.
[[nodiscard]] std::optional<QString> StoredNote(const QString& typed);

/// A text that the code page holds as it was typed, such as a pattern, in which a letter spelt out would be others.
[[nodiscard]] std::optional<QString> StoredPlain(const QString& typed);

}  // namespace zarnms
