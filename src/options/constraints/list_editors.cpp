/*
 * Lets the user build the two constraints that are lists: peaks, and counts of an element's atoms.
 * The shared base works on its own copy of the rows, shows them in a tree and writes them to the
 * record when the fields are stored. A row goes from the entry controls into the copy, then
 * ItemsChanged redraws the tree and tells the page whether there is content. A double click goes
 * the other way, from the row to the controls. Tree rows are indices into the copy, so a change to
 * it has to end in ItemsChanged.
 */
#include "options/constraints/list_editors.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

#include "chem/elements.h"
#include "common/options/other_search_options.h"
#include "common/options/search_constraints.h"
#include "options/controls/edits.h"
#include "options/controls/peak_editors.h"
#include "platform/messages.h"
#include "shell/dialogs/edit_cr.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/list_controls.h"

namespace zarnms {
namespace {

constexpr int maxListed = CSearchConstraints::maxListed;

/// Edits a list that may grow beyond what the record takes. A double click takes a row back for editing.
template <typename Item>
class ListEditor : public ConstraintEditor {
protected:
    ListEditor(QTreeWidget* list, std::vector<Item>& stored, Message tooMany) : list(list), items(stored) {
        // The rows beyond those that the record takes stay listed, so that the user can still choose which to keep.
        fields.Bind([] {},
                    [this, &stored, tooMany] {
                        // The first rows are kept: with two more than the limit, the last two are
                        // left out after the message. As the cut is at the end, a reference peak
                        // in row 0 survives it.
                        if (std::ssize(items) > maxListed)
                            ShowMessageById(tooMany);
                        stored.assign(items.begin(),
                                      items.begin() + std::min<std::ptrdiff_t>(std::ssize(items), maxListed));
                    });
        list->setAccessibleName("Rows");
        list->setToolTip("Double-click a row to change it");
        // The constructor's parameter `list` hides the member and is not captured, hence
        // `this->list`.
        const auto editSelected = [this] {
            if (const std::vector<int> rows = SelectedRows(*this->list); !rows.empty())
                EditRow(rows.front());
        };
        // Queued, since the list must be done with the row before that is removed.
        connect(list, &QTreeWidget::doubleClicked, this, editSelected, Qt::QueuedConnection);
    }

    virtual QStringList Cells(const Item& item) const = 0;
    virtual void EditRow(int row) = 0;

    // Scrolling to each new row leaves the last one in view. The derived constructors call this
    // themselves, since a virtual call from the base's constructor would not reach their Cells.
    virtual void ShowItems() {
        list->clear();
        for (const Item& item : items)
            list->scrollToItem(new QTreeWidgetItem(list, Cells(item)));
    }

    void ItemsChanged() {
        ShowItems();
        emit ContentChanged(!items.empty());
    }

    void DeleteSelected() {
        if (list->selectedItems().isEmpty())
            return;
        EraseSelectedRows(items, *list);
        ItemsChanged();
    }

    QTreeWidget* const list;
    // A working copy: the record keeps its old rows until the fields are stored.
    std::vector<Item> items;
};

class CDlgEditPeaksChild final : public ListEditor<PeakConstraint> {
public:
    explicit CDlgEditPeaksChild(CSearchConstraints& constraints)
        : ListEditor(PeakList(), constraints.peaks, Message::TooManyPeaks) {
        const auto modes = fields.RadioButtons(
            constraints.peaksMode,
            {{PeaksMode::Absolute, "A&bsolute"}, {PeaksMode::Relative, "&Relative (1st Peak is Special !)"}});
        relative = modes[1];
        QLayout* entry = LabelledAbove({{"&Type", editors->typeBox},
                                        {"&m/z", editors->value},
                                        {"From", editors->from},
                                        {"To", editors->to},
                                        {"", Button("&Accept", [this] { Accept(); })}});
        QPushButton* remove = Button("&Delete", [this] { DeleteSelected(); });
        remove->setEnabled(false);
        SetContent(Column({Row({modes[0], modes[1], Stretch()}), entry, editors->hint,
                           Row({list, Column({remove, Button("C&lear all", [this] { Reset(); }), Stretch()})})}));

        // A relative list depends on its first peak and an absolute one does not, so switching the
        // mode empties the list.
        connect(relative, &QRadioButton::toggled, this, [this] { Reset(); });
        connect(editors, &PeakEditors::Entered, this, [this] { Accept(); });
        connect(list, &QTreeWidget::itemSelectionChanged, remove, [this, remove] {
            const std::vector<int> rows = SelectedRows(*list);
            remove->setEnabled(!rows.empty() && !IsReference(rows.front()));
        });
        ShowItems();
    }

private:
    static constexpr int highestPercentOfReference = 1000;

    bool IsReference(int row) const { return relative->isChecked() && row == 0; }

    /// Whether the peak being typed is measured against the first of the list.
    bool FollowsReference() const { return relative->isChecked() && !items.empty() && !editingReference; }

    // Worked out afresh at each call, since the limits depend on the type, the mode and the list.
    // In relative mode a peak after the first may go up to 1000 percent of it, while the first
    // itself starts at 1, since the others are measured against it. A loss may have an m/z of 0;
    // the other types start at 1.
    PeakLimits Limits() const {
        const PeakType type = editors->Type();
        PeakLimits limits{.lowestMz = type == PeakType::Loss ? 0 : 1, .highestMz = maxOptionMass};
        if (FollowsReference()) {
            limits.highest = highestPercentOfReference;
            limits.lowestTo = 1;
            limits.ofFirstPeak = true;
        } else {
            limits.lowest = type == PeakType::Rank || relative->isChecked() ? 1 : 0;
            limits.highest = type == PeakType::Rank ? highestRank : highestPercent;
        }
        return limits;
    }

    QStringList Cells(const PeakConstraint& peak) const override { return PeakCells(peak); }

    void ShowItems() override {
        // The order matters: the first two are the types offered for a peak that follows a
        // reference.
        static constexpr PeakType types[] = {PeakType::Normal, PeakType::Loss, PeakType::Rank, PeakType::Maxmass};
        ListEditor::ShowItems();
        for (int column = 0; IsReference(0) && !items.empty() && column < list->columnCount(); ++column)
            list->topLevelItem(0)->setForeground(column, Qt::red);
        const auto offered = std::span(types).first(FollowsReference() ? 2 : std::size(types));
        if (editors->typeBox->count() != std::ssize(offered))
            editors->OfferTypes(offered);
    }

    void Accept() {
        if (const auto peak = editors->Read())
            Store(*peak);
    }

    void Store(PeakConstraint peak) {
        // The flag is cleared before ItemsChanged, because ShowItems picks the types to offer by
        // it. An edited reference is replaced in row 0; any other peak goes to the end.
        if (std::exchange(editingReference, false))
            items.front() = peak;
        else
            items.push_back(peak);
        ItemsChanged();
        editors->Clear();
    }

    // The peak is copied before the erase, which would invalidate a reference to it. The list is
    // redrawn before the peak is shown, so that its type is on offer: for a Rank reference the box
    // must first go from two types to four.
    void EditRow(int row) override {
        const PeakConstraint peak = items[row];
        editingReference = IsReference(row);
        if (!editingReference)
            items.erase(items.begin() + row);
        ItemsChanged();
        editors->Show(peak, QString::number(peak.mz));
    }

    void Reset() {
        // Otherwise the next peak would be written to the front of an empty list.
        editingReference = false;
        items.clear();
        ItemsChanged();
        editors->Clear();
    }

    PeakEditors* editors = new PeakEditors(this, [this] { return Limits(); });
    // Null until the constructor's body sets it, so nothing that asks IsReference, such as Limits
    // or ShowItems, may run before that.
    QRadioButton* relative = nullptr;
    /// The reference peak stays in the list while it is edited, since the others depend on it.
    bool editingReference = false;
};

class CDlgElementsValue final : public ListEditor<ElementCount> {
public:
    explicit CDlgElementsValue(CSearchConstraints& constraints)
        : ListEditor(ColumnList({"", "", ""}, ColumnWidths::Equal), constraints.elementCounts,
                     Message::TooManyElements) {
        constexpr int longestSymbol = 2;
        constexpr int countDigits = 2;
        for (const std::string& symbol : chem::ElementSymbols())
            element->addItem(FromUtf8(symbol));
        element->setEditable(true);
        element->setInsertPolicy(QComboBox::NoInsert);
        // Completion would turn a typed symbol into a longer one.
        element->setCompleter(nullptr);
        LimitLength(element->lineEdit(), longestSymbol);
        element->setCurrentText("C");
        relation->addItems({">", "<", "="});
        // The order matters: SetDigitsOnly deletes the edit's validator, while LimitLength wraps
        // the one it finds. Together they let through at most two digits, so up to 99.
        SetDigitsOnly(count);
        LimitLength(count, countDigits);

        QLayout* entry = LabelledAbove({{"&Element", element},
                                        {"<, =, or >", relation},
                                        {"than &number", count},
                                        {"", Button("&Add", [this] { Add(); })}});
        SetContent(Column({Group("Numbers of elements' atoms in the chemical formula",
                                 Column({entry, list, Note("The Delete key removes the selected rows.")}))}));
        connect(count, &QLineEdit::returnPressed, this, [this] { Add(); });
        // Works only while the list itself has the focus, so Delete in the entry boxes still
        // removes a character.
        new QShortcut(
            QKeySequence::Delete, list, [this] { DeleteSelected(); }, Qt::WidgetShortcut);
        ShowItems();
    }

private:
    QStringList Cells(const ElementCount& item) const override { return ElementCountCells(item); }

    void Add() {
        const auto symbol = CheckElement(element->currentText().trimmed());
        if (!symbol) {
            element->clearEditText();
            element->setFocus();
            return;
        }
        // The relation is stored as its character's code. An empty count is read as 0, so C, ">"
        // and no number give C > 0.
        const ElementCount item{*symbol, static_cast<CountRelation>(relation->currentText().front().unicode()),
                                LeadingInteger(count)};
        // A repeat has the same element, relation and number, so C > 5 and C < 10 can both be
        // listed.
        if (std::ranges::count(items, item) > 0)
            return;
        items.push_back(item);
        ItemsChanged();
    }

    void EditRow(int row) override {
        // Read before the row is erased. The row stays out of the list until it is added again,
        // and then comes last.
        const QStringList cells = Cells(items[row]);
        element->setCurrentText(cells[0]);
        relation->setCurrentText(cells[1]);
        count->setText(cells[2]);
        items.erase(items.begin() + row);
        ItemsChanged();
    }

    QComboBox* element = new QComboBox;
    QComboBox* relation = new QComboBox;
    QLineEdit* count = new CEditCR;
};

}  // namespace

// Turns the relation's code back into its character: C, '>' and 5 give "C", ">" and "5", which
// EditRow puts straight into the controls.
QStringList ElementCountCells(const ElementCount& item) {
    return {item.symbol, QChar(static_cast<char16_t>(item.relation)), QString::number(item.count)};
}

ConstraintEditor* MakePeaksEditor(CSearchConstraints& constraints) {
    return new CDlgEditPeaksChild(constraints);
}

ConstraintEditor* MakeElementCountsEditor(CSearchConstraints& constraints) {
    return new CDlgElementsValue(constraints);
}

}  // namespace zarnms
