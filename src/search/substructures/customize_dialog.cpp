/*
 * Lets the user mark which substructures are in use, in a dialog with the full table on the left
 * and the marked ones on the right. The dialog works on its own flags, one per table entry, and
 * the buttons and the Open command change those flags and then redraw the right list from them.
 * Only when the dialog is accepted does CustomizeSubstructures copy the flags into the engine's
 * table, so cancelling leaves the table as it was. The rows hold their table index as item data,
 * which ties both lists to the flags.
 */
#include <QApplication>
#include <QPushButton>

#include "base/error.h"
#include "platform/messages.h"
#include "search/model/substructure_info.h"
#include "search/substructures/substructure_dialogs.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/file_settings.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/list_controls.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

class CDlgSubStructsCustomize final : public Dialog {
public:
    CDlgSubStructsCustomize(const std::vector<SubstructureEntry>& table, CProgramOptions& options)
        : Dialog(QApplication::activeModalWidget(), "Customized set of Structures", "substructures"),
          table(table),
          options(options) {
        for (const SubstructureEntry& entry : table)
            set.push_back(entry.selected);
        // The full list is filled this once and never changes; only the customized one is redrawn.
        Fill(*full, SubstructureSet(table.size(), true));
        Fill(*chosen, set);

        SetContent(Row({Column({"Full set of structures:", full}),
                        Column({Stretch(), MoveButton(">--Add->", *full, true),
                                Button(">-Add All->", [this] { SetAll(true); }), MoveButton("<-Omit-<", *chosen, false),
                                Button("<-Omit All-<", [this] { SetAll(false); }), Stretch()}),
                        Column({"Customized set:", chosen})}));
        Buttons().addButton(Button("O&pen", [this] { Open(); }), QDialogButtonBox::ActionRole);
        Buttons().addButton(Button("&Save", [this] { Save(); }), QDialogButtonBox::ActionRole);
        resize(720, 480);
    }

    /// As long as the table.
    SubstructureSet set;

private:
    // The shown number counts rows and is not the table index. With flags 0, 1, 1 the rows read 1
    // and 2 but carry the indexes 1 and 2 of a table that starts at 0. The flags must be at least
    // as long as the table.
    void Fill(QTreeWidget& list, const SubstructureSet& shown) const {
        list.clear();
        for (int index = 0; index < std::ssize(table); ++index) {
            if (!shown[index])
                continue;
            auto* row = new QTreeWidgetItem(&list, {QString::number(list.topLevelItemCount() + 1), table[index].name});
            row->setData(0, Qt::UserRole, index);
        }
    }

    // Sets the flags of the selected rows of the source to the given value; adding a structure
    // that is already in the set changes nothing. The lambdas refer to the list widget itself, not
    // to the parameter, so they stay valid after this returns.
    QPushButton* MoveButton(const QString& text, QTreeWidget& source, bool inUse) {
        QPushButton* button = Button(text, [this, &source, inUse] {
            for (const QTreeWidgetItem* row : source.selectedItems())
                set[row->data(0, Qt::UserRole).toInt()] = inUse;
            // This has to wait for the end of the loop: when the source is the customized list,
            // refilling it deletes the rows being walked.
            Fill(*chosen, set);
        });
        button->setEnabled(false);
        connect(&source, &QTreeWidget::itemSelectionChanged, button,
                [button, &source] { button->setEnabled(!source.selectedItems().isEmpty()); });
        return button;
    }

    void SetAll(bool inUse) {
        set.assign(table.size(), inUse);
        Fill(*chosen, set);
    }

    // The common path of Open and Save: ask for a file, pass the answer to the settings, then act
    // on the path. A cancelled choice changes nothing. An Error thrown by the action is shown here
    // and the dialog stays open, with the settings already updated.
    template <typename Choose, typename Act>
    void WithFile(Choose choose, const QString& title, CImpExp& settings, Act act) {
        const auto file = choose(this, {.title = title,
                                        .filters = "MS Substructural Set  (*.SST)|*.SST|All Files (*.*)|*.*||",
                                        .folder = settings.dir,
                                        .filter = settings.filter});
        if (!file)
            return;
        TakeDialogResult(settings, *file);
        try {
            act(ToPath(file->path));
        } catch (const Error& error) {
            ShowError(error.what());
        }
    }

    void Open() {
        WithFile(ChooseFileToOpen, "Open Substructural Set", options.substructureImport, [this](const auto& path) {
            // Without a readable set the function returns before any flag is touched, so the
            // user's current choice survives.
            const auto read = ReadSubstructureSet(path);
            if (!read) {
                ShowMessageById(Message::InvalidSubstructureSet, path);
                return;
            }
            // A set saved when the engine knew fewer substructures says nothing of the others, which keep what the
            // table has for them, as OK will leave them.
            for (std::size_t index = 0; index < set.size(); ++index)
                set[index] = index < read->size() ? (*read)[index] : table[index].selected;
            Fill(*chosen, set);
        });
    }

    // Writes the flags as they stand in the dialog, whether or not it is accepted afterwards.
    void Save() {
        WithFile(ChooseFileToSave, "Specify the file to save Substructural Set", options.substructureExport,
                 [this](const auto& path) { WriteSubstructureSet(path, set); });
    }

    const std::vector<SubstructureEntry>& table;
    CProgramOptions& options;
    QTreeWidget* full = ColumnList({"  #  ", "Structure"}, ColumnWidths::ByTitle);
    QTreeWidget* chosen = ColumnList({"  #  ", "Structure"}, ColumnWidths::ByTitle);
};

}  // namespace

bool CustomizeSubstructures(SharedState& workbench) {
    std::vector<SubstructureEntry>& table = workbench.Engine().Substructures();
    CDlgSubStructsCustomize dialog(table, workbench.Options());
    if (!dialog.Run())
        return false;
    // The two lengths agree, because the flags are made from this table and later changes keep
    // their number. The result is true after OK even if no flag differs.
    for (std::size_t index = 0; index < table.size(); ++index)
        table[index].selected = dialog.set[index];
    return true;
}

}  // namespace zarnms
