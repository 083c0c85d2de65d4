/*
 * Splits each line into a numeric index and the value after it, and names the row from the
 * `formats` field table.
 */
#include "common/spectrum/experimental_fields.h"

#include "common/text/number_text.h"
#include "platform/strings.h"

namespace zarnms {

QString ExperimentalFieldName(int index) {
    const bool known = index >= 0 && index < experimentalFieldCount;
    return known ? FromCp1252(formats::FieldName(formats::Experimental(index))) : QString();
}

std::vector<FieldRow> ParseExperimentalFields(const QStringList& lines) {
    constexpr qsizetype indexLength = 2;
    std::vector<FieldRow> rows;
    for (int position = 0; position < lines.size(); ++position) {
        const QString& line = lines[position];
        const QString name = ExperimentalFieldName(LeadingInt(line.left(indexLength)));
        if (!name.isEmpty() && line.size() > indexLength) {
            rows.push_back({position, name, line.mid(indexLength)});
        }
    }
    return rows;
}

}  // namespace zarnms
