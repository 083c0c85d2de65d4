/*
 * Builds the property pages on which columns are ticked in a list, and writes the ticks back to a
 * vector of column codes. `ColumnChooser` is the part they share: it fills the list from column
 * rows, turns codes into ticks on loading and ticks into codes on storing. Both steps are bound to
 * the page's fields, beside its other options. The hit page narrows its rows by a list of allowed
 * codes, the result page by asking a scratch property record what it would show.
 */
#include "display/properties/column_pages.h"

#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

#include "common/view/hit_columns.h"
#include "display/properties/column_rows.h"
#include "display/properties/option_pages.h"
#include "shell/dialogs/list_controls.h"

namespace zarnms {
namespace {

bool Contains(const std::vector<int>& codes, int code) {
    return std::ranges::find(codes, code) != codes.end();
}

/// A list with a check box for each column, over the codes of the chosen ones.
class ColumnChooser {
public:
    // Keeps a reference, so the vector must outlive the chooser and its copies. A copy works on
    // the same list and the same vector.
    explicit ColumnChooser(std::vector<int>& selected)
        : list(ColumnList({"", ""}, ColumnWidths::ByTitle)), selected(selected) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }

    // Ticks not yet stored are lost here, because the new rows take theirs from the vector. Each
    // row carries its code as item data, so rows may come in whatever order.
    void SetRows(const std::vector<ColumnRow>& rows) const {
        list->clear();
        for (const ColumnRow& row : rows)
            (new QTreeWidgetItem(list, {row.title, row.remark}))->setData(0, Qt::UserRole, row.code);
        Load();
    }

    void Load() const {
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            list->topLevelItem(row)->setCheckState(0, Contains(selected, CodeAt(row)) ? Qt::Checked : Qt::Unchecked);
    }

    // Edits the vector instead of rebuilding it: kept codes hold their order, new ones go to the
    // end, and codes without a row are untouched. With {3, 7, 9} and rows 3, 7 and 5, of which 3
    // and 5 are ticked, the result is {3, 9, 5}.
    void Store() const {
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->checkState(0) != Qt::Checked)
                std::erase(selected, CodeAt(row));
            else if (!Contains(selected, CodeAt(row)))
                selected.push_back(CodeAt(row));
        }
    }

    void BindTo(Fields& fields) const {
        // The lambdas hold copies of the chooser, since the page constructors have it only as a
        // local variable.
        fields.Bind([*this] { Load(); }, [*this] { Store(); });
    }

    QTreeWidget* const list;

private:
    int CodeAt(int row) const { return list->topLevelItem(row)->data(0, Qt::UserRole).toInt(); }

    std::vector<int>& selected;
};

std::vector<ColumnRow> OfferedResultRows(const ResultColumnOffer& offer, bool advanced) {
    // Every offered column is marked as selected in a temporary record, so that a row is not left
    // out merely because the user has it unticked.
    CDravoResViewProp everythingSelected;
    everythingSelected.allColumns = advanced;
    everythingSelected.SelectedColumns(offer.kind) = offer.columns;

    std::vector<ColumnRow> rows = ResultColumnRows(offer.kind);
    std::erase_if(rows, [&](const ColumnRow& row) {
        return !everythingSelected.IsColumnShown(row.code, offer.kind, offer.leaveOut);
    });
    return rows;
}

}  // namespace

CHitsViewPropPage::CHitsViewPropPage(const PagePlace& place, CHitsViewProp& prop, const std::vector<int>& allowed,
                                     std::vector<int>& selected, ColumnSet set)
    : CAnyViewPropPage(place, prop, "list-properties") {
    std::vector<ColumnRow> rows = HitColumnRows();
    std::erase_if(rows, [&](const ColumnRow& row) { return !Contains(allowed, row.code); });
    // Ticked columns come first, and both groups keep the order of the table: A, B, C, D with B
    // and D ticked become B, D, A, C. This happens once, so later ticks do not move a row.
    std::ranges::stable_partition(rows, [&](const ColumnRow& row) { return Contains(selected, row.code); });
    const ColumnChooser chooser(selected);
    chooser.SetRows(rows);
    chooser.BindTo(fields);

    // The defaults go into the vector at once, and `Load` then shows them. `EiHybrid` takes the
    // defaults of `EiHybridWithRi`; codes among them that have no row here stay in the vector
    // unseen.
    QPushButton* reset = Button("Default", [chooser, &selected, set] {
        selected = DefaultSelectedColumns(set == ColumnSet::EiHybrid ? ColumnSet::EiHybridWithRi : set);
        chooser.Load();
    });
    SetOptions({Group("Items to Display", Column({Row({ColumnSetCaption(set), Stretch(), reset}), chooser.list,
                                                  fields.CheckBox("Short Library Name", prop.shortLibraryName)})),
                Group("Structure View Options", Row({StructureSizeField(fields, prop.structureSize),
                                                     fields.CheckBox("&Structures Only", prop.structureOnly)})),
                fields.CheckBox("Clear History on Exit", prop.clearHistory)});
}

CDravoResPropPage::CDravoResPropPage(const PagePlace& place, CDravoResViewProp& prop, const ResultColumnOffer& offer)
    : CAnyViewPropPage(place, prop, "list-properties") {
    const ColumnChooser chooser(prop.SelectedColumns(offer.kind));
    chooser.SetRows(OfferedResultRows(offer, prop.allColumns));
    chooser.BindTo(fields);

    QCheckBox* advanced = fields.CheckBox("Include Advanced Results", prop.allColumns);
    // `Store` must come first, as `SetRows` clears the list and would drop the ticks made since
    // the last load. Columns that vanish with the advanced ones keep their codes in the vector.
    // The offer is captured by value because the slot runs after the constructor has returned.
    connect(advanced, &QCheckBox::clicked, this, [chooser, offer](bool on) {
        chooser.Store();
        chooser.SetRows(OfferedResultRows(offer, on));
    });
    SetOptions({Group("Items to Display", Column({chooser.list, advanced}))});
}

// The codes are the integers that the rows of `HitColumnRows` carry. A list in this form suits the
// `allowed` argument of `CHitsViewPropPage`, which tests only for membership, so the order here
// has no effect there.
std::vector<int> OtherSearchColumns() {
    using enum HitColumn;
    std::vector<int> codes;
    for (const HitColumn column : {Number, Library, Synonyms, LibraryRi, Databases, PrecursorType, InstrumentType,
                                   Energy, MolecularWeight, Formula, Name})
        codes.push_back(static_cast<int>(column));
    return codes;
}

}  // namespace zarnms
