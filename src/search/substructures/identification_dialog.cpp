#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "platform/strings.h"
#include "search/substructures/substructure_dialogs.h"
#include "search/substructures/substructure_report.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/list_controls.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

/// In line heights: room for both columns, and for every candidate weight without scrolling.
constexpr QSize weightTableLines(11, 7);

class CDlgSubStructsIdent final : public Dialog {
public:
    CDlgSubStructsIdent(SharedState& workbench, SubstructureInfo estimates)
        : Dialog(workbench.MainWindow(), "Substructure Information", "substructures"),
          table(workbench.Engine().Substructures()),
          info(std::move(estimates)) {
        QTreeWidget* weights = ColumnList({"MW", "Prob. (%)"}, ColumnWidths::Equal);
        weights->setSelectionMode(QAbstractItemView::NoSelection);
        // Nothing in it can be chosen: with the keyboard there, its first row would look chosen.
        weights->setFocusPolicy(Qt::NoFocus);
        weights->setFixedSize(weightTableLines * fontMetrics().height());
        for (const QStringList& cells : WeightCells(info))
            new QTreeWidgetItem(weights, cells);

        QGroupBox* halogens = Group("Chlorine and bromine", Column({Note(info.chlorineBromine), Stretch()}));
        QHBoxLayout* estimatesRow = Row({Group("Molecular weight", Column({weights, Stretch()})), halogens});
        estimatesRow->setStretchFactor(halogens, 1);
        description->setMinimumHeight(2 * fontMetrics().lineSpacing());
        description->setAlignment(Qt::AlignTop);
        QGroupBox* findings = Group("Substructures", Column({Row({present, absent, inUse}), description}));
        QVBoxLayout* content = Column({Note("Search Pattern: " + info.unknownName), estimatesRow, findings});
        content->setStretchFactor(findings, 1);
        SetContent(content);

        const auto customize = [this, &workbench] {
            if (CustomizeSubstructures(workbench))
                FillLists();
        };
        // It tells the user of a failure.
        const auto print = [this] { static_cast<void>(CPrintSubstructureIdent(info, table).Print(this)); };
        Buttons().setStandardButtons(QDialogButtonBox::Ok);
        Buttons().addButton(Button("&Customize", customize), QDialogButtonBox::ActionRole);
        Buttons().addButton(Button("&Print", print), QDialogButtonBox::ActionRole);

        for (QTreeWidget* list : {present, absent, inUse}) {
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] { Describe(*list); });
            list->installEventFilter(this);
        }
        FillLists();
        resize(860, 580);
    }

private:
    /// A list that gains the focus selects its focused row, its first when none was focused yet, and one that loses it
    /// to another control gives up its selection, so that the description is always of the list in use.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* list = qobject_cast<QTreeWidget*>(watched);
        if (list != nullptr && event->type() == QEvent::FocusIn) {
            if (list->currentItem() == nullptr)
                list->setCurrentItem(list->topLevelItem(0));
            if (list->currentItem() != nullptr)
                list->currentItem()->setSelected(true);
        } else if (list != nullptr && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                list->clearSelection();
        }
        return Dialog::eventFilter(watched, event);
    }

    void AddRow(QTreeWidget* list, const QString& number, int index) const {
        (new QTreeWidgetItem(list, {number, table[index].name}))->setData(0, Qt::UserRole, index);
    }

    void FillLists() {
        for (QTreeWidget* list : {present, absent, inUse})
            list->clear();
        for (const auto& [probability, index] : info.Present(table))
            AddRow(present, Sprintf("%02d", probability), index);
        for (const auto& [probability, index] : info.Absent(table))
            AddRow(absent, Sprintf("%02d", probability), index);
        for (int index = 0; index < std::ssize(table); ++index) {
            if (table[index].selected)
                AddRow(inUse, QString::number(inUse->topLevelItemCount() + 1), index);
        }
        // A list left empty that had the focus kept showing its old rows on the screen until it was clicked, as if
        // the substructures just left out were still estimated present.
        for (QTreeWidget* list : {present, absent, inUse})
            list->viewport()->update();
    }

    /// The three lists share one selection.
    void Describe(const QTreeWidget& chosen) {
        const QTreeWidgetItem* item = chosen.selectedItems().value(0);
        for (QTreeWidget* list : {present, absent, inUse}) {
            if (item && list != &chosen)
                list->clearSelection();
        }
        description->setText(item ? table[item->data(0, Qt::UserRole).toInt()].description : QString());
    }

    const std::vector<SubstructureEntry>& table;
    SubstructureInfo info;
    QTreeWidget* present = ColumnList({"Prob. (%)", "Present"}, ColumnWidths::ByTitle);
    QTreeWidget* absent = ColumnList({"Prob. (%)", "Absent"}, ColumnWidths::ByTitle);
    QTreeWidget* inUse = ColumnList({"  #  ", "Substructure"}, ColumnWidths::ByTitle);
    QLabel* description = Note({});
};

}  // namespace

void ShowSubstructureIdentification(SharedState& workbench, const CHitsCB& hits) {
    CDlgSubStructsIdent(workbench, SubstructureInfo::From(hits)).Run();
}

}  // namespace zarnms
