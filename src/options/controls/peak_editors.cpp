/*
 * Checks and converts what is typed for one peak, and turns peaks into cells for lists. The limits
 * callback is asked afresh at each use, so its answer may depend on the chosen type or on other
 * state of the owner. A focus change queues OnFocus, which runs CheckBefore on the edits that
 * precede the focused one; Read runs the same check on all three before it converts them. Whenever
 * the type changes, OnTypeChanged adapts what the edits accept and then emits TypeChanged. The
 * free functions at the end do not depend on the editors.
 */
#include "options/controls/peak_editors.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

#include "options/controls/edits.h"
#include "platform/strings.h"
#include "shell/dialogs/edit_cr.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/list_controls.h"

namespace zarnms {
namespace {

QString PeakTypeName(PeakType type) {
    switch (type) {
        case PeakType::Normal: return "Normal";
        case PeakType::Loss: return "Loss";
        case PeakType::Rank: return "Rank";
        case PeakType::Maxmass: return "Maxmass";
        case PeakType::ExactMass: return "ExactMass";
        case PeakType::AccurateMz: return "AccurateMZ";
        case PeakType::AccurateLoss: return "AccurateLoss";
    }
    return {};
}

}  // namespace

PeakEditors::PeakEditors(QWidget* owner, std::function<PeakLimits()> limits)
    : QObject(owner),
      typeBox(new QComboBox),
      value(new CEditCR),
      from(new CEditCR),
      to(new CEditCR),
      hint(new QLabel),
      limits(std::move(limits)) {
    constexpr int rangeDigits = 4;
    hint->setObjectName("hint");
    for (QLineEdit* edit : {value, from, to}) {
        SetDigitsOnly(edit);
        edit->installEventFilter(this);
    }
    for (QLineEdit* edit : {from, to})
        SetWidthInDigits(edit, rangeDigits + 1);
    // `activated` fires for a choice by the user but not for setCurrentIndex, so Show can select a
    // type without having its edits emptied. The type is applied first, so that the hint set by
    // Clear already fits it.
    connect(typeBox, &QComboBox::activated, this, [this] {
        OnTypeChanged();
        Clear();
    });
    connect(value, &QLineEdit::returnPressed, from, qOverload<>(&QWidget::setFocus));
    connect(from, &QLineEdit::returnPressed, to, qOverload<>(&QWidget::setFocus));
    connect(to, &QLineEdit::returnPressed, this, &PeakEditors::Entered);
}

// TypeChanged is emitted even if the first type equals the one chosen before.
void PeakEditors::OfferTypes(std::span<const PeakType> types) {
    typeBox->clear();
    for (const PeakType type : types)
        typeBox->addItem(PeakTypeName(type), static_cast<int>(type));
    OnTypeChanged();
}

PeakType PeakEditors::Type() const {
    return static_cast<PeakType>(typeBox->currentData().toInt());
}

// A null edit matches none of the three, so all are checked. On failure the first bad edit has
// been emptied and given the focus.
std::optional<PeakConstraint> PeakEditors::Read() {
    if (!CheckBefore(nullptr))
        return std::nullopt;
    return PeakConstraint{IsNominal(Type()) ? LeadingInteger(value) : 0, LeadingInteger(from), LeadingInteger(to),
                          Type()};
}

void PeakEditors::Show(const PeakConstraint& peak, const QString& valueText) {
    // findData gives -1 for a type that is not on offer, which is raised to 0 and selects the
    // first type instead. The type has to be set before the texts, because it decides which
    // characters and lengths the edits take.
    typeBox->setCurrentIndex(std::max(typeBox->findData(static_cast<int>(peak.type)), 0));
    OnTypeChanged();
    const QString lowest = QString::number(peak.lowest);
    const QString highest = QString::number(peak.highest);
    // A range from elsewhere that is too wide is shown whole, to be refused rather than cut.
    FitRangeEdits(static_cast<int>(std::max(lowest.size(), highest.size())));
    value->setText(valueText);
    from->setText(lowest);
    to->setText(highest);
    value->setFocus();
}

// The edits are emptied before they are fitted, since FitRangeEdits allows for the text they hold.
// The hint is set directly because no focus event comes when the value edit already has the focus.
void PeakEditors::Clear() {
    for (QLineEdit* edit : {value, from, to})
        edit->clear();
    FitRangeEdits();
    value->setFocus();
    hint->setText(HintFor(value));
}

void PeakEditors::OnTypeChanged() {
    SetDigitsOnly(value, IsNominal(Type()));
    FitRangeEdits();
    emit TypeChanged();
}

// The longest of three lengths wins. With a highest value of 16 and "100" still in "From", that
// edit keeps 3 digits while an empty "To" gets 2, so no text is cut off.
void PeakEditors::FitRangeEdits(int atLeast) {
    const int digits = static_cast<int>(QString::number(limits().highest).size());
    for (QLineEdit* edit : {from, to})
        LimitLength(edit, std::max({digits, atLeast, static_cast<int>(edit->text().size())}));
}

// Installed only on the three line edits, which is what makes the cast below valid. It returns
// false so that the edits still handle the events themselves.
bool PeakEditors::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        hint->clear();
    } else if (event->type() == QEvent::FocusIn) {
        // Queued, because the focus cannot be sent back while it is still arriving.
        const auto* edit = static_cast<const QLineEdit*>(watched);
        QMetaObject::invokeMethod(
            this, [this, edit] { OnFocus(edit); }, Qt::QueuedConnection);
    }
    return false;
}

void PeakEditors::OnFocus(const QLineEdit* edit) {
    // The call was queued, so the focus may have moved on by now; a stale call is then ignored.
    // When CheckBefore fails, it has already set the hint for the edit it went back to.
    if (edit->hasFocus() && CheckBefore(edit))
        hint->setText(HintFor(edit));
}

QString PeakEditors::HintFor(const QLineEdit* edit) const {
    const PeakLimits range = limits();
    if (edit == value)
        return range.isFormula ? "Enter chemical formula"
                               : Sprintf("Enter mass between %d and %d", range.lowestMz, range.highestMz);

    if (edit == to && Type() == PeakType::AccurateLoss)
        return {};
    const char* format =
        range.ofFirstPeak ? "Enter %d%% to %d%% of first peak" : "Enter between %d%% and %d%% of base peak";
    // Each format takes two integers, the lowest and the highest. Limits of 1 and 16 give "Enter
    // Rank (1=largest) to 16" for "From".
    if (Type() == PeakType::Rank)
        format = edit == from ? "Enter Rank (%d=largest) to %d" : "Enter Rank from %d to %d";
    return Sprintf(format, edit == from ? range.lowest : LowestTo(), range.highest);
}

// "To" may not lie below "From". With a lowestTo of 1, a "From" of 30 gives 30 and a "From" of 0
// gives 1.
int PeakEditors::LowestTo() const {
    return std::max(LeadingInteger(from), limits().lowestTo);
}

bool PeakEditors::IsValid(const QLineEdit* edit) const {
    const PeakLimits range = limits();
    const int number = LeadingInteger(edit);
    if (edit != value)
        return number >= (edit == from ? range.lowest : LowestTo()) && number <= range.highest;
    // A nominal m/z must lie within the limits. For an accurate type it is enough here that the
    // text is not blank; its content is not examined.
    return IsNominal(Type()) ? number >= range.lowestMz && number <= range.highestMz
                             : !value->text().trimmed().isEmpty();
}

bool PeakEditors::CheckBefore(const QLineEdit* edit) {
    // The order matters, because the lower bound of "To" is taken from "From", which must have
    // passed first. Moving from the value straight to "To" with a bad "From" leads back to "From".
    for (QLineEdit* earlier : {value, from, to}) {
        if (earlier == edit)
            break;
        if (!IsValid(earlier)) {
            earlier->clear();
            earlier->setFocus();
            hint->setText(HintFor(earlier));
            return false;
        }
    }
    return true;
}

QLayout* LabelledAbove(const std::vector<std::pair<QString, QWidget*>>& controls) {
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    int column = 0;
    for (const auto& [text, control] : controls) {
        // An empty text leaves the upper cell free, while the control still goes into row 1, level
        // with the others.
        if (!text.isEmpty()) {
            auto* label = new QLabel(text);
            label->setBuddy(control);
            grid->addWidget(label, 0, column);
        }
        grid->addWidget(control, 1, column++);
    }
    return grid;
}

QTreeWidget* PeakList(const QStringList& furtherTitles) {
    QTreeWidget* list = ColumnList(QStringList{"Type", "m/z", "From", "To"} + furtherTitles, ColumnWidths::Equal);
    // The m/z column, fitted to its values where they are descriptions of accurate masses, would otherwise end where
    // "From" begins, and "194" beside "90" would read as one number.
    constexpr int columnDigits = 7;
    list->header()->setMinimumSectionSize(list->fontMetrics().horizontalAdvance('0') * columnDigits);
    return list;
}

QStringList PeakCells(const PeakConstraint& peak, const QString& valueText) {
    // The type's cell shows the character whose code is the enum's value, not the name from
    // PeakTypeName.
    return {QChar(static_cast<char16_t>(peak.type)), valueText, QString::number(peak.lowest),
            QString::number(peak.highest)};
}

QStringList PeakCells(const PeakConstraint& peak) {
    return PeakCells(peak, QString::number(peak.mz));
}

QStringList PeakCells(const AnyPeakEntry& entry) {
    QString value = entry.Describe();
    // Polarity is mentioned only if it restricts the search; Any adds nothing to the description.
    if (HasPolarity(entry.type) && entry.polarity != PeakPolarity::Any)
        value += entry.polarity == PeakPolarity::Positive ? ", polarity +" : ", polarity -";
    return PeakCells(entry, value);
}

std::vector<int> SelectedRows(const QTreeWidget& list) {
    std::vector<int> rows;
    for (QTreeWidgetItem* item : list.selectedItems())
        rows.push_back(list.indexOfTopLevelItem(item));
    // The selection comes in no promised order. EraseSelectedRows walks the sorted rows backwards,
    // so with rows 1 and 3 it erases 3 first and index 1 stays valid.
    std::ranges::sort(rows);
    return rows;
}

}  // namespace zarnms
