#pragma once

#include <QString>

// Names are stored in code page 1252, in which twelve characters stand for Greek letters and the plus-minus sign.

namespace zarnms {

/// The stored form of a typed name.
QString EncodeGreekLetters(QString typed);

/// The form to show of a stored name.
QString DecodeGreekLetters(QString stored);

/// Whether a name in stored form survives code page 1252.
bool FitsNameCharset(const QString& text);

}  // namespace zarnms
