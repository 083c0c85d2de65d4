/*
 * Turns controls into a list of steps, each with a load and a store function that hold the control
 * and a reference to its variable. The methods that make controls append to this list through
 * `Bind` and `Check`. `Store` walks it in the order of binding and stops at the first step that
 * returns false, by which time earlier variables are already written.
 */
#include "shell/dialogs/fields.h"

#include <algorithm>

#include "base/numbers.h"
#include "common/text/formula_text.h"
#include "platform/messages.h"

namespace zarnms {

void Fields::Bind(std::function<void()> load, std::function<void()> store) {
    load();
    const auto alwaysValid = [store = std::move(store)] {
        store();
        return true;
    };
    steps.push_back({std::move(load), alwaysValid});
}

void Fields::Check(QWidget* control, std::function<bool()> isValid) {
    // The empty load lets `Load` call each step alike.
    steps.push_back({[] {}, std::move(isValid), control});
}

void Fields::Load() const {
    for (const Step& step : steps)
        step.load();
}

bool Fields::Store() const {
    // `Refuse` returns false, so a failed step ends the walk after its control has the focus.
    return std::ranges::all_of(steps, [](const Step& step) { return step.store() || Refuse(step.control); });
}

QRadioButton* Fields::AddRadioButton(std::vector<QRadioButton*>& group, const QString& text) {
    auto* button = new QRadioButton(text);
    (group.empty() ? new QButtonGroup(button) : group.front()->group())->addButton(button);
    return group.emplace_back(button);
}

QLineEdit* Fields::Text(QString& value, QLineEdit* edit) {
    edit = edit ? edit : new QLineEdit;
    Bind([edit, &value] { edit->setText(value); }, [edit, &value] { value = edit->text(); });
    return edit;
}

QPlainTextEdit* Fields::MultilineText(QString& value) {
    auto* edit = new QPlainTextEdit;
    edit->setTabChangesFocus(true);
    // The edit gives its lines back with a lone LF, so the replacement cannot double a CR.
    Bind([edit, &value] { edit->setPlainText(value); },
         [edit, &value] { value = edit->toPlainText().replace("\n", "\r\n"); });
    return edit;
}

QLineEdit* Fields::Formula(QString& value, QLineEdit* edit) {
    edit = edit ? edit : new QLineEdit;
    // The store is left empty because the check below writes the variable, and only once the text
    // has passed.
    Bind([edit, &value] { edit->setText(value); }, [] {});
    Check(edit, [edit, &value] {
        const auto formula = CheckFormula(edit->text());
        if (formula)
            value = *formula;
        else
            ShowMessageById(Message::InvalidFormula, edit->text());
        return formula.has_value();
    });
    return edit;
}

template <typename Number>
QLineEdit* Fields::NumberEdit(Number& value, Number low, Number high, QLineEdit* edit) {
    constexpr bool whole = std::is_integral_v<Number>;
    edit = edit ? edit : new QLineEdit;
    SetWidthInDigits(edit, whole ? integerDigits : realDigits);
    Bind([edit, &value] { edit->setText(FromUtf8(fmt::format("{}", value))); }, [] {});
    // A number in range is stored even from a disabled edit; being disabled only silences the
    // refusal.
    Check(edit, [=, &value] {
        const auto number = ParseNumber<Number>(edit->text().toStdString());
        if (number && *number >= low && *number <= high) {
            value = *number;
        } else if (edit->isEnabled()) {
            // With bounds 1 and 9, "12" gets the message with both bounds, while "abc" passes the
            // limits of the type and gets just "Enter an integer."
            ShowMessage(NumberRequest(number ? low : std::numeric_limits<Number>::lowest(),
                                      number ? high : std::numeric_limits<Number>::max()));
            return false;
        }
        return true;
    });
    return edit;
}

template <typename Number>
QString NumberRequest(Number low, Number high) {
    constexpr bool whole = std::is_integral_v<Number>;
    const auto text = [](Number bound) {
        // The 'f' format keeps exponents out of the message: 1000000, not 1e+06.
        return QString::number(static_cast<double>(bound), 'f', QLocale::FloatingPointShortest);
    };
    if (high < std::numeric_limits<Number>::max())
        return QString(whole ? "Enter an integer between %1 and %2." : "Enter a number between %1 and %2.")
            .arg(text(low), text(high));
    if (low > std::numeric_limits<Number>::lowest())
        return QString(whole ? "Enter an integer of at least %1." : "Enter a number of at least %1.").arg(text(low));
    return whole ? "Enter an integer." : "Enter a number.";
}

// The template's body is visible only in this source file, so these two lines provide the versions
// that other files link to.
template QString NumberRequest(int low, int high);
template QString NumberRequest(double low, double high);

QLineEdit* Fields::Integer(int& value, int low, int high, QLineEdit* edit) {
    return NumberEdit(value, low, high, edit);
}

QLineEdit* Fields::Real(double& value, double low, double high, QLineEdit* edit) {
    return NumberEdit(value, low, high, edit);
}

bool Refuse(QWidget* control) {
    if (control)
        control->setFocus();
    // The cast yields null for a null control too, so a step without a control is merely refused.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    return false;
}

void SetWidthInDigits(QWidget* control, int digits) {
    // Room for the frame: 7 digits give a width of 9 zeros.
    constexpr int frameDigits = 2;
    control->setFixedWidth(control->fontMetrics().horizontalAdvance('0') * (digits + frameDigits));
}

QStringList CollectComboHistory(const QComboBox& box, const QString& text) {
    constexpr int historyLength = 10;
    QStringList history{text};
    // A box with A, B, C and the text B gives B, A, C.
    for (int i = 0; i < box.count() && history.size() < historyLength; ++i) {
        if (box.itemText(i) != text)
            history += box.itemText(i);
    }
    return history;
}

}  // namespace zarnms
