/*
 * Gathers what a batch of reads had to leave out and makes one message of it. A single record is
 * added as a batch of one, so both ways of adding follow the same rules.
 */
#include "common/engine_client/unread_records.h"

#include "platform/messages.h"
#include "platform/strings.h"

namespace zarnms {

void UnreadRecords::Add(const QString& reason) {
    Add(UnreadRecords{.count = 1, .reasons = {reason}});
}

void UnreadRecords::Add(const UnreadRecords& other) {
    count += other.count;
    // A repeated reason still counts as a record, so the count may exceed the number of reasons.
    for (const QString& reason : other.reasons) {
        if (!reasons.contains(reason))
            reasons.push_back(reason);
    }
}

QString UnreadRecords::Describe(Subject subject) const {
    constexpr qsizetype namedReasons = 5;
    QString text = count == 1 ? QString(subject.one) : Sprintf(subject.several, count);
    for (const QString& reason : reasons.mid(0, namedReasons))
        text += '\n' + reason;
    // Seven reasons give five lines and then "and 2 other damaged records".
    if (const qsizetype others = reasons.size() - namedReasons; others > 0)
        text += Sprintf("\nand %d other damaged %s", others, others == 1 ? "record" : "records");
    return text;
}

void UnreadRecords::Tell(Subject subject) const {
    if (count > 0)
        ShowError(Describe(subject));
}

}  // namespace zarnms
