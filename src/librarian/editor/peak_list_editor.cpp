/*
 * Lets the user type, change and delete the peaks of a draft that the widget holds by reference.
 * Typed text has to pass the checks of AcceptPeak before it goes into the draft; the list is then
 * filled anew from the draft, so that a row has the same number in both. Each change made to the
 * draft here ends in the Changed signal. The count and the rounding note are refreshed only by
 * ShowState, which the owner has to call in answer to that signal.
 */
#include "librarian/editor/peak_list_editor.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "base/numbers.h"
#include "librarian/editor/editor_fields.h"
#include "librarian/editor/model/spectrum_draft.h"
#include "platform/messages.h"
#include "shell/dialogs/edit_cr.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/list_controls.h"

namespace zarnms {
namespace {

// Text that is no number counts as 0, which AcceptPeak refuses for the m/z and the abundance
// alike, so an empty field needs no check of its own.
double NumberIn(const QLineEdit* edit) {
    return ParseNumber<double>(edit->text().toStdString()).value_or(0);
}

}  // namespace

PeakListEditor::PeakListEditor(SpectrumDraft& draft)
    : draft(draft),
      mz(new CEditCR),
      abundance(new CEditCR),
      annotation(new CEditCR),
      list(ColumnList({"m/z", "Abund.", "Annotation"}, ColumnWidths::Equal)),
      count(new QLabel),
      roundingNote(Note("Decimals, annotations and a precursor are kept only with HiRes Spectrum.")) {
    // A refused peak has been complained of, and its field has the focus.
    QPushButton* accept = Button("A&ccept", [this] { static_cast<void>(AcceptPeak()); });
    accept->setToolTip("Put the typed peak into the list (Enter in the abundance field)");
    QPushButton* remove = Button("&Delete", [this] { DeleteSelected(); });
    remove->setToolTip("Remove the selected peaks");
    remove->setEnabled(false);
    list->setToolTip("Double-click a peak to change it");
    auto* hiResolution = new QCheckBox("HiRes &Spectrum");
    hiResolution->setToolTip("Keep accurate m/z, annotations and the precursor");
    // Set before `toggled` is connected, so that showing the draft's state does not count as an
    // edit.
    hiResolution->setChecked(draft.hiResolution);

    setLayout(Column({Row({Column({"m/&z", mz}), Column({"A&bund.", abundance}), Column({"Annotation", annotation})}),
                      Row({accept, remove, Stretch(), hiResolution}), list, roundingNote,
                      Row({"Peaks Count", count, Stretch()})}));
    layout()->setContentsMargins({});
    // The note keeps its place while hidden, so that the buttons around do not move under the pointer as it comes and
    // goes.
    QSizePolicy notePlace = roundingNote->sizePolicy();
    notePlace.setRetainSizeWhenHidden(true);
    roundingNote->setSizePolicy(notePlace);

    // Enter leads from the m/z to the abundance and there accepts the peak, so an annotation has
    // to be typed before that second Enter.
    connect(mz, &QLineEdit::returnPressed, abundance, qOverload<>(&QWidget::setFocus));
    connect(abundance, &QLineEdit::returnPressed, this, &PeakListEditor::AcceptPeak);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &PeakListEditor::TakeCurrentRow);
    connect(list, &QTreeWidget::itemSelectionChanged, remove,
            [this, remove] { remove->setEnabled(!list->selectedItems().isEmpty()); });
    // The shortcut works only while the list itself has the focus; in the text fields Delete still
    // removes a character.
    new QShortcut(QKeySequence::Delete, list, this, &PeakListEditor::DeleteSelected, Qt::WidgetShortcut);
    connect(hiResolution, &QCheckBox::toggled, this, [this](bool on) {
        // The constructor's parameter hides the member of the same name, and the lambda captures
        // only `this`.
        this->draft.hiResolution = on;
        emit Changed();
    });
    FillList();
}

// With nothing typed there is nothing to refuse. A half-typed peak, such as an annotation alone,
// does go through AcceptPeak and is refused for its m/z.
bool PeakListEditor::AcceptTypedPeak() {
    return !HasTypedPeak() || AcceptPeak();
}

bool PeakListEditor::HasTypedPeak() const {
    return !(mz->text() + abundance->text() + annotation->text()).trimmed().isEmpty();
}

void PeakListEditor::FocusMz() {
    mz->setFocus();
}

void PeakListEditor::ShowState() {
    count->setNum(list->topLevelItemCount());
    roundingNote->setVisible(!draft.hiResolution && draft.NeedsHighResolution());
}

// Checks the m/z, the abundance and the annotation in that order and stops at the first that
// fails. The draft is touched only after all three have passed.
bool PeakListEditor::AcceptPeak() {
    if (NumberIn(mz) < 1 || NumberIn(mz) > draft.HighestMz()) {
        ShowMessageById(Message::MzOutOfRange, 1, draft.HighestMz());
        mz->clear();
        return Refuse(mz);
    }
    // The list shows a trace peak so, and a double click puts that into the field.
    const bool isTrace = abundance->text().trimmed().compare(AnnotatedPeak::traceIntensity, Qt::CaseInsensitive) == 0;
    if (!isTrace && NumberIn(abundance) <= 0) {
        ShowMessageById(Message::AbundanceMustBePositive);
        abundance->clear();
        return Refuse(abundance);
    }
    const auto note = StoredNote(annotation->text());
    if (!note)
        return Refuse(annotation);

    // A trace peak is stored in its one fixed spelling, whatever case or blanks were typed.
    const QString intensity = isTrace ? QString(AnnotatedPeak::traceIntensity) : abundance->text().trimmed();
    const int row = draft.PutPeak({mz->text().trimmed(), intensity, *note});
    // This deletes the old list items, so the peak is found again by its row number and not by an
    // item.
    FillList();
    list->setCurrentItem(list->topLevelItem(row));
    for (QLineEdit* edit : {mz, abundance, annotation})
        edit->clear();
    FocusMz();
    emit Changed();
    return true;
}

void PeakListEditor::DeleteSelected() {
    // The row numbers are collected while the list still matches the draft. Both then lose the
    // same rows, which keeps them in step without filling the list anew.
    std::vector<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Without a selection no Changed is emitted, so the spectrum is not marked as edited.
    if (rows.empty())
        return;
    draft.RemovePeaks(rows);
    DeleteSelectedListItems(*list);
    emit Changed();
}

// Only copies the row into the fields. Accepting it with the same m/z overwrites the row; with 57
// changed to 58, a peak at 58 is put and the one at 57 stays until it is deleted.
void PeakListEditor::TakeCurrentRow() {
    const QTreeWidgetItem* row = list->currentItem();
    if (!row)
        return;
    int column = 0;
    // The fields must stand in the order of the columns that FillList makes.
    for (QLineEdit* edit : {mz, abundance, annotation})
        edit->setText(row->text(column++));
}

void PeakListEditor::FillList() {
    QList<QTreeWidgetItem*> rows;
    for (const AnnotatedPeak& peak : draft.record.GetTextPeaks())
        rows += new QTreeWidgetItem({peak.mz, peak.intensity, peak.annotation});
    list->clear();
    list->addTopLevelItems(rows);
}

}  // namespace zarnms
