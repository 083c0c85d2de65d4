#include "shell/views/row_list_view.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>

#include "base/error.h"
#include "base/files.h"
#include "platform/messages.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/printing/table_print_job.h"
#include "shell/views/row_text.h"
#include "shell/views/selected_rows.h"
#include "shell/wait_cursor.h"

namespace zarnms {
namespace {

constexpr int nameCode = 3;
constexpr int titleRow = -1;

/// The header's sort arrow points the way the values run down the list: up when the smallest comes first, down when
/// the largest does, as a chemist knows it from other programs. Qt's own styles disagree about it (Fusion on Linux
/// points up for a descending sort), so the arrow is drawn as a plain up or down arrow of whatever style is in use.
class SortArrowStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (element != PE_IndicatorHeaderArrow || !header || header->sortIndicator == QStyleOptionHeader::None)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The header marks an ascending sort as "SortDown" and a descending one as "SortUp".
        const bool descending = header->sortIndicator == QStyleOptionHeader::SortUp;
        QProxyStyle::drawPrimitive(descending ? PE_IndicatorArrowDown : PE_IndicatorArrowUp, option, painter, widget);
    }
};

/// The columns that hold words; numbers are centred.
Qt::Alignment AlignmentOf(int code) {
    constexpr std::array textCodes{1, 2, 3, 12, 17, 20, 21, 27, 37, 39, 40, 41, 45, 46, 47, 60, 72};
    return Qt::AlignVCenter | (std::ranges::binary_search(textCodes, code) ? Qt::AlignLeft : Qt::AlignHCenter);
}

bool HasStoredWidth(int code) {
    return code >= 1 && code <= columnCodeCount;
}

}  // namespace

/// Only the number of rows and the column codes.
class CRowListView::Model final : public QAbstractTableModel {
public:
    explicit Model(CRowListView& view) : QAbstractTableModel(&view), view(view) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count; }
    int columnCount(const QModelIndex&) const override { return static_cast<int>(codes.size()); }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int code = codes[index.column()];
        if (role == Qt::DisplayRole)
            return view.GetCellText(index.row(), code);
        if (role == Qt::TextAlignmentRole)
            return AlignmentOf(code).toInt();
        return view.GetCellData(index.row(), code, role);
    }

    QVariant headerData(int section, Qt::Orientation, int role) const override {
        if (section < 0 || section >= std::ssize(codes))
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return view.GetColumnTitle(codes[section]).trimmed();
        return role == Qt::TextAlignmentRole ? AlignmentOf(codes[section]).toInt() : QVariant();
    }

    void Reset(int newCount, std::vector<int> newCodes) {
        beginResetModel();
        count = newCount;
        codes = std::move(newCodes);
        endResetModel();
    }

    void Insert(int first, int added) {
        beginInsertRows({}, first, first + added - 1);
        count += added;
        endInsertRows();
    }

    int count = 0;
    std::vector<int> codes;

private:
    CRowListView& view;
};

CRowListView::CRowListView(CZarnmsDocument& document) : DocumentView(*this, document), rows(new Model(*this)) {
    setModel(rows);
    setFrameShape(NoFrame);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(ExtendedSelection);
    setDragEnabled(true);
    constexpr int iconEdge = 12;
    setIconSize({iconEdge, iconEdge});
    header()->setSectionsClickable(true);
    header()->setFirstSectionMovable(true);
    header()->setStretchLastSection(true);
    header()->setTextElideMode(Qt::ElideRight);
    auto* arrows = new SortArrowStyle;
    arrows->setParent(header());
    header()->setStyle(arrows);
    connect(header(), &QHeaderView::sectionClicked, this, &CRowListView::OnHeaderClick);

    const auto hasRows = [this] { return RowCount() > 0; };
    const auto copySelection = [this] {
        const WaitCursor waiting;
        QGuiApplication::clipboard()->setText(FormatRows(SelectionWithTitles(), RowFormat::Tabs));
    };
    commands.Bind(cmd::selectAll, [this] { selectAll(); }).EnabledWhen(hasRows);
    // Without a selected row there is nothing to copy or export but the column titles.
    const auto hasSelection = [this] { return selectionModel() && selectionModel()->hasSelection(); };
    commands.Bind(cmd::copyRows, copySelection).EnabledWhen(hasSelection);
    commands.Bind(cmd::exportRows, [this] { ExportSelection(); }).EnabledWhen(hasSelection);
    BindPrinting([this] { return MakePrintJob(); }, hasRows);
}

int CRowListView::RowCount() const {
    return rows->count;
}

void CRowListView::SetRowCount(int count) {
    ResetRows(count);
    header()->setSortIndicatorShown(false);
}

void CRowListView::ResetRows(int count) {
    const QScopedValueRollback quiet(notifying, false);
    columnState = GetColumnState();
    rows->Reset(count, rows->codes);
    ApplyColumnState();
}

void CRowListView::InsertRows(int first, int count) {
    if (count > 0)
        rows->Insert(first, count);
}

void CRowListView::DeleteRows(int first, int count) {
    std::vector<int> deleted(std::max(count, 0));
    std::iota(deleted.begin(), deleted.end(), first);
    DeleteRows(deleted);
}

void CRowListView::DeleteRows(std::span<const int> deleted) {
    if (deleted.empty())
        return;
    const auto newPlace = [deleted](int row) {
        return row - static_cast<int>(std::ranges::lower_bound(deleted, row) - deleted.begin());
    };
    const int current = CurrentRow();
    const int top = indexAt({0, 0}).row();
    std::vector<int> selected;
    std::ranges::set_difference(SelectedRows(), deleted, std::back_inserter(selected));
    std::ranges::transform(selected, selected.begin(), newPlace);

    // Qt removes one range at a time, at a cost for each that grows with the list. The rows left keep their order,
    // so a sorted list keeps its arrow.
    ResetRows(RowCount() - static_cast<int>(deleted.size()));
    scrollTo(rows->index(std::min(newPlace(top), RowCount() - 1), 0), PositionAtTop);
    if (std::ranges::binary_search(deleted, current))
        SelectOnly(std::min(newPlace(current), RowCount() - 1));
    else
        RestoreSelection(newPlace(current), selected);
}

void CRowListView::RestoreSelection(int current, std::span<const int> selected) {
    const QScopedValueRollback quiet(notifying, false);
    QItemSelection selection;
    for (const auto& [first, last] : ConsecutiveRuns(selected))
        selection.select(rows->index(first, 0), rows->index(last, rows->columnCount({}) - 1));
    selectionModel()->setCurrentIndex(rows->index(current, 0), QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CRowListView::RefreshRows() {
    if (RowCount() > 0 && !rows->codes.empty())
        emit rows->dataChanged(rows->index(0, 0), rows->index(RowCount() - 1, rows->columnCount({}) - 1));
}

std::vector<int> CRowListView::SelectedRows() const {
    return SelectedRowsOf(*selectionModel());
}

void CRowListView::SelectOnly(int row) {
    {
        const QScopedValueRollback quiet(notifying, false);
        const QModelIndex index = rows->index(row, std::max(header()->logicalIndex(0), 0));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    const QScopedValueRollback byProgram(selectingForTheProgram, true);
    Document().OnSelectItem(*this, CurrentRow());
}

void CRowListView::SelectFirst(int count) {
    SelectOnly(0);
    if (count > 1 && RowCount() > 0) {
        const QScopedValueRollback quiet(notifying, false);
        const QItemSelection first(rows->index(0, 0),
                                   rows->index(std::min(count, RowCount()) - 1, rows->columnCount({}) - 1));
        selectionModel()->select(first, QItemSelectionModel::Select);
    }
}

void CRowListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // A click on a cell at the right edge must not scroll the list sideways.
    const int sideways = horizontalScrollBar()->value();
    QTreeView::currentChanged(current, previous);
    horizontalScrollBar()->setValue(sideways);
    if (notifying && current.row() != previous.row())
        Document().OnSelectItem(*this, current.row());
}

void CRowListView::SetColumns(std::vector<int> codes) {
    const int current = CurrentRow();
    const std::vector<int> selected = SelectedRows();
    {
        const QScopedValueRollback quiet(notifying, false);
        columnState = GetColumnState();
        rows->Reset(RowCount(), std::move(codes));
    }
    ApplyColumnState();
    RestoreSelection(current, selected);
}

std::vector<int> CRowListView::DisplayedCodes() const {
    std::vector<int> codes;
    codes.reserve(header()->count());
    for (int position = 0; position < header()->count(); ++position)
        codes.push_back(rows->codes[header()->logicalIndex(position)]);
    return codes;
}

int CRowListView::DefaultWidth(int code) const {
    constexpr int padding = 20;
    constexpr int nameLetters = 30;
    const QString title = GetColumnTitle(code);
    const bool holdsNames = title == "Name" || title == "Lib ID";
    return fontMetrics().horizontalAdvance(holdsNames ? QString(nameLetters, 'e') : title) + padding;
}

int CRowListView::FormulaWidth() const {
    // A formula cut short, such as "C6H4Cl2N2...", reads as another compound's. The sample is as wide as those of
    // the halogenated pesticides, such as butafenacil's C20H18ClF3N2O6.
    constexpr int cellMargins = 12;
    return fontMetrics().horizontalAdvance("C22H28ClF3N2O6") + cellMargins;
}

ColumnState CRowListView::GetColumnState() const {
    ColumnState state = columnState;
    const std::vector<int> displayed = DisplayedCodes();

    // The last column is stretched, so its width is not the user's choice; nor is a default one.
    for (int position = 0; position + 1 < std::ssize(displayed); ++position) {
        const int code = displayed[position];
        const int width = columnWidth(header()->logicalIndex(position));
        if (HasStoredWidth(code) && width != appliedWidths[header()->logicalIndex(position)])
            state.widths[code - 1] = width;
    }

    if (displayed == appliedCodes)
        return state;

    // The shown columns trade their places in the order among themselves; the others keep theirs.
    auto next = displayed.begin();
    for (int& code : state.order) {
        if (std::ranges::find(displayed, code) == displayed.end())
            continue;
        next = std::find_if(next, displayed.end(), HasStoredWidth);
        code = *next++;
    }
    return state;
}

void CRowListView::SetColumnState(const ColumnState& state) {
    columnState = state;
    ApplyColumnState();
}

int CRowListView::WantedWidth(int code) const {
    const int stored = HasStoredWidth(code) ? columnState.widths[code - 1] : 0;
    return stored > 0 ? stored : DefaultWidth(code);
}

std::vector<int> CRowListView::WantedCodes() const {
    std::vector<int> codes = rows->codes;
    std::ranges::stable_sort(
        codes, {}, [this](int code) { return std::ranges::find(columnState.order, code) - columnState.order.begin(); });
    const auto name = std::ranges::find(codes, nameCode);
    if (!keepsNameInSight || name == codes.end() || columnState.order != ColumnState::DefaultOrder())
        return codes;

    // The scroll bar counts even while it is hidden, or the order would change with the number of rows. A column that
    // the user widened is one to be seen, so its width puts it behind the names no more than its default width does:
    // it kept its place while the program ran, and went out of sight behind the names at the next start.
    int room = width() - verticalScrollBar()->sizeHint().width() - DefaultWidth(nameCode);
    const auto firstHidden = std::find_if(
        codes.begin(), name, [&](int code) { return (room -= std::min(WantedWidth(code), DefaultWidth(code))) < 0; });
    // The first column holds the signs that open groups.
    if (firstHidden != name)
        std::rotate(std::max(firstHidden, codes.begin() + 1), name, name + 1);
    return codes;
}

std::vector<int> CRowListView::WantedWidths(const std::vector<int>& codes) const {
    std::vector<int> widths(codes.size());
    std::ranges::transform(codes, widths.begin(), [this](int code) { return WantedWidth(code); });
    const auto name = std::ranges::find(codes, nameCode);
    if (!keepsNameInSight || name == codes.end() || columnState.widths[nameCode - 1] > 0)
        return widths;

    // A column cut by the right edge shows a part of its title ("R.Mat" of R.Match) until the list is scrolled
    // sideways. The names, which an ellipsis shortens anyway, give way to it, down to half their width.
    const auto at = static_cast<std::size_t>(name - codes.begin());
    widths[at] =
        NameWidthInRoom(widths, at, viewport()->width(), std::max(widths[at] / 2, header()->minimumSectionSize()));
    return widths;
}

int NameWidthInRoom(std::span<const int> widths, std::size_t name, int room, int least) {
    const int before = std::accumulate(widths.begin(), widths.begin() + name, 0);
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    const int own = widths[name];
    if (total <= room || before >= room)
        return own;
    // Only the column next to the names, where a list keeps its scores or its formulas, makes them narrower than they
    // are. Brought in at that cost, the columns beyond had a wider list show shorter names: at full screen, the names
    // of a tandem search cut to "Sulfamet..." for a column of precursor types.
    auto next = widths.begin() + name + 1;
    int after = 0;
    if (next != widths.end() && before + least + *next <= room)
        after += *next++;
    for (; next != widths.end() && before + own + after + *next <= room; ++next)
        after += *next;
    return std::max(room - before - after, least);
}

std::vector<int> CRowListView::AppliedWidthsInOrder() const {
    std::vector<int> widths;
    widths.reserve(appliedCodes.size());
    for (const int code : appliedCodes)
        widths.push_back(appliedWidths[std::ranges::find(rows->codes, code) - rows->codes.begin()]);
    return widths;
}

void CRowListView::ApplyColumnState() {
    appliedCodes = WantedCodes();
    const std::vector<int> widths = WantedWidths(appliedCodes);
    appliedWidths.resize(appliedCodes.size());
    header()->setStretchLastSection(false);
    for (int position = 0; position < std::ssize(appliedCodes); ++position) {
        const int code = appliedCodes[position];
        const auto column = static_cast<int>(std::ranges::find(rows->codes, code) - rows->codes.begin());
        header()->moveSection(header()->visualIndex(column), position);
        setColumnWidth(column, widths[position]);
        appliedWidths[column] = columnWidth(column);
    }
    header()->setStretchLastSection(true);
}

void CRowListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    if (!keepsNameInSight)
        return;
    // Not at once: a scroll bar that comes or goes resizes the list in the middle of a change of columns.
    QTimer::singleShot(0, this, [this] {
        if (WantedCodes() != appliedCodes || WantedWidths(appliedCodes) != AppliedWidthsInOrder())
            SetColumnState(GetColumnState());
    });
}

void CRowListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The current cell is in the column last clicked. Scrolled to it, as when the pane was resized or its window came
    // to the front, the list hid its first columns, the numbers and sources of its rows.
    const int across = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(across);
}

int CRowListView::FirstColumnCode() const {
    return rows->codes.empty() ? 0 : rows->codes[header()->logicalIndex(0)];
}

QRect CRowListView::IconRect(int row) const {
    constexpr int slack = 6;
    QRect rect = visualRect(rows->index(row, header()->logicalIndex(0)));
    rect.setWidth(iconSize().width() + slack);
    return rect;
}

void CRowListView::OnHeaderClick(int column) {
    const auto sorted = SortByColumn(rows->codes[column], CurrentRow());
    if (sorted) {
        sortIndicator = {column, sorted->descending ? Qt::DescendingOrder : Qt::AscendingOrder};
        header()->setSortIndicatorShown(true);
        RefreshRows();
        SelectOnly(std::max(sorted->row, 0));
    }
    // The header has already moved the arrow, whether or not anything was sorted.
    header()->setSortIndicator(sortIndicator.first, sortIndicator.second);
    // The arrow takes its room from the title, which loses its first letters in a column as narrow as its title.
    const int sortedColumn = sortIndicator.first;
    if (sorted && header()->sectionSize(sortedColumn) < header()->sectionSizeHint(sortedColumn))
        setColumnWidth(sortedColumn, header()->sectionSizeHint(sortedColumn));
}

void CRowListView::SetLook(const QFont& font, const QColor& background, const QColor& text) {
    columnState = GetColumnState();
    QPalette colors;
    colors.setColor(QPalette::Base, background);
    colors.setColor(QPalette::Text, text);
    setPalette(colors);
    setFont(font);
    ApplyColumnState();
}

void CRowListView::startDrag(Qt::DropActions) {
    DragSpectra(DraggedSpectra());
}

void CRowListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (RowCount() == 0) {
        QPainter painter(viewport());
        DrawEmptyHint(painter, viewport()->rect());
    }
}

bool CRowListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = indexAt(help->pos());
    const bool cutShort =
        cell.isValid() && sizeHintForIndex(cell).width() > (visualRect(cell) & viewport()->rect()).width();
    QToolTip::showText(help->globalPos(), cutShort ? Qt::convertFromPlainText(cell.data().toString()) : "", this);
    return true;
}

std::vector<QStringList> CRowListView::TextOfRows(std::span<const int> wanted, const std::vector<int>& codes) const {
    std::vector<QStringList> lines;
    for (const int row : wanted) {
        QStringList& cells = lines.emplace_back();
        for (const int code : codes)
            cells += row == titleRow ? GetColumnTitle(code) : GetCellText(row, code);
    }
    return lines;
}

std::vector<QStringList> CRowListView::SelectionWithTitles() const {
    std::vector<int> wanted = SelectedRows();
    wanted.insert(wanted.begin(), titleRow);
    return TextOfRows(wanted, DisplayedCodes());
}

void CRowListView::ExportSelection() {
    const auto file = ChooseFileToSave(
        window(), {.title = "Export Selected Rows", .filters = "Text File(*.txt)|*.txt|csv File(*.csv)|*.csv||"});
    if (!file)
        return;
    const fs::path path = ToPath(file->path);
    const RowFormat format = file->filter == 2 || HasExtension(path, ".csv") ? RowFormat::Csv : RowFormat::Tabs;
    // A file that cannot be made is told apart from one that could not be written whole, on a full disk say.
    std::optional<AtomicFile> exported;
    try {
        exported.emplace(path);
    } catch (const Error& error) {
        ShowMessage(Sprintf("Cannot open file\n%s", error.what()));
        return;
    }
    try {
        std::vector<QStringList> lines;
        for (const QString& line : Heading())
            lines.push_back({line});
        std::ranges::move(SelectionWithTitles(), std::back_inserter(lines));
        exported->Write(EncodeRows(lines, format));
        exported->Commit();
    } catch (const Error& error) {
        ShowMessage(Sprintf("The rows were not exported\n%s", error.what()));
    }
}

std::unique_ptr<CPrintJob> CRowListView::MakePrintJob() const {
    std::vector<int> codes = DisplayedCodes();
    std::ranges::stable_partition(codes, [](int code) { return code != nameCode; });
    std::vector<int> all(RowCount());
    std::iota(all.begin(), all.end(), 0);
    auto job = std::make_unique<TablePrintJob>(TextOfRows(std::array{titleRow}, codes).front(), TextOfRows(all, codes));
    job->SetHeading(Heading());
    return job;
}

std::vector<std::pair<int, int>> ConsecutiveRuns(std::span<const int> rows) {
    std::vector<std::pair<int, int>> runs;
    for (std::size_t first = 0, last = 0; first < rows.size(); first = ++last) {
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        runs.emplace_back(rows[first], rows[last]);
    }
    return runs;
}

}  // namespace zarnms
