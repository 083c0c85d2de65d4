#include "options/controls/edits.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "chem/elements.h"
#include "common/text/number_text.h"
#include "platform/messages.h"
#include "platform/strings.h"

namespace zarnms {

void SearchInput::Focus() const {
    value->setFocus();
    value->selectAll();
}

void SetDigitsOnly(QLineEdit* edit, bool digitsOnly) {
    delete edit->validator();
    edit->setValidator(digitsOnly ? new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit) : nullptr);
}

int LeadingInteger(const QLineEdit* edit) {
    return LeadingInt(edit->text());
}

bool Require(bool valid, const QString& complaint) {
    if (!valid)
        ShowMessage(complaint);
    return valid;
}

bool Require(bool valid, Message complaint) {
    if (!valid)
        ShowMessageById(complaint);
    return valid;
}

std::optional<QString> CheckElement(const QString& symbol) {
    if (const chem::Element* element = chem::FindElementIgnoringCase(symbol.toStdString()))
        return FromUtf8(element->symbol);
    ShowMessageById(Message::InvalidElement, symbol);
    return std::nullopt;
}

}  // namespace zarnms
