#pragma once

#include <QString>

#include <ostream>

/// Lets a failed expectation show the text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
