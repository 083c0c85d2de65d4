#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "base/code_page.h"
#include "base/numbers.h"
#include "common/engine/spectrum_checks.h"
#include "common/options/other_search_options.h"
#include "common/options/search_constraints.h"
#include "options/constraints/constraint_editor.h"
#include "options/controls/mass_forms.h"
#include "options/controls/tandem_boxes.h"
#include "platform/messages.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

bool Require(bool valid, Message complaint) {
    if (!valid)
        ShowMessageById(complaint);
    return valid;
}

bool RequireLength(const char* what, std::size_t length, int longest) {
    const bool fits = std::cmp_less_equal(length, longest);
    if (!fits)
        ShowError(Sprintf("%s is too long: it has %d characters, and may have %d.", what, length, longest));
    return fits;
}

/// Names match in any case only in their plain letters, so Greek and accented ones stay as they are.
QString InCapitals(QString text) {
    for (QChar& letter : text) {
        if (letter >= 'a' && letter <= 'z')
            letter = letter.toUpper();
    }
    return text;
}

/// A text of several lines whose grammar the engine checks.
struct LinesDescription {
    QString label;
    const char* nameInMessages;
    int longest;
    bool (*isValid)(const QString&);
    Message complaint;
    QStringList examples;
};

ConstraintEditor* MakeLinesEditor(QString& text, const LinesDescription& lines) {
    auto* editor = new ConstraintEditor;
    auto* edit = new QPlainTextEdit;
    edit->setTabChangesFocus(true);
    editor->fields.Bind([edit, &text] { edit->setPlainText(text); }, [] {});
    editor->fields.Check(edit, [edit, lines, &text] {
        const QString typed = edit->toPlainText();
        if (!RequireLength(lines.nameInMessages, ToCp1252(typed).size(), lines.longest) ||
            !Require(lines.isValid(typed), lines.complaint))
            return false;
        text = typed;
        return true;
    });
    QObject::connect(edit, &QPlainTextEdit::textChanged, editor,
                     [editor, edit] { emit editor->ContentChanged(!edit->document()->isEmpty()); });

    QHBoxLayout* examples = Row({});
    for (const QString& example : lines.examples)
        examples->addLayout(Column({example, Stretch()}));
    QVBoxLayout* content = Column({lines.label, edit, examples});
    content->setStretchFactor(edit, 1);
    editor->SetContent(content);
    return editor;
}

ConstraintEditor* MakeRangeEditor(const QString& title, RangeConstraint& range) {
    auto* editor = new ConstraintEditor;
    const auto modes =
        editor->fields.RadioButtons(range.mode, {{RangeMode::Exact, "Exact"}, {RangeMode::Range, "Range"}});
    const auto numberEdit = [editor, &range](QString& text, RangeMode usedIn) {
        QLineEdit* edit = editor->fields.Text(text);
        SetWidthInDigits(edit, 5);
        editor->fields.Check(edit, [&range, &text, usedIn] {
            const bool isNumber = ParseNumber<int>(text.toStdString()) && !text.back().isSpace();
            return Require(!range.active || range.mode != usedIn || isNumber, Message::NumberRequired);
        });
        return edit;
    };
    QLineEdit* exact = numberEdit(range.exact, RangeMode::Exact);
    exact->setAccessibleName("Exact value");
    QLineEdit* high = numberEdit(range.high, RangeMode::Range);
    QLineEdit* low = numberEdit(range.low, RangeMode::Range);
    EnableWith(modes[0], {exact});
    EnableWith(modes[1], {low, high});

    const auto hasContent = [=] {
        return modes[0]->isChecked() ? !exact->text().isEmpty() : !low->text().isEmpty() && !high->text().isEmpty();
    };
    for (const QLineEdit* edit : {exact, low, high})
        editor->Watch(edit, hasContent);
    for (const QRadioButton* mode : modes)
        QObject::connect(mode, &QRadioButton::clicked, editor, [=] { emit editor->ContentChanged(hasContent()); });

    QFormLayout* form = Form({});
    form->addRow(modes[0], exact);
    form->addRow(modes[1], Row({"From", low, "To", high, Stretch()}));
    editor->SetContent(Column({Group(title, form), Stretch()}));
    return editor;
}

}  // namespace

ConstraintEditor* MakeMwRangeEditor(CSearchConstraints& constraints) {
    auto* editor = new ConstraintEditor;
    QLineEdit* low = editor->fields.Integer(constraints.minMw, 0);
    QLineEdit* high = editor->fields.Integer(constraints.maxMw, 0);
    editor->fields.Bind([] {},
                        [&constraints] {
                            const int first = std::clamp(constraints.minMw, 1, maxOptionMass);
                            const int second = std::clamp(constraints.maxMw, 1, maxOptionMass);
                            std::tie(constraints.minMw, constraints.maxMw) = std::minmax(first, second);
                        });
    for (const QLineEdit* edit : {low, high})
        editor->Watch(edit, [low, high] { return !low->text().isEmpty() && !high->text().isEmpty(); });
    editor->SetContent(Column({Group("Molecular Weight", Row({"Fr&om", low, "To", high, Stretch()})), Stretch()}));
    return editor;
}

ConstraintEditor* MakeExactMassEditor(CSearchConstraints& constraints) {
    CExactMassOptions& options = constraints.exactMass;
    auto* editor = new ConstraintEditor;
    editor->SetContent(Column({ExactMassForm(editor->fields, options, BlankValue::Allowed), Stretch()}));
    editor->fields.Check(nullptr, [&options] {
        const int error = options.value.isEmpty() ? 0 : options.GetMassWindow().error;
        if (error != 0)
            ShowMessageById(Message::ExactMassConstraintError, error);
        return error == 0;
    });
    return editor;
}

ConstraintEditor* MakeNameFragmentEditor(CSearchConstraints& constraints) {
    auto* editor = new ConstraintEditor;
    QLineEdit* edit = editor->fields.Text(constraints.nameFragment);
    editor->fields.Check(edit, [&constraints] {
        constraints.nameFragment = InCapitals(constraints.nameFragment.trimmed());
        return RequireLength("the name fragment", Utf8ToStoredName(constraints.nameFragment.toStdString()).size(),
                             CSearchConstraints::maxNameFragmentLength);
    });
    editor->Watch(edit, [edit] { return !edit->text().isEmpty(); });
    editor->SetContent(
        Column({"&Name Fragment", edit, Note("The name of each hit contains this text, in any case."), Stretch()}));
    return editor;
}

ConstraintEditor* MakeTagsEditor(CSearchConstraints& constraints) {
    return MakeLinesEditor(constraints.tags, {"&Tags, one on each line",
                                              "the text of the tags",
                                              CSearchConstraints::maxTagsLength,
                                              IsValidTagText,
                                              Message::InvalidCommentTag,
                                              {"Exact Match\n\nTag = \"string\"\nTag = 1.23",
                                               "Other Match\n\nTag = substring\nTag = 12:34\nTag > 1.234",
                                               "No Match\n\nTag = ^\"string\"\nTag = ^substring\nTag = ^12:34"}});
}

ConstraintEditor* MakePeptideSequenceEditor(CSearchConstraints& constraints) {
    return MakeLinesEditor(constraints.peptideSequence, {"Peptide &Sequence",
                                                         "the peptide sequence",
                                                         CSearchConstraints::maxPeptideSequenceLength,
                                                         IsValidPeptidePattern,
                                                         Message::InvalidPeptideSequence,
                                                         {".ACG\nEHR.\nSPY", "- N-terminus\n- C-terminus\n- anywhere",
                                                          "[ET]\n[^ET]\n?", "- E or T\n- not E or T\n- any"}});
}

ConstraintEditor* MakeProtonsEditor(CSearchConstraints& constraints) {
    return MakeRangeEditor("Mobile protons", constraints.protons);
}

ConstraintEditor* MakeChargeEditor(CSearchConstraints& constraints) {
    return MakeRangeEditor("Charge of the precursor", constraints.charge);
}

ConstraintEditor* MakeResiduesEditor(CSearchConstraints& constraints) {
    return MakeRangeEditor("Number of residues", constraints.residues);
}

ConstraintEditor* MakeInstrumentTypeEditor(CSearchConstraints& constraints) {
    auto* editor = new ConstraintEditor;
    const CheckBoxGroup instruments = InstrumentBoxes(editor->fields, constraints.instrumentTypes);
    const auto report = [editor, boxes = instruments.boxes] {
        emit editor->ContentChanged(std::ranges::any_of(boxes, &QCheckBox::isChecked));
    };
    for (const QCheckBox* box : instruments.boxes)
        QObject::connect(box, &QCheckBox::clicked, editor, report);
    QPushButton* clear = Button("&Clear", [boxes = instruments.boxes, report] {
        for (QCheckBox* box : boxes)
            box->setChecked(false);
        report();
    });
    editor->SetContent(Column({instruments.group, Row({clear, Stretch()}), Stretch()}));
    return editor;
}

ConstraintEditor* MakePrecursorTypeEditor(CSearchConstraints& constraints) {
    auto* editor = new ConstraintEditor;
    editor->SetContent(Column(
        {PrecursorBoxes(editor->fields, constraints.precursorTypes).group,
         Note("This constraint rejects all spectra with no  ‘Precursor Type’ (such as EI spectra)."), Stretch()}));
    return editor;
}

}  // namespace zarnms
