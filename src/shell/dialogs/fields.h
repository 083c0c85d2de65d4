#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <functional>
#include <limits>
#include <vector>

namespace zarnms {

/// A value and what a drop-down list or a radio button calls it.
template <typename T>
struct Option {
    T value;
    QString text;
};

/// Makes the controls of a dialog, each bound to a variable that must outlive them. A new control shows its variable;
/// `Store` writes them all back. Bind to a copy of a record, and take the copy when the dialog is accepted.
///
/// The text controls take an existing edit, such as a `CEditCR`, or make their own.
class Fields {
public:
    /// `T` is bool, or an integer that serves as one.
    template <typename T>
    QCheckBox* CheckBox(const QString& text, T& value) {
        auto* box = new QCheckBox(text);
        Bind([box, &value] { box->setChecked(static_cast<bool>(value)); },
             [box, &value] { value = static_cast<T>(box->isChecked()); });
        return box;
    }

    template <typename T>
    QComboBox* DropDown(T& value, const std::vector<Option<std::type_identity_t<T>>>& options) {
        auto* box = new QComboBox;
        for (const auto& option : options)
            box->addItem(option.text, static_cast<int>(option.value));
        Bind([box, &value] { box->setCurrentIndex(std::max(box->findData(static_cast<int>(value)), 0)); },
             [box, &value] { value = static_cast<T>(box->currentData().toInt()); });
        return box;
    }

    /// Buttons that exclude one another wherever they are laid out, in the order of the options. While none is on,
    /// the variable keeps its value.
    template <typename T>
    std::vector<QRadioButton*> RadioButtons(T& value, const std::vector<Option<std::type_identity_t<T>>>& options) {
        std::vector<QRadioButton*> buttons;
        for (const auto& [choice, text] : options) {
            QRadioButton* button = AddRadioButton(buttons, text);
            Bind([button, choice = choice, &value] { button->setChecked(value == choice); },
                 [button, choice = choice, &value] { value = button->isChecked() ? choice : value; });
        }
        return buttons;
    }

    QLineEdit* Text(QString& value, QLineEdit* edit = nullptr);

    /// The variable's lines are separated by CR LF.
    QPlainTextEdit* MultilineText(QString& value);

    /// Stored in Hill order.
    QLineEdit* Formula(QString& value, QLineEdit* edit = nullptr);

    /// A number that is no number or out of range is refused with a message; while its edit is disabled it is passed
    /// over instead, and the variable keeps its value. A real is shown with all the digits that it needs.
    QLineEdit* Integer(int& value, int low = std::numeric_limits<int>::lowest(),
                       int high = std::numeric_limits<int>::max(), QLineEdit* edit = nullptr);
    QLineEdit* Real(double& value, double low = std::numeric_limits<double>::lowest(),
                    double high = std::numeric_limits<double>::max(), QLineEdit* edit = nullptr);

    /// For any other control. `load` is called at once.
    void Bind(std::function<void()> load, std::function<void()> store);

    /// A test that `Store` makes after the controls that were bound before it. It tells the user what is wrong.
    void Check(QWidget* control, std::function<bool()> isValid);

    /// Shows the variables again.
    void Load() const;

    /// Stops at the first control that is refused, and puts the focus there.
    bool Store() const;

private:
    struct Step {
        std::function<void()> load;
        std::function<bool()> store;
        QWidget* control = nullptr;
    };

    static QRadioButton* AddRadioButton(std::vector<QRadioButton*>& group, const QString& text);

    template <typename Number>
    QLineEdit* NumberEdit(Number& value, Number low, Number high, QLineEdit* edit);

    std::vector<Step> steps;
};

/// What a number edit asks for when it refuses a text, in the words that every dialog shares: "Enter an integer."
/// for a text that is no number, "Enter an integer between 1 and 9." for one out of range, "Enter a number ..." for
/// a real. A bound at the limit of the type is no bound.
template <typename Number>
QString NumberRequest(Number low = std::numeric_limits<Number>::lowest(),
                      Number high = std::numeric_limits<Number>::max());

/// Puts the focus on a control whose content was refused, with its text selected. Returns false, for the caller to.
bool Refuse(QWidget* control);

/// The widths, in digits, of the edits that `Fields` makes for an integer and for a real number.
inline constexpr int integerDigits = 7;
inline constexpr int realDigits = 10;

/// Makes a control as wide as that many digits, and no wider.
void SetWidthInDigits(QWidget* control, int digits);

/// The text and then the box's other entries, at most ten in all: a history with the newest first.
QStringList CollectComboHistory(const QComboBox& box, const QString& text);

}  // namespace zarnms
