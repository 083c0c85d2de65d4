#pragma once

#include <QString>

namespace zarnms {

/// Three significant digits, cut and not rounded, but every digit before the point: "0.0123", "1.50", "12345".
QString FormatShortNumber(double value);

/// The number that the text begins with, after any white space; 0 when there is none.
int LeadingInt(QStringView text);
double LeadingReal(QStringView text);

/// Whether a list of numbers is given as "F=" and the name of a file that holds it.
bool IsFileListReference(const QString& text);

/// Whether the text is a file reference or a list that `ParseIdRanges` accepts.
bool IsValidIdListText(const QString& text);

}  // namespace zarnms
