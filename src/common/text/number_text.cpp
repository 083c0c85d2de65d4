/*
 * Formats numbers briefly, reads them from the start of a text and checks typed lists of ids.
 */
#include "common/text/number_text.h"

#include "base/id_ranges.h"
#include "base/numbers.h"
#include "platform/strings.h"

namespace zarnms {

QString FormatShortNumber(double value) {
    constexpr int significantDigits = 3;
    constexpr int mostDecimals = 6;
    QString text = QString::number(value, 'f', mostDecimals);
    const qsizetype point = text.indexOf(u'.');
    int digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The cut waits for the point, so whole digits are never lost: 1.5 is "1.500000" and is
        // cut to "1.50", while 12345 loses the point too. Leading zeros do not count as digits.
        if (digits >= significantDigits && i >= point) {
            return text.left(i);
        }
        if (text[i].isDigit() && (digits > 0 || text[i] != u'0')) {
            ++digits;
        }
    }
    return text;
}

int LeadingInt(QStringView text) {
    return LeadingNumber<int>(text.toLatin1().constData());
}

double LeadingReal(QStringView text) {
    return LeadingNumber<double>(text.toLatin1().constData());
}

bool IsFileListReference(const QString& text) {
    return text.startsWith("F=", Qt::CaseInsensitive);
}

bool IsValidIdListText(const QString& text) {
    // A file reference passes by its prefix alone; the file is not opened.
    return IsFileListReference(text) || ParseIdRanges(ToCp1252(text)).has_value();
}

}  // namespace zarnms
