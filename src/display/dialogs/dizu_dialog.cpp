/*
 * Runs a dialog over a copy of the caller's options, in which one list holds the colours of both
 * kinds and the radio buttons decide which of its rows are visible.
 */
#include "display/dialogs/dizu_dialog.h"

#include <QGroupBox>

#include "common/view/peak_colors.h"
#include "drawing/view_style.h"
#include "shell/dialogs/color_list_box.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

// The first three entries of `options.colors`, and so of the list, are the DIZU colours; the
// glycan colours follow from row 3.
constexpr int dizuColorCount = 3;

/// The list holds all colours, and hides those of the kind that is not chosen.
class CDlgDizu : public Dialog {
public:
    CDlgDizu(QWidget* parent, DizuOptions& options) : Dialog(parent, "DIZU Options", "dizu-options") {
        const auto kinds = fields.RadioButtons(options.displayDizuColor,
                                               {{true, "Display &DIZU type"}, {false, "Display &Glycan Type"}});
        for (const auto& [id, color] : options.colors)
            list->AddColor(ColorName(id), ToQColor(color));
        fields.Bind([] {},
                    [this, &options] {
                        // Row n goes back to `colors[n]`, so the list has to keep the order in
                        // which it was filled. Hidden rows are stored as well.
                        for (int row = 0; row < list->count(); ++row)
                            options.colors[row].color = ToViewColor(list->Color(row));
                    });
        ShowColors(options.displayDizuColor);
        connect(kinds[0], &QRadioButton::toggled, this, &CDlgDizu::ShowColors);

        SetContent(Column({kinds[0], kinds[1], Group("Peak Colors", Column({list})),
                           fields.CheckBox("Show &annotation", options.showAnnotation)}));
    }

private:
    // With `dizu` true, rows 0 to 2 are visible, else those from row 3 on. The current row moves
    // along, since the old one may now be hidden.
    void ShowColors(bool dizu) {
        for (int row = 0; row < list->count(); ++row)
            list->setRowHidden(row, (row < dizuColorCount) != dizu);
        list->setCurrentRow(dizu ? 0 : dizuColorCount);
    }

    CColorListBoxEx* list = new CColorListBoxEx;
};

}  // namespace

bool EditDizuOptions(QWidget* parent, DizuOptions& options) {
    DizuOptions edited = options;
    if (!CDlgDizu(parent, edited).Run())
        return false;
    options = edited;
    return true;
}

}  // namespace zarnms
