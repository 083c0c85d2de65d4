/*
 * Ties controls to single values of the constraints record through `fields`, which loads, checks
 * and stores them. In the range and name editors the check reads the record, so the typed text
 * must have been stored by then. In the line and element editors the store step is empty, and the
 * check itself writes the record once the input has passed. Watch and the signal handlers tell the
 * page whether an editor has content. The line and range bases hold the behaviour of their
 * subclasses, which supply texts, limits and the value to edit.
 */
#include "options/constraints/value_editors.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "base/code_page.h"
#include "base/numbers.h"
#include "common/engine_client/storable_spectrum.h"
#include "common/options/other_search_options.h"
#include "common/options/search_constraints.h"
#include "options/controls/edits.h"
#include "options/controls/mass_forms.h"
#include "options/controls/tandem_boxes.h"
#include "platform/messages.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/stored_texts.h"

namespace zarnms {
namespace {

// The callers pass the length of the stored form, not of the typed text. std::cmp_less_equal
// compares the unsigned length with the signed limit without converting either.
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

// "c, h;CL" gives C, H and Cl: empty parts between separators are skipped, and CheckElement
// settles the case and complains about an unknown word, which ends the split. An empty text gives
// an empty list, which passes. A repeated symbol counts each time towards the limit.
std::optional<QStringList> SplitElementSymbols(const QString& text) {
    QStringList symbols;
    for (const QString& word : text.split(QRegularExpression("[ ,;.]"), Qt::SkipEmptyParts)) {
        const auto symbol = CheckElement(word);
        if (!symbol)
            return std::nullopt;
        symbols += *symbol;
    }
    if (symbols.size() > CSearchConstraints::maxListed) {
        ShowError(Sprintf("the list has %d elements, and may have %d.", symbols.size(), CSearchConstraints::maxListed));
        return std::nullopt;
    }
    return symbols;
}

/// Each line in the stored form, or nothing after a message; the text as typed when `stored` is null.
std::optional<QString> StoredLines(const QString& typed, std::optional<QString> (*stored)(const QString&)) {
    if (!stored)
        return typed;
    QStringList lines;
    // Taken line by line, so the line breaks themselves do not go through `stored`. One line that
    // fails rejects the whole text.
    for (const QString& line : typed.split('\n')) {
        const auto form = stored(line);
        if (!form)
            return std::nullopt;
        lines += *form;
    }
    return lines.join('\n');
}

}  // namespace

// The subclasses fill this by position, so a member added or moved here has to be matched in their
// lists.
struct LinesEditor::Description {
    QString label;
    const char* nameInMessages;
    // Counted in Windows-1252 bytes of the stored form, line breaks included.
    int longest;
    bool (*isValid)(const QString&);
    Message complaint;
    QStringList examples;
    /// The form in which the engine compares the text, or nothing after a message; the text as typed when null.
    std::optional<QString> (*stored)(const QString& typed) = nullptr;
};

LinesEditor::LinesEditor(QString& text, const Description& lines) {
    auto* edit = new QPlainTextEdit;
    edit->setTabChangesFocus(true);
    // Loads only: storing here would put an unchecked text into the record.
    fields.Bind([edit, &text] { edit->setPlainText(text); }, [] {});
    // The description is copied into the check, since the subclasses pass a temporary that is gone
    // once the constructor has returned.
    fields.Check(edit, [edit, lines, &text] {
        const auto typed = StoredLines(edit->toPlainText(), lines.stored);
        // The conversion may alter the text, so length and grammar are judged on its result. The
        // first failure ends the chain, so one complaint is shown at a time and the record keeps
        // its old text.
        if (!typed || !RequireLength(lines.nameInMessages, ToCp1252(*typed).size(), lines.longest) ||
            !Require(lines.isValid(*typed), lines.complaint))
            return false;
        text = *typed;
        return true;
    });
    connect(edit, &QPlainTextEdit::textChanged, this,
            [this, edit] { emit ContentChanged(!edit->document()->isEmpty()); });

    QHBoxLayout* examples = Row({});
    for (const QString& example : lines.examples)
        examples->addLayout(Column({example, Stretch()}));
    QVBoxLayout* content = Column({lines.label, edit, examples});
    content->setStretchFactor(edit, 1);
    SetContent(content);
}

RangeEditor::RangeEditor(const QString& title, RangeConstraint& range) {
    const auto modes = fields.RadioButtons(range.mode, {{RangeMode::Exact, "Exact"}, {RangeMode::Range, "Range"}});
    // `usedIn` is the mode in which the edit's text matters. `text` is a field of the record, so
    // the check can still refer to it after this lambda has returned.
    const auto numberEdit = [this, &range](QString& text, RangeMode usedIn) {
        QLineEdit* edit = fields.Text(text);
        SetWidthInDigits(edit, 5);
        fields.Check(edit, [&range, &text, usedIn] {
            // The parse comes first, as back() must not be called on an empty text. "12 " is
            // refused for its trailing space.
            const bool isNumber = ParseNumber<int>(text.toStdString()) && !text.back().isSpace();
            // An inactive constraint, or an edit of the mode not chosen, may hold anything: in
            // Exact mode with "3", an empty From passes.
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

    // A range counts as content once both its ends are filled in.
    const auto hasContent = [=] {
        return modes[0]->isChecked() ? !exact->text().isEmpty() : !low->text().isEmpty() && !high->text().isEmpty();
    };
    for (const QLineEdit* edit : {exact, low, high})
        Watch(edit, hasContent);
    // `clicked` comes from the user and not from setChecked, so setting the mode from the record
    // reports nothing. A change of mode can change the answer, as when the exact value is filled
    // in and the range is empty.
    for (const QRadioButton* mode : modes)
        connect(mode, &QRadioButton::clicked, this, [this, hasContent] { emit ContentChanged(hasContent()); });

    QFormLayout* form = Form({});
    form->addRow(modes[0], exact);
    form->addRow(modes[1], Row({"From", low, "To", high, Stretch()}));
    SetContent(Column({Group(title, form), Stretch()}));
}

MwRangeEditor::MwRangeEditor(CSearchConstraints& constraints) {
    QLineEdit* low = fields.Integer(constraints.minMw, 0);
    QLineEdit* high = fields.Integer(constraints.maxMw, 0);
    // Bound after the two edits, as it works on the numbers they have stored. It corrects them
    // rather than refusing them: 20 to 0 is first clamped to 20 and 1, then put in order as 1 to
    // 20.
    fields.Bind([] {},
                [&constraints] {
                    // These copies are needed: std::minmax returns references, and if they
                    // referred to the record, the first assignment would overwrite a value still
                    // to be read.
                    const int first = std::clamp(constraints.minMw, 1, maxOptionMass);
                    const int second = std::clamp(constraints.maxMw, 1, maxOptionMass);
                    std::tie(constraints.minMw, constraints.maxMw) = std::minmax(first, second);
                });
    constexpr int massLength = 5;
    for (QLineEdit* edit : {low, high}) {
        LimitLength(edit, massLength);
        Watch(edit, [low, high] { return !low->text().isEmpty() && !high->text().isEmpty(); });
    }
    SetContent(Column({Group("Molecular Weight", Row({"Fr&om", low, "To", high, Stretch()})), Stretch()}));
}

CDlgExactMWChild::CDlgExactMWChild(CSearchConstraints& constraints) {
    CExactMassOptions& options = constraints.exactMass;
    SetContent(Column({ExactMassForm(fields, options, BlankValue::Allowed).layout, Stretch()}));
    // The window is worked out from the options as a whole, so the check is tied to no single
    // control.
    fields.Check(nullptr, [&options] {
        // A blank value is allowed in the form, so it skips GetMassWindow and takes a default
        // window.
        const EngineMassWindow window = options.value.isEmpty() ? EngineMassWindow{} : options.GetMassWindow();
        if (!window)
            ShowMessageText(Message::ExactMassConstraintError,
                            WithReason(MessageText(Message::ExactMassConstraintError, window.error), window.reason));
        return static_cast<bool>(window);
    });
}

NameFragmentEditor::NameFragmentEditor(CSearchConstraints& constraints) {
    QLineEdit* edit = fields.Text(constraints.nameFragment);
    fields.Check(edit, [&constraints] {
        // Written back trimmed and in capitals before the checks, so that outer spaces do not
        // count towards the length.
        constraints.nameFragment = InCapitals(constraints.nameFragment.trimmed());
        // The names are looked for in their stored form, which lacks some characters.
        if (!StoredName(constraints.nameFragment))
            return false;
        return RequireLength("the name fragment", Utf8ToStoredName(constraints.nameFragment.toStdString()).size(),
                             CSearchConstraints::maxNameFragmentLength);
    });
    Watch(edit, [edit] { return !edit->text().isEmpty(); });
    SetContent(
        Column({"&Name Fragment", edit, Note("The name of each hit contains this text, in any case."), Stretch()}));
}

CDlgElementsPresent::CDlgElementsPresent(CSearchConstraints& constraints) {
    auto* edit = new QLineEdit;
    edit->setPlaceholderText("C H N O");
    QStringList& elements = constraints.elements;
    // The trailing space keeps the next symbol typed apart from the last one: C and H are shown as
    // "C H ". SplitElementSymbols skips the empty part after it.
    fields.Bind([edit, &elements] { edit->setText(elements.isEmpty() ? QString() : elements.join(' ') + ' '); }, [] {});
    fields.Check(edit, [edit, &elements] {
        const auto symbols = SplitElementSymbols(edit->text());
        // After a mistake the record keeps its old list.
        elements = symbols.value_or(elements);
        return symbols.has_value();
    });
    const auto modes =
        fields.RadioButtons(constraints.elementsMode,
                            {{ElementsMode::ExactlyThese, "Each hit contains all of these elements and no others"},
                             {ElementsMode::OnlyAmongThese, "All elements in each hit are in this list of elements"}});
    Watch(edit, [edit] { return !edit->text().isEmpty(); });
    SetContent(Column({Group("List of elements contained in each chemical formula",
                             Column({Row({"&Elements", edit}), modes[0], modes[1]})),
                       Stretch()}));
}

CDlgConstrTags::CDlgConstrTags(CSearchConstraints& constraints)
    : LinesEditor(constraints.tags, {"&Tags, one on each line",
                                     "the text of the tags",
                                     CSearchConstraints::maxTagsLength,
                                     IsValidTagText,
                                     Message::InvalidCommentTag,
                                     {"Exact Match\n\nTag = \"string\"\nTag = 1.23",
                                      "Other Match\n\nTag = substring\nTag = 12:34\nTag > 1.234",
                                      "No Match\n\nTag = ^\"string\"\nTag = ^substring\nTag = ^12:34"},
                                     // As the comments that the tags are looked for in keep their letters.
                                     StoredNote}) {}

CDlgAminoPosition::CDlgAminoPosition(CSearchConstraints& constraints)
    : LinesEditor(constraints.peptideSequence, {"Peptide &Sequence",
                                                "the peptide sequence",
                                                CSearchConstraints::maxPeptideSequenceLength,
                                                IsValidPeptidePattern,
                                                Message::InvalidPeptideSequence,
                                                {".ACG\nEHR.\nSPY", "- N-terminus\n- C-terminus\n- anywhere",
                                                 "[ET]\n[^ET]\n?", "- E or T\n- not E or T\n- any"},
                                                // A letter that the code page lacks would become "?", any residue.
                                                StoredPlain}) {}

// This editor and the next two differ only in their title and range; the checks are those of
// RangeEditor.
CDlgConstrProton::CDlgConstrProton(CSearchConstraints& constraints)
    : RangeEditor("Mobile protons", constraints.protons) {}

CDlgConstrCharge::CDlgConstrCharge(CSearchConstraints& constraints)
    : RangeEditor("Charge of the precursor", constraints.charge) {}

CDlgConstrResidue::CDlgConstrResidue(CSearchConstraints& constraints)
    : RangeEditor("Number of residues", constraints.residues) {}

DlgConstrInstrType::DlgConstrInstrType(CSearchConstraints& constraints) {
    const CheckBoxGroup instruments = InstrumentBoxes(fields, constraints.instrumentTypes);
    // The handlers take copies of the list of boxes, since they run after the local group is gone.
    // The list holds pointers, so the copies reach the same boxes.
    const auto report = [this, boxes = instruments.boxes] {
        emit ContentChanged(std::ranges::any_of(boxes, &QCheckBox::isChecked));
    };
    for (const QCheckBox* box : instruments.boxes)
        connect(box, &QCheckBox::clicked, this, report);
    // setChecked does not emit `clicked`, so this has to report by itself, and does so once after
    // all the boxes are cleared.
    QPushButton* clear = Button("&Clear", [boxes = instruments.boxes, report] {
        for (QCheckBox* box : boxes)
            box->setChecked(false);
        report();
    });
    SetContent(Column({instruments.group, Row({clear, Stretch()}), Stretch()}));
}

DlgConstrPrecType::DlgConstrPrecType(CSearchConstraints& constraints) {
    SetContent(Column({PrecursorBoxes(fields, constraints.precursorTypes).group,
                       Note("This constraint rejects all spectra with no  ‘Precursor Type’ (such as EI spectra)."),
                       Stretch()}));
}

}  // namespace zarnms
