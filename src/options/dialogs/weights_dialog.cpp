/*
 * Lists the structure groups of a similarity search in a table, those of the query first, and lets
 * the user change one weight at a time. The table is only a view: a number entered goes into the
 * caller's GroupWeightsEdit, the weight column is then rewritten from it, and the edit line is
 * refilled from the selected row. Accepted numbers are therefore in that object before the dialog
 * is confirmed. EditGroupWeights passes the dialog as a callback to its overload, which prepares
 * the weights and decides when to open it.
 */
#include "options/dialogs/weights_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "base/numbers.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/structure_queries.h"
#include "options/controls/edits.h"
#include "platform/strings.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/edit_cr.h"
#include "shell/dialogs/elided_label.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/list_controls.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

class CDlgWeights final : public Dialog {
public:
    CDlgWeights(QWidget* parent, GroupWeightsEdit& weights)
        : Dialog(parent, "Customize weights", "structure-weights"), weights(weights) {
        rows = weights.groups;
        // Groups that the query lacks follow with a count of 0. With five weights and a query that
        // has groups 3 and 1, the rows are 3, 1, 0, 2, 4.
        for (int group = 0; group < std::ssize(weights.current); ++group) {
            if (std::ranges::count(weights.groups, group, &StructureGroupCount::group) == 0)
                rows.push_back({group, 0});
        }
        for (const auto& [group, count] : rows) {
            auto* item = new QTreeWidgetItem(list, {QString::number(count), "", weights.names.value(group)});
            item->setTextAlignment(weightColumn, Qt::AlignRight | Qt::AlignVCenter);
        }
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setCurrentItem(list->topLevelItem(0));
        list->setMinimumSize(420, 300);
        SetWidthInDigits(newWeight, integerDigits);
        newWeight->setToolTip(Sprintf("0 to %d. Press Enter to give it to the selected substructure", highestWeight));

        // The lambda captures only `this`, so the member must be named through it: plain `weights`
        // would mean the constructor's parameter.
        QPushButton* reset = Button("Set &default weights", [this] {
            this->weights.current = this->weights.defaults;
            ShowWeights();
        });
        QHBoxLayout* editRow = Row({"&New weight", newWeight, groupName});
        editRow->setStretchFactor(groupName, 1);
        SetContent(Column({list, editRow, Row({"Press Enter to apply a new weight.", Stretch(), reset})}));
        connect(list, &QTreeWidget::currentItemChanged, this, [this] { ShowWeightRow(); });
        connect(newWeight, &QLineEdit::returnPressed, this, [this] { OnWeightEntered(); });
        ShowWeights();
    }

private:
    static constexpr int weightColumn = 1;
    static constexpr int nameColumn = 2;
    static constexpr int highestWeight = 10000;

    // The items were added in the order of `rows`, so a table row serves as an index there, and
    // the group found there as the index of the weight. Sorting the table would break this.
    void ShowWeights() {
        for (int row = 0; row < std::ssize(rows); ++row)
            list->topLevelItem(row)->setText(weightColumn, QString::number(weights.current[rows[row].group]));
        ShowWeightRow();
    }

    // Reads the cells and not the weights, so the weight column must be up to date first. Without
    // a current item both controls are emptied.
    void ShowWeightRow() {
        const QTreeWidgetItem* item = list->currentItem();
        newWeight->setText(item ? item->text(weightColumn) : QString());
        groupName->SetFullText(item ? item->text(nameColumn) : QString());
    }

    void OnWeightEntered() {
        const int row = list->currentIndex().row();
        // Only a whole number is a weight: read by its leading digits, "1,000" gave 1 and a letter 0.
        const auto weight = ParseNumber<int>(newWeight->text().toStdString());
        if (row < 0 || !Require(weight && *weight >= 0 && *weight <= highestWeight,
                                Sprintf("Please enter weight between 0 and %d", highestWeight)))
            return;
        weights.current[rows[row].group] = *weight;
        ShowWeights();
        list->setFocus();
    }

    GroupWeightsEdit& weights;
    /// The query's groups, and then all others.
    std::vector<StructureGroupCount> rows;
    QTreeWidget* list = ColumnList({"  #  ", "Weight", "Substructure"}, ColumnWidths::ByTitle);
    CEditCR* newWeight = new CEditCR;
    ElidedLabel* groupName = new ElidedLabel;
};

}  // namespace

// The reference to the weights is only used while Run lasts, so they need not outlive the
// callback.
bool EditGroupWeights(SharedState& workbench, const CMolecule& molecule) {
    return EditGroupWeights(
        workbench.Engine().StructureGroupWeights(), molecule,
        [&workbench](GroupWeightsEdit& weights) { return CDlgWeights(workbench.MainWindow(), weights).Run(); });
}

}  // namespace zarnms
