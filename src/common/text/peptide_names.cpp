/*
 * Takes the modification names out of a peptide name and sorts them. ExtractPeptideModNames
 * matches the sequence, charge and count, lets SplitPeptideModGroups divide the rest, and gives a
 * result only when the number of groups equals the count.
 */
#include "common/text/peptide_names.h"

#include <QRegularExpression>

#include <algorithm>

#include "common/text/words.h"

namespace zarnms {

QStringList SplitPeptideModGroups(const QString& name, qsizetype start) {
    QStringList groups;
    qsizetype position = start;
    if (position < name.size() && name[position] == u'(') {
        for (qsizetype end = 0; (end = name.indexOf(u')', position + 1)) >= 0; position = end + 1) {
            groups << name.mid(position + 1, end - position - 1);
        }
    }
    if (position < name.size() && name[position] == u'/') {
        groups << name.mid(position + 1).split(u'/');
    }
    return groups;
}

bool IsModificationBefore(const QString& a, const QString& b) {
    const auto isGlycan = [](const QString& name) { return name.startsWith("G:") || name.contains(u'{'); };
    return isGlycan(a) != isGlycan(b) ? isGlycan(a) : CompareIgnoringAsciiCase(a, b) < 0;
}

std::optional<QString> ExtractPeptideModNames(const QString& name) {
    // Charge and count must not be zero. The lookahead leaves the "(" or "/" unconsumed, because
    // the splitter tells the notation by it.
    static const QRegularExpression chargeAndCount(R"(^[^/]*/[-+]?0*[1-9]\d*_(0*[1-9]\d*)(?=[(/]))");
    const QRegularExpressionMatch head = chargeAndCount.match(name);
    if (!head.hasMatch()) {
        return std::nullopt;
    }
    QStringList names;
    for (const QString& group : SplitPeptideModGroups(name, head.capturedEnd())) {
        // Everything after the second comma is the name, commas included. A group with fewer parts
        // gives an empty name, which rejects the whole peptide below.
        names << group.section(u',', 2);
    }
    if (names.size() != head.captured(1).toInt() || names.contains(QString())) {
        return std::nullopt;
    }
    std::ranges::stable_sort(names, IsModificationBefore);
    return names.join(u' ');
}

}  // namespace zarnms
