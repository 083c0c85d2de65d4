/*
 * Compares the structure that was searched for with one hit at a time: their pictures, and how
 * often each substructure group occurs in either. The sample's counts are worked out once, from
 * its molecule, when the dialog is built. A change of the current hit reads that hit's spectrum
 * and rebuilds the picture and the whole group table. The rows of the hit list stand in the order
 * of the collected heads, so a row number serves as the index of its head.
 */
#include <QGroupBox>

#include <map>

#include "common/engine_client/search_engine.h"
#include "common/engine_client/structure_queries.h"
#include "common/text/names.h"
#include "display/structure/structure_dialogs.h"
#include "search/model/hit_list.h"
#include "search/model/hit_reports.h"
#include "search/substructures/substructure_dialogs.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/list_controls.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

using GroupCounts = std::vector<StructureGroupCount>;

/// Numbers and counts stand centred under their titles.
void CentreColumns(QTreeWidgetItem& item, int columns) {
    for (int column = 0; column < columns; ++column)
        item.setTextAlignment(column, Qt::AlignCenter);
}

class CDlgGroupNames final : public Dialog {
public:
    CDlgGroupNames(QWidget* parent, const CHitsCB& hits)
        : Dialog(parent, "Structure Search Info", "structure-search-info"),
          engine(hits.Engine()),
          heads(CollectHeadNames(hits)),
          queryGroups(CalculateStructureVector(hits.Search().query->molecule).value_or(GroupCounts())) {
        // One row at a time, since the right side has room for a single hit.
        hitList->setSelectionMode(QAbstractItemView::SingleSelection);
        CentreColumns(*hitList->headerItem(), centredHitColumns);
        CentreColumns(*groupList->headerItem(), centredGroupColumns);
        for (const HeadName& head : heads)
            CentreColumns(*new QTreeWidgetItem(hitList, {QString::number(hitList->topLevelItemCount() + 1),
                                                         DecodeGreekLetters(head.name)}),
                          centredHitColumns);
        connect(hitList, &QTreeWidget::currentItemChanged, this,
                [this] { ShowHitGroups(hitList->currentIndex().row()); });

        QHBoxLayout* structures = Row({Group("Sample", Column({new StructureBox(hits.Search().query->molecule)})),
                                       Group("Hit", Column({hitPicture}))});
        QHBoxLayout* content = Row({hitList, Column({structures, groupList})});
        content->setStretch(0, 1);
        content->setStretch(1, 2);
        SetContent(content);
        resize(920, 580);
        hitList->setCurrentItem(hitList->topLevelItem(0));
        // With an empty hit list no item becomes current and no signal comes, so this call fills
        // the table with the sample's groups alone, for row -1. With hits it only builds the same
        // content again.
        ShowHitGroups(hitList->currentIndex().row());
    }

private:
    enum ColumnIndex { SampleColumn = 1, HitColumn };
    static constexpr int centredHitColumns = 1;
    // Columns 0 to 2, the number and both frequencies, are centred; the name in column 3 is not.
    static constexpr int centredGroupColumns = HitColumn + 1;

    void ShowHitGroups(int row) {
        const auto hit = row >= 0 ? ReadSpectrum(engine, heads[row].locator) : std::nullopt;
        hitPicture->SetMolecule(hit ? (*hit)->molecule : CMolecule());

        groupList->clear();
        // Made anew on each call, because clearing the list deletes the items that an earlier map
        // pointed to.
        std::map<int, QTreeWidgetItem*> rowOfGroup;
        // Both passes share the map, so a group found in both structures gets one row. If the
        // sample has group 5 twice, and the hit has group 5 once and group 7 three times, row 1
        // reads 2 and 1, and row 2 has an empty sample cell and a 3.
        const auto show = [&](const GroupCounts& counts, ColumnIndex column) {
            for (const auto& [group, count] : counts) {
                // A group without a name in the list is left out, which also keeps the index below
                // within range.
                if (group < 0 || group >= groupNames.size())
                    continue;
                // The lookup inserts an empty entry for a new group, so the map's size already
                // counts it and numbering starts at 1. The reference stores the new item in the
                // map.
                QTreeWidgetItem*& item = rowOfGroup[group];
                if (!item) {
                    item =
                        new QTreeWidgetItem(groupList, {QString::number(rowOfGroup.size()), "", "", groupNames[group]});
                    CentreColumns(*item, centredGroupColumns);
                }
                item->setText(column, QString::number(count));
            }
        };
        // The sample goes first, so its groups head the table and those found only in the hit
        // follow.
        show(queryGroups, SampleColumn);
        if (hit) {
            // The hit's counts are looked up by library and ID number, unlike the sample's, which
            // come from its molecule. If there are none, the hit column stays empty.
            const auto counts =
                GetStructureGroupCounts(engine.Libraries(), (*hit)->locator.libraryIndex, (*hit)->idNumber);
            show(counts.value_or(GroupCounts()), HitColumn);
        }
    }

    // A reference, so the hit list's engine must outlive the dialog; the heads are a copy of its
    // own.
    const CSearchEngine& engine;
    std::vector<HeadName> heads;
    GroupCounts queryGroups;
    QStringList groupNames = StructureGroupNames();
    QTreeWidget* hitList = ColumnList({"  #  ", "Hits"}, ColumnWidths::ByTitle);
    QTreeWidget* groupList =
        ColumnList({"  #  ", "Frequencies(Sample)", "Frequencies(Hit)", "Substructure"}, ColumnWidths::ByTitle);
    StructureBox* hitPicture = new StructureBox;
};

}  // namespace

void ShowStructureSearchInfo(SharedState& workbench, const CHitsCB& hits) {
    CDlgGroupNames(workbench.MainWindow(), hits).Run();
}

}  // namespace zarnms
