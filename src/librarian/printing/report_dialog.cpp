/*
 * Lets the user pick spectra from a numbered list and set the contents of a printed report, and
 * prints such a report for the Librarian's list. The dialog edits a copy of the options, and
 * RunPrintReportDialog copies it back on acceptance alone. What it returns are positions in the
 * list of names, not the numbers shown beside them. PrintSpecListReport builds the names row by
 * row, so it can use these positions as rows to read the spectra that it passes to CPrintReport.
 */
#include "librarian/printing/report_dialog.h"

#include <QGroupBox>
#include <QListView>
#include <QStringListModel>

#include <algorithm>
#include <numeric>

#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/unread_records.h"
#include "common/text/names.h"
#include "platform/strings.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

// The list of names on one side and the contents on the other. Spectra are chosen either as the
// first so many or by selection in the list, and the check box for the first switches between the
// two.
class CDlgPrintReport final : public Dialog {
public:
    CDlgPrintReport(QWidget* parent, const QStringList& names, const CReportOptions& initial, bool hasSearchSpectrum,
                    std::span<const int> numbers)
        : Dialog(parent, "Print Report", "printing"), options(initial) {
        // Positions past the end of the given numbers fall back to counting from 1: with the
        // numbers 7 and 9, position 1 shows 9 and position 2 shows 3.
        const auto numberOf = [numbers](qsizetype position) {
            return position < std::ssize(numbers) ? numbers[position] : static_cast<int>(position) + 1;
        };
        int widest = 0;
        for (qsizetype position = 0; position < names.size(); ++position)
            widest = std::max(widest, numberOf(position));
        // Figure spaces are as wide as digits, so that the names stand in one column.
        constexpr QChar figureSpace(0x2007);
        // The widest number sets the field for all rows: with 120 as the largest, 7 gets two
        // figure spaces in front.
        const auto digits = static_cast<int>(QString::number(widest).size());
        QStringList rows;
        for (const QString& name : names) {
            // The size of the rows so far is the position of the row being made. The name is
            // filled in last, so a percent sign and digit inside it are not taken for a place to
            // fill.
            rows +=
                QString("%1.  %2").arg(numberOf(rows.size()), digits, 10, figureSpace).arg(DecodeGreekLetters(name));
        }
        // The model has to be set before the selection model is used below, since setting it gives
        // the view a new one.
        list->setModel(new QStringListModel(rows, this));
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The keyboard starts at the first name, which is printed only once the user picks it.
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        SetContent(Row({SpectraGroup(hasSearchSpectrum), ContentsGroup()}));
        resize(620, 380);
    }

    std::vector<int> Chosen() const {
        std::vector<int> positions;
        if (options.firstHits) {
            // The count is held within the list: 5 hits asked of 3 rows give positions 0, 1 and 2,
            // and a negative count gives none.
            positions.resize(std::clamp(options.firstHitsNumber, 0, list->model()->rowCount()));
            std::iota(positions.begin(), positions.end(), 0);
        } else {
            for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
                positions.push_back(index.row());
            // The view reports the selection in no promised order, and the report should follow
            // the list.
            std::ranges::sort(positions);
        }
        return positions;
    }

    // The dialog's own copy. The caller's options stay untouched until RunPrintReportDialog takes
    // this one over.
    CReportOptions options;

private:
    QWidget* SpectraGroup(bool hasSearchSpectrum) {
        QCheckBox* first = fields.CheckBox("&First", options.firstHits);
        QLineEdit* count = fields.Integer(options.firstHitsNumber);
        EnableWith(first, {count});
        // Rows left selected in a disabled list would look chosen although Chosen ignores them, so
        // they are cleared. The direct call sets the starting state, because the signal tells of
        // later changes only.
        const auto followFirst = [this](bool on) {
            list->setDisabled(on);
            if (on)
                list->clearSelection();
        };
        followFirst(first->isChecked());
        connect(first, &QCheckBox::toggled, this, followFirst);

        QCheckBox* unknown = fields.CheckBox("Include search spectr&um", options.unknown);
        unknown->setEnabled(hasSearchSpectrum);
        return Group("Spectra", Column({Row({first, count, "hits to print", Stretch()}), list, unknown}));
    }

    QWidget* ContentsGroup() {
        QGroupBox* group = Group("Contents", Column({fields.CheckBox("&Plot", options.plot),
                                                     fields.CheckBox("&Structure", options.structure),
                                                     fields.CheckBox("Compound  &Information", options.compoundInfo),
                                                     fields.CheckBox("&Ten Largest Peaks", options.tenLargestPeaks),
                                                     fields.CheckBox("m/z Intensity &List", options.intensityList),
                                                     fields.CheckBox("S&ynonyms", options.synonyms),
                                                     fields.CheckBox("&RI", options.retentionIndices), Stretch()}));
        group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        return group;
    }

    // Created before the constructor's body runs, which fills it before SpectraGroup puts it into
    // the layout.
    QListView* list = new QListView;
};

}  // namespace

// An empty result can mean Cancel or an accepted dialog with nothing chosen; in the second case
// the options have still been taken over.
std::vector<int> RunPrintReportDialog(QWidget* parent, const QStringList& names, CReportOptions& options,
                                      bool hasSearchSpectrum, std::span<const int> numbers) {
    CDlgPrintReport dialog(parent, names, options, hasSearchSpectrum, numbers);
    if (!dialog.Run())
        return {};
    options = dialog.options;
    return dialog.Chosen();
}

bool PrintSpecListReport(SharedState& workbench, const ReportStyle& style) {
    // Numbered as the "#" column numbers them, which removals and sorting leave as they were: numbered by their
    // places, the rows of a sorted list, or of one that has lost rows, would read as other spectra, among names that
    // are often the same.
    QStringList names;
    std::vector<int> numbers;
    for (int row = 0; row < workbench.SpecList()->GetCount(); ++row) {
        names += workbench.SpecList()->GetAt(row).name;
        numbers.push_back(workbench.SpecList()->GetListNumber(row));
    }

    // A reference to the shared options, so what the user accepts is there for the next report.
    // Only the choice of first hits is reset, so that the dialog opens with the list ready for
    // picking.
    CReportOptions& options = workbench.Options().report;
    options.firstHits = false;
    std::vector<ReportItem> items;
    UnreadRecords unread;
    for (const int row : RunPrintReportDialog(workbench.MainWindow(), names, options, false, numbers)) {
        // A spectrum that cannot be read is left out and noted, and the rest still print. The user
        // is told once, after the loop, rather than once per spectrum.
        if (const auto spectrum =
                ReadSpectrum(workbench.Engine(), workbench.SpecList()->GetAt(row).locator, {.unread = &unread}))
            items.push_back({*spectrum});
    }
    unread.Tell(UnreadRecords::spectra);
    // Nothing goes to the printer after Cancel, an empty choice or a run in which no spectrum
    // could be read.
    return !items.empty() && CPrintReport(workbench.Engine(), items, options, style).Print(workbench.MainWindow());
}

}  // namespace zarnms
