/*
 * Builds the rows in which a mass, an m/z or a formula is entered, and checks them against the
 * options they are bound to. ExactMassForm and PrecursorForm each make a local MassForm, whose
 * constructor lays out type, value and uncertainty; they then add their own rows and call Finish.
 * Rows react to the type box through FollowKind, and Finish has to come last because it triggers
 * the first update. The checks read the options rather than the controls, so the options must
 * outlive the fields and hold the entered values by the time a check runs.
 */
#include "options/controls/mass_forms.h"

#include <QGroupBox>
#include <QLabel>

#include "base/numbers.h"
#include "common/options/accurate_mass_options.h"
#include "common/text/formula_text.h"
#include "platform/messages.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

using enum MassValueKind;

// The stored isotope index counts from 0 while the list shows it from 1, so 0 to 15 appear as "1"
// to "16".
constexpr int mostIsotopes = 16;
constexpr int valueDigits = 18;

// Text that does not parse gives `otherwise`. Callers pass a number that their own test refuses,
// so "abc" fails like a value out of range.
double NumberOr(const QString& text, double otherwise) {
    return ParseNumber<double>(text.toStdString()).value_or(otherwise);
}

// On success the formula is replaced by the text that CheckFormula returns; on failure it stays as
// typed and a message is shown. Blank text has to pass CheckFormula too, and is then still turned
// down under BlankValue::Refused.
bool Normalise(QString& formula, BlankValue blank) {
    const auto checked = CheckFormula(formula);
    if (!checked || (formula.isEmpty() && blank == BlankValue::Refused)) {
        ShowMessageById(Message::InvalidFormula, formula);
        return false;
    }
    formula = *checked;
    return true;
}

/// Builds a form row by row, starting with the value and its uncertainty.
class MassForm {
public:
    // Serves both option structs, which share no base here but both need the members valueKind,
    // units, uncertainty and value.
    template <typename Options>
    MassForm(Fields& fields, Options& options, BlankValue blank)
        : fields(fields),
          kindBox(fields.DropDown(options.valueKind, {{Mass, "mass"}, {Mz, "m/z"}, {Formula, "formula"}})) {
        QComboBox* units =
            fields.DropDown(options.units, {{UncertaintyUnits::Ppm, "ppm"}, {UncertaintyUnits::Mmu, "mmu/z"}});
        // Reserves room for the five characters of "mmu/z" before FollowKind shortens the entry to
        // "mmu", so the box need not grow when m/z is chosen.
        units->setMinimumContentsLength(static_cast<int>(units->itemText(1).size()));
        units->setAccessibleName("Units");
        FollowKind([units](MassValueKind kind) { units->setItemText(1, kind == Mz ? "mmu/z" : "mmu"); });

        // Blank and 0 both pass. Unreadable text becomes -1 and is refused.
        QLineEdit* uncertainty = TrimmedText(options.uncertainty, [&options] {
            return Require(options.uncertainty.isEmpty() || NumberOr(options.uncertainty, -1) >= 0,
                           "Enter positive value or zero");
        });
        // A formula is normalised in place, while a mass or m/z must be above 0. Unreadable text
        // counts as 0 and so fails as well.
        value = TrimmedText(options.value, [&options, blank] {
            if (options.valueKind == Formula)
                return Normalise(options.value, blank);
            const bool leftBlank = options.value.isEmpty() && blank == BlankValue::Allowed;
            return Require(leftBlank || NumberOr(options.value, 0) > 0, "Enter positive value");
        });
        value->setPlaceholderText("Mass, m/z or formula");
        form = Form({{"Select &type", kindBox},
                     {"Search &value", value},
                     {"Uncertaint&y*", Row({uncertainty, units, Stretch()})}});
    }

    QLineEdit* TrimmedText(QString& text, std::function<bool()> isValid) const {
        QLineEdit* edit = fields.Text(text);
        SetWidthInDigits(edit, valueDigits);
        // Trimming comes before the test, so an edit holding only spaces is judged as blank. The
        // test may rewrite the text again, as Normalise does.
        fields.Check(edit, [&text, isValid = std::move(isValid)] {
            text = text.trimmed();
            return isValid();
        });
        return edit;
    }

    /// A row that is shown only for some kinds of value.
    void AddRow(const QString& label, const std::vector<QWidget*>& controls, const QList<MassValueKind>& kinds) const {
        QHBoxLayout* row = Row({controls.begin(), controls.end()});
        if (label.isEmpty()) {
            form->addRow(row);
        } else {
            row->addStretch(1);
            form->addRow(label, row);
            // A form layout gives a label no buddy when its field is a layout, so the label's
            // shortcut key is tied to the first control here. `controls` must therefore not be
            // empty.
            static_cast<QLabel*>(form->labelForField(row))->setBuddy(controls.front());
        }
        // Copies the layout pointer instead of capturing `this`, because the MassForm is a local
        // that is gone when the user later changes the type.
        FollowKind([form = form, row, controls, kinds](MassValueKind kind) {
            const bool shown = kinds.contains(kind);
            for (QWidget* control : controls)
                control->setEnabled(shown);
            form->setRowVisible(row, shown);
        });
    }

    // The count can be edited only while the second radio button is chosen. `before` and `after`
    // frame it, as in "Among 3 most abundant isotopes".
    QWidget* IsotopeGroup(bool& useIsotopes, int& isotopeIndex, const QString& before, const QString& after) const {
        const auto choices = fields.RadioButtons(useIsotopes, {{false, "Monoisotopic precursor mass"}, {true, before}});
        std::vector<Option<int>> counts;
        counts.reserve(mostIsotopes);
        for (int index = 0; index < mostIsotopes; ++index)
            counts.push_back({index, QString::number(index + 1)});
        QComboBox* count = fields.DropDown(isotopeIndex, counts);
        count->setAccessibleName("Isotopes");
        EnableWith(choices[1], {count});
        return Group("Find", Column({choices[0], Row({choices[1], count, after, Stretch()})}));
    }

    /// The rows follow the kind only from the moment that they have a parent, or they would open as windows.
    SearchInput Finish() const {
        auto* holder = new QWidget;
        form->addRow(Note("* fields may be left blank"));
        form->setContentsMargins(0, 0, 0, 0);
        holder->setLayout(form);
        // Emitted by hand so that each update connected by FollowKind runs once for the present
        // type. Without it, rows of other kinds would stay visible until the index next changed.
        emit kindBox->currentIndexChanged(kindBox->currentIndex());
        return {Column({holder}), value};
    }

private:
    void FollowKind(std::function<void(MassValueKind)> update) const {
        // The index itself is cast to the kind, so the entries of kindBox must stand in the order
        // of the enum's values, counted from 0.
        QObject::connect(kindBox, &QComboBox::currentIndexChanged, kindBox,
                         [update = std::move(update)](int index) { update(static_cast<MassValueKind>(index)); });
    }

    Fields& fields;
    QComboBox* kindBox;
    QLineEdit* value = nullptr;
    QFormLayout* form = nullptr;
};

}  // namespace

SearchInput ExactMassForm(Fields& fields, CExactMassOptions& options, BlankValue blank) {
    const MassForm form(fields, options, blank);
    // The row is hidden for a formula, so its text is not tested then and cannot hold up the
    // dialog with a message about an edit out of sight.
    QLineEdit* gain = form.TrimmedText(options.gainOrLossFormula, [&options] {
        return options.valueKind == Formula || Normalise(options.gainOrLossFormula, BlankValue::Allowed);
    });
    QComboBox* direction =
        fields.DropDown(options.gainOrLoss, {{GainOrLoss::Gain, "gain"}, {GainOrLoss::Loss, "loss"}});
    direction->setAccessibleName("Gain or loss");
    form.AddRow("&Gain or loss, formula*", {gain, direction}, {Mass, Mz});

    QLineEdit* charge = fields.Integer(options.charge);
    // Charge 0 is refused only for an m/z; the row is hidden for the other kinds, where 0 may
    // stand.
    fields.Check(charge, [&options] {
        return Require(options.valueKind != Mz || options.charge != 0, "Please Enter charge value");
    });
    form.AddRow("Cha&rge", {charge}, {Mz});
    form.AddRow("", {fields.CheckBox("No electron mass correction in calibration", options.noElectronCorrection)},
                {Mz});
    form.AddRow("", {form.IsotopeGroup(options.amongIsotopes, options.isotopeIndex, "Among", "most abundant isotopes")},
                {Mass, Mz, Formula});
    return form.Finish();
}

// The value may not be blank here. An m/z gets a polarity row where the other two kinds get a
// charge.
SearchInput PrecursorForm(Fields& fields, CPrecursorSearchOptions& options) {
    const MassForm form(fields, options, BlankValue::Refused);
    form.AddRow("Cha&rge", {fields.Integer(options.charge)}, {Mass, Formula});
    form.AddRow("&Polarity", {fields.DropDown(options.negative, {{false, "positive"}, {true, "negative"}})}, {Mz});
    form.AddRow("", {fields.CheckBox("Match polarity (ion mode)", options.matchPolarity)}, {Mass, Mz, Formula});
    form.AddRow("", {fields.CheckBox("Charge due to (de)protonation", options.protonation)}, {Formula});
    form.AddRow("", {form.IsotopeGroup(options.useIsotope, options.isotopeIndex, "Isotope", "")}, {Formula});
    return form.Finish();
}

}  // namespace zarnms
