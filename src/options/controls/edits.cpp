/*
 * Restricts what line edits accept, and offers checks that show a message before passing on a
 * failure. Validators are layered on an edit: SetDigitsOnly sets a fresh one, and LimitLength
 * wraps whatever is there, so SetDigitsOnly has to be called first.
 */
#include "options/controls/edits.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

#include "chem/elements.h"
#include "common/text/number_text.h"
#include "platform/messages.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

class LengthLimit final : public QValidator {
public:
    LengthLimit(QLineEdit* edit, int longest) : QValidator(edit), inner(edit->validator()), longest(longest) {}

    State validate(QString& text, int& position) const override {
        if (text.size() > longest)
            return Invalid;
        return inner ? inner->validate(text, position) : Acceptable;
    }

    void fixup(QString& text) const override {
        if (inner)
            inner->fixup(text);
    }

    void SetLongest(int characters) { longest = characters; }

private:
    // Not owned through this pointer, which turns null if the wrapped validator is deleted.
    QPointer<const QValidator> inner;
    int longest;
};

}  // namespace

void SearchInput::Focus() const {
    value->setFocus();
    value->selectAll();
}

void SetDigitsOnly(QLineEdit* edit, bool digitsOnly) {
    // This also removes a length limit that was set earlier.
    delete edit->validator();
    edit->setValidator(digitsOnly ? new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit) : nullptr);
}

// A second call changes the limit in place. Wrapping again would leave the old one in force: after
// 5 and then 8, the limit would still be 5.
void LimitLength(QLineEdit* edit, int longest) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): the edit gives its validator as const, but owns it.
    if (auto* limit = dynamic_cast<LengthLimit*>(const_cast<QValidator*>(edit->validator())))
        limit->SetLongest(longest);
    else
        edit->setValidator(new LengthLimit(edit, longest));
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

// Returns the element table's own spelling, so "cl" gives "Cl".
std::optional<QString> CheckElement(const QString& symbol) {
    if (const chem::Element* element = chem::FindElementIgnoringCase(symbol.toStdString()))
        return FromUtf8(element->symbol);
    ShowMessageById(Message::InvalidElement, symbol);
    return std::nullopt;
}

}  // namespace zarnms
