/*
 * Lets the user choose which libraries to search and in what order, by moving names from a list of
 * those on offer to a list of those included. The two lists are the working state: the order is
 * read when the picker is built and written back by Store. Buttons, double clicks and keys lead to
 * AddSelected, RemoveSelected or MoveCurrent, which end in Update, where the buttons and the size
 * text are brought into line. The dialog wraps one picker and uses its Store as a check.
 */
#include "options/controls/library_picker.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/structure_queries.h"
#include "common/libraries/library_list.h"
#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

/// Stands under an empty list of libraries to search, which would otherwise say nothing.
const QString emptyHint = "Double-click a library on the left to search it.";

/// Names cannot be edited in place, so typing any character removes the selected ones, as the Delete key does. The
/// space bar keeps its work of selecting the current name.
class CLibsSelectedListBox final : public QListWidget {
public:
    explicit CLibsSelectedListBox(std::function<void()> removeSelected) : removeSelected(std::move(removeSelected)) {}

private:
    void keyPressEvent(QKeyEvent* key) override {
        const bool printable = !key->text().isEmpty() && key->text().front().isPrint() && key->key() != Qt::Key_Space;
        // With Ctrl or Alt held a character is a command, so Ctrl+A still reaches the list and
        // selects all. Delete removes with or without them.
        const bool typed = (printable || key->key() == Qt::Key_Backspace) &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed || key->key() == Qt::Key_Delete)
            removeSelected();
        else
            QListWidget::keyPressEvent(key);
    }

    std::function<void()> removeSelected;
};

class CDlgLibsToSearchChrom final : public Dialog {
public:
    CDlgLibsToSearchChrom(QWidget* parent, CLibraryList& libraries, SearchKind kind)
        : Dialog(parent, "Libraries", "libraries-to-search") {
        auto* picker = new CDlgLibsChild(libraries, kind);
        // The check does the saving too: Store writes the order, or returns false after a message
        // when the choice is refused.
        fields.Check(picker, [picker] { return picker->Store(); });
        SetContent(Column({picker}));
    }
};

}  // namespace

CDlgLibsChild::CDlgLibsChild(CLibraryList& libraries, SearchKind kind)
    : libraries(libraries),
      kind(kind),
      available(new QListWidget),
      included(new CLibsSelectedListBox([this] { RemoveSelected(); })),
      includedSize(new QLabel),
      add(Button(">> Add >>", [this] { AddSelected(); })),
      remove(Button("Remove", [this] { RemoveSelected(); })),
      up(Button("Move Up", [this] { MoveCurrent(-1); })),
      down(Button("Move Down", [this] { MoveCurrent(1); })) {
    const QStringList offered = libraries.GetNamesForSearchKind(kind);
    available->addItems(offered);
    // Linked parts stand in the search order but are not listed, so they are also absent from the
    // names that Store passes on.
    for (const int index : libraries.SearchOrder(kind)) {
        if (!libraries[index].isLinkedPart)
            included->addItem(libraries[index].name);
    }
    available->setAccessibleName("Available libraries");
    add->setToolTip("Search the selected libraries too");
    remove->setToolTip("Do not search the selected libraries");
    up->setToolTip("Search this library earlier");
    down->setToolTip("Search this library later");

    auto* availableLabel = new QLabel("Available " + DescribeSize(offered));
    availableLabel->setBuddy(available);
    auto* includedLabel = new QLabel("Included Libs:");
    includedLabel->setBuddy(included);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(availableLabel, 0, 0, 1, 2);
    grid->addWidget(available, 1, 0);
    grid->addLayout(Column({add, remove, up, down, Stretch()}), 1, 1);
    grid->addWidget(includedLabel, 0, 2);
    grid->addWidget(included, 1, 2);
    includedSize->setWordWrap(true);
    grid->addWidget(includedSize, 2, 2);

    for (QListWidget* list : {available, included}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(list, &QListWidget::itemSelectionChanged, this, &CDlgLibsChild::Update);
    }
    connect(available, &QListWidget::itemDoubleClicked, this, &CDlgLibsChild::AddSelected);
    Update();
}

bool CDlgLibsChild::Store() {
    // A structure search is the one kind that may be left with no libraries.
    if (included->count() == 0 && kind != SearchKind::Structure) {
        ShowMessageById(Message::NoLibrariesSpecified);
        return false;
    }
    libraries.SetSearchOrder(IncludedNames(), kind);
    return true;
}

QStringList CDlgLibsChild::IncludedNames() const {
    QStringList names;
    for (int row = 0; row < included->count(); ++row)
        names += included->item(row)->text();
    return names;
}

QString CDlgLibsChild::DescribeSize(const QStringList& names) const {
    const bool structures = kind == SearchKind::Structure;
    int sum = 0;
    for (const QString& name : names)
        sum += structures ? CountLibraryStructureVectors(libraries, name) : CountLibrarySpectra(libraries, name);
    const char* one = structures ? "Structure" : "Spectrum";
    const char* many = structures ? "Structures" : "Spectra";
    // Zero takes the plural: "0 Spectra in 0 Libraries", but "1 Spectrum in 1 Library".
    return Sprintf("%d %s in %d %s", sum, sum == 1 ? one : many, names.size(),
                   names.size() == 1 ? "Library" : "Libraries");
}

void CDlgLibsChild::AddSelected() {
    for (int row = 0; row < available->count(); ++row) {
        const QListWidgetItem* item = available->item(row);
        // A name already included is not added again. New ones go to the end, in the order of the
        // left list.
        if (item->isSelected() && !IncludedNames().contains(item->text()))
            included->addItem(item->text());
    }
    // Adding a row changes no selection, so the size text and the buttons have to be refreshed
    // here.
    Update();
}

void CDlgLibsChild::RemoveSelected() {
    // Deleting an item takes it out of its list. selectedItems returns a separate list, so the
    // deletions do not disturb the loop.
    qDeleteAll(included->selectedItems());
    Update();
}

// Relies on Update, which enables the two buttons just for a single selected row with room to
// move. Without that there might be no first item, or row + step might lie outside the list.
void CDlgLibsChild::MoveCurrent(int step) {
    const int row = included->row(included->selectedItems().constFirst());
    // The item is taken out before it is put back, so the new index counts the rows without it: in
    // A, B, C, moving B down inserts it at 2 in A, C and gives A, C, B.
    included->insertItem(row + step, included->takeItem(row));
    // Selects the moved row again, so that the same button can be pressed repeatedly.
    included->setCurrentRow(row + step, QItemSelectionModel::ClearAndSelect);
    Update();
}

void CDlgLibsChild::Update() {
    const QList<QListWidgetItem*> selected = included->selectedItems();
    // No selected row, or several, gives -1, which fails both tests for moving below.
    const int onlyRow = selected.size() == 1 ? included->row(selected.first()) : -1;
    add->setEnabled(!available->selectedItems().isEmpty());
    remove->setEnabled(!selected.isEmpty());
    up->setEnabled(onlyRow > 0);
    down->setEnabled(onlyRow >= 0 && onlyRow < included->count() - 1);
    includedSize->setText(included->count() > 0 ? DescribeSize(IncludedNames()) : emptyHint);
}

bool ChooseLibrariesToSearch(QWidget* parent, CLibraryList& libraries, SearchKind kind) {
    return CDlgLibsToSearchChrom(parent, libraries, kind).Run();
}

}  // namespace zarnms
