/*
 * Lets the user edit tagged fields of a spectrum in two modal dialogs, one for the retention index
 * line and one for the table of named fields. Each dialog parses the text into its own members,
 * attaches a check to each edit, and builds new text from those members on request. The two Run
 * functions copy that text to the caller's variable only after OK. Retention indexes belong to one
 * of three column types, and the type chosen decides which edits are enabled and which values are
 * written.
 */
#include "librarian/editor/field_dialogs.h"

#include <QGroupBox>
#include <QScrollArea>

#include "base/numbers.h"
#include "common/spectrum/tagged_fields.h"
#include "formats/derived_fields.h"
#include "librarian/editor/editor_fields.h"
#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

bool IsRetentionIndex(const QString& text) {
    // An empty field counts as 0, meaning none. The form !(value >= 0) also refuses NaN, which a
    // plain test for value < 0 would let through. So "0" and "1" pass, while "0.5" and "-3" do
    // not.
    const auto value = text.isEmpty() ? 0.0 : ParseNumber<double>(text.toStdString());
    if (!value || !(*value >= 0))
        ShowMessage("Enter positive value or zero");
    else if (*value > formats::largestRetentionIndex)
        ShowMessage(Sprintf("A retention index cannot be above %d.", formats::largestRetentionIndex));
    else if (*value > 0 && *value < 1)
        // A library keeps no index below 1, so such a value would be dropped without a word.
        ShowMessage("A retention index below 1 cannot be stored. Enter 0 or leave the field empty for none.");
    else
        return true;
    return false;
}

/// What follows the value of the last token of `letter`: the deviation and the number of measurements ("/12/5"), which
/// the editor does not show.
QString DetailsOf(const QString& field, QChar letter) {
    QString details;
    for (const EvaluationToken& token : ParseEvaluationTokens(field)) {
        if (token.letter == letter)
            details = token.details;
    }
    return details;
}

class CDlgEditRI : public Dialog {
public:
    CDlgEditRI(QWidget* parent, const QString& field)
        : Dialog(parent, "Edit GC Retention Index value(s)", "retention-index-editor"),
          field(field),
          values(ParseEvaluationField(field)) {
        // The first group found with a value, in this order, decides the choice. This comes before
        // the "0" is cleared below, so a field whose unspecified value is "0" can still open on
        // the unspecified type, with an empty edit.
        columns = !values.any.isEmpty()           ? Columns::Any
                  : !values.unspecified.isEmpty() ? Columns::Unspecified
                                                  : Columns::Standard;
        if (values.unspecified == "0")
            values.unspecified.clear();

        choice = fields.DropDown(columns, {{Columns::Standard, "Specified standard column type(s)"},
                                           {Columns::Any, "Any column type (n-alkane standard)"},
                                           {Columns::Unspecified, "Unspecified column type"}});
        // AddValue runs in the order of this list and fills `edits`, so this is also the order of
        // the tokens that Field() writes.
        QFormLayout* form = Form({
            {"&Semi-standard non-polar (e.g. DB-5)",
             AddValue(EvaluationLetter::semiStandard, values.semiStandard, Columns::Standard)},
            {"Standard &non-polar (e.g. DB-1)",
             AddValue(EvaluationLetter::nonPolar, values.nonPolar, Columns::Standard)},
            {"Standard &polar (e.g. DB-WAX)", AddValue(EvaluationLetter::polar, values.polar, Columns::Standard)},
            {"n-&alkane standard RI", AddValue(EvaluationLetter::any, values.any, Columns::Any)},
            {"&Unspecified column type RI",
             AddValue(EvaluationLetter::unspecified, values.unspecified, Columns::Unspecified)},
        });
        SetContent(Column({"&RI values correspond to (choose one)", choice, form}));
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { EnableChosen(); });
        // The edits must exist by now, and the signal reports later changes only, so the initial
        // choice is applied by hand.
        EnableChosen();
    }

    // Writes the values of the chosen column type; those of the other types are dropped. A value
    // read as "1250" with the details "/12/5" goes back as 1250/12/5, but 1260 typed over it is
    // written alone, since the details belonged to the old figure. The comparison is on text, so
    // "1250.0" counts as a change.
    QString Field() const {
        QStringList tokens;
        for (const Value& value : edits) {
            // A value kept as it was keeps its deviation and number of measurements.
            if (value.columns == columns && !value.Text().isEmpty())
                tokens +=
                    value.letter + ('=' + value.Text() + (value.Text() == value.read ? value.details : QString()));
        }
        return MakeEvaluationField(tokens.join(' '));
    }

private:
    enum class Columns { Standard, Any, Unspecified };

    struct Value {
        QChar letter;
        Columns columns;
        QLineEdit* edit;
        QString read;
        QString details;

        QString Text() const { return edit->text().trimmed(); }
    };

    QLineEdit* AddValue(QChar letter, const QString& text, Columns owner) {
        constexpr int digits = 8;
        // A copy for the check to capture, because a later emplace_back may move the elements. Its
        // edit pointer still leads to the live text.
        const Value value = edits.emplace_back(letter, owner, new QLineEdit(text), text, DetailsOf(field, letter));
        SetWidthInDigits(value.edit, digits);
        fields.Check(value.edit, [value] { return IsRetentionIndex(value.Text()); });
        return value.edit;
    }

    void EnableChosen() {
        for (const Value& value : edits)
            value.edit->setEnabled(static_cast<int>(value.columns) == choice->currentData().toInt());
    }

    QString field;
    EvaluationValues values;
    Columns columns;
    QComboBox* choice;
    std::vector<Value> edits;
};

class CDlgSpecInfo : public Dialog {
public:
    CDlgSpecInfo(QWidget* parent, const QStringList& taggedFields)
        : Dialog(parent, "Spectrum Info", "spectrum-editor"), rows(BuildFieldTable(taggedFields)) {
        std::vector<FormRow> named;
        // AddValue keeps references into `rows`, so no element may be added or removed while the
        // dialog lives.
        for (FieldRow& row : rows) {
            // A row without a name gets no edit but stays in `rows`, so TaggedFields() still
            // writes its value back.
            if (!row.name.isEmpty())
                named.push_back({row.name, AddValue(row.value)});
        }
        auto* page = new QWidget;
        page->setLayout(Form(named));
        auto* scroller = new QScrollArea;
        scroller->setWidgetResizable(true);
        scroller->setFocusPolicy(Qt::NoFocus);
        scroller->setWidget(page);
        SetContent(Column({scroller}));
        resize(520, 560);
    }

    QStringList TaggedFields() const {
        QStringList lines;
        for (const FieldRow& row : rows) {
            if (!row.value.isEmpty())
                lines += MakeTaggedField(row.index, row.value);
        }
        return lines;
    }

private:
    QLineEdit* AddValue(QString& value) {
        auto* edit = new QLineEdit(value);
        // Shows the start of a long value instead of its end.
        edit->setCursorPosition(0);
        fields.Check(edit, [edit, &value] {
            const auto stored = StoredNote(edit->text());
            // When the text has no storable form, the old value stays and the check fails.
            value = stored.value_or(value);
            return stored.has_value();
        });
        return edit;
    }

    std::vector<FieldRow> rows;
};

}  // namespace

bool RunRetentionIndexDialog(QWidget* parent, QString& field) {
    CDlgEditRI dialog(parent, field);
    if (!dialog.Run())
        return false;
    field = dialog.Field();
    return true;
}

bool RunSpectrumInfoDialog(QWidget* parent, QStringList& taggedFields) {
    CDlgSpecInfo dialog(parent, taggedFields);
    if (!dialog.Run())
        return false;
    taggedFields = dialog.TaggedFields();
    return true;
}

}  // namespace zarnms
