#include "options/controls/edits.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "base/numbers.h"
#include "platform/messages.h"

namespace zarnms {

void SetDigitsOnly(QLineEdit* edit, bool digitsOnly) {
    delete edit->validator();
    edit->setValidator(digitsOnly ? new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit) : nullptr);
}

int LeadingInteger(const QLineEdit* edit) {
    return LeadingNumber<int>(edit->text().toStdString());
}

bool Require(bool valid, const QString& complaint) {
    if (!valid)
        ShowMessage(complaint);
    return valid;
}

}  // namespace zarnms
