/*
 * Shows one shared hit list in two forms: a table with a column per hit property, and a grid of
 * drawn structures with captions. Both views read rows, texts and grouping from the same
 * `CHitsCB`, by row number, and keep no copy of the hits. Column choice and display properties
 * come from the document and the view's properties at each call. A press on a group's icon or box
 * goes to the document's `ToggleReplicates`, which changes the groups and the table's rows;
 * neither view opens or closes a group itself.
 */
#include "search/hits/hit_views.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "drawing/structure/structure_drawing.h"
#include "search/model/hit_list.h"
#include "shell/icons.h"

namespace zarnms {
namespace {

/// Null for a hit without replicates.
const char* IconNameOf(HitRowKind kind) {
    switch (kind) {
        case HitRowKind::Single: return nullptr;
        case HitRowKind::ExpandedHead: return "group-open";
        case HitRowKind::CollapsedHead: return "group-closed";
        // Replicates and hits at another energy, the two kinds of row inside an open group, share
        // this icon.
        default: return "group-member";
    }
}

bool IsGroupHead(HitRowKind kind) {
    return kind == HitRowKind::ExpandedHead || kind == HitRowKind::CollapsedHead;
}

/// Texts that a column should have room for, beside its title.
QStringList TypicalTexts(const SearchDescription& search, HitColumn column, bool shortLibraryNames) {
    using enum HitColumn;
    switch (column) {
        case Number: return {"100"};
        // Full library names can be far wider than the title, so those of the libraries searched
        // are measured. Short names add no sample, which leaves the width to the title.
        case Library: return shortLibraryNames ? QStringList() : search.libraries.SearchOrderNames(search.kind);
        case Name: return {"1,2,4-Trimethylbenzene"};
        case FormulaDifference:
        case Modifications: return {"C2H4O-Cl2"};
        case PrecursorType: return {"[M+NH4]+"};
        case InstrumentType: return {"LC-ESI-QTOF"};
        case Energy: return {"45 % (nominal)"};
        case LibraryRi:
        case MassError:
        case DeltaMass: return {"-000.0"};
        default: return {"000"};
    }
}

}  // namespace

// Gives the structure to draw in place of a derivative's own, or nothing when the hit is to be
// drawn as it is. One shared bit is enough: a mask of 2 accepts flags of 6, since 6 & 2 is 2, but
// not flags of 5, since 5 & 2 is 0.
std::optional<CaptionedMolecule> DerivativePrecursorOf(const CHitGroupList& groups, int row, std::uint32_t mask) {
    if (mask == 0 || !groups.HasRow(row))
        return std::nullopt;
    const HitMolecule hit = groups.GetRowStructure(row);
    if ((hit.derivativeFlags & mask) == 0 || hit.precursor->IsEmpty())
        return std::nullopt;
    return CaptionedMolecule{hit.precursor, hit.precursorName};
}

CHitsNamesView::CHitsNamesView(CZarnmsDocument& document, CHitsCB& hits)
    : CHitsSpecListNamesView(document), hits(hits) {
    using enum HitRowKind;
    KeepNameInSight();
    // A blank keeps the numbers of single hits in line with those of groups.
    QPixmap blank(iconSize());
    // A new pixmap has undefined contents until it is filled.
    blank.fill(Qt::transparent);
    icons[Single] = blank;
    // `GetCellData` looks icons up with `at`, so a kind of row needs its entry here before such a
    // row is painted. `Single` is left out because it has no icon name and got its blank above.
    for (const HitRowKind kind : {ExpandedHead, CollapsedHead, Replicate, OtherEnergy})
        icons[kind] = Icon(IconNameOf(kind));
}

// The base class knows columns as plain integers, so each `HitColumn` is cast here and cast back
// in the methods that take a `code`.
void CHitsNamesView::InsertColumns() {
    std::vector<int> codes;
    for (const HitColumn column : hits.GetShownColumns(Document().GetListColumns(hits.GetColumnSet())))
        codes.push_back(static_cast<int>(column));
    SetColumns(std::move(codes));
}

// A selected row that yields no hit is skipped, so the result can be shorter than the selection.
CHitsNamesView::Locators CHitsNamesView::SelectedSpectra() const {
    Locators spectra;
    for (const int row : SelectedRows()) {
        if (const auto locator = hits.Groups().GetHitAtRow(row))
            spectra.push_back(*locator);
    }
    return spectra;
}

QString CHitsNamesView::GetColumnTitle(int code) const {
    return hits.GetColumnTitle(static_cast<HitColumn>(code), Properties().shortLibraryName);
}

QString CHitsNamesView::GetCellText(int row, int code) const {
    return hits.GetCellText(row, static_cast<HitColumn>(code), {.shortLibraryNames = Properties().shortLibraryName});
}

QVariant CHitsNamesView::GetCellData(int row, int code, int role) const {
    // The icon belongs to whichever column comes first, not to a fixed one, so it stays at the
    // left edge when other columns are chosen.
    if (role == Qt::DecorationRole && code == FirstColumnCode())
        return icons.at(hits.Groups().GetRowKind(row));
    return {};
}

std::optional<CRowListView::Sorted> CHitsNamesView::SortByColumn(int code, int currentRow) {
    const auto sorted = hits.SortByColumn(static_cast<HitColumn>(code), currentRow);
    return sorted ? std::optional(Sorted{sorted->descending, sorted->selectedRow}) : std::nullopt;
}

int CHitsNamesView::DefaultWidth(int code) const {
    constexpr int padding = 12;
    const auto column = static_cast<HitColumn>(code);
    int width = fontMetrics().horizontalAdvance(GetColumnTitle(code).trimmed());
    for (const QString& text : TypicalTexts(hits.Search(), column, Properties().shortLibraryName))
        width = std::max(width, fontMetrics().horizontalAdvance(text));
    // A search by mass or number may find thousands, whose numbers would otherwise be cut to "31...".
    if (column == HitColumn::Number)
        width = std::max(width, fontMetrics().horizontalAdvance(QString(QString::number(hits.RowCount()).size(), '0')));
    // The number column also needs room for the icon. With icons 16 pixels wide it gets 12 + 16 +
    // 6 = 34 pixels beyond its widest text, other columns just 12.
    width += padding + (column == HitColumn::Number ? iconSize().width() + padding / 2 : 0);
    const bool holdsFormulas = column == HitColumn::Formula || column == HitColumn::PredictedFormula;
    return holdsFormulas ? std::max(width, FormulaWidth()) : width;
}

void CHitsNamesView::mousePressEvent(QMouseEvent* event) {
    CHitsSpecListNamesView::mousePressEvent(event);
    // The base class has handled the press by now, so the selection is settled before toggling
    // inserts or deletes rows. Below the last row there is no valid index, hence the test for
    // `noRow`. Blank icons need no test, as `ToggleReplicates` ignores rows that head no group.
    const int row = indexAt(event->pos()).row();
    if (event->button() == Qt::LeftButton && row != noRow && IconRect(row).contains(event->pos()))
        Document().ToggleReplicates(row);
}

CHitsStructsView::CHitsStructsView(CZarnmsDocument& document, const CHitsCB& hits, const CHitsNamesView& names)
    : CHitsSpecListStructsView(document), hits(hits), names(names) {}

QString CHitsStructsView::GetCaption(int row) const {
    const std::vector<int> columns = Document().GetListColumns(hits.GetColumnSet());
    const CellStyle style{.caption = true, .shortLibraryNames = Properties().shortLibraryName};
    // Brackets and blanks are added only around a text that exists, so a column that is not
    // chosen, or has nothing to say, leaves no empty "()".
    const auto ifChosen = [&](HitColumn column, const char* before, const char* after) {
        const bool chosen = std::ranges::find(columns, static_cast<int>(column)) != columns.end();
        const QString text = chosen ? hits.GetCellText(row, column, style) : QString();
        return text.isEmpty() ? text : before + text + after;
    };
    // The name is shown even when its column is not chosen. Number 3, library "LIB" and name
    // "Toluene" give "3 (LIB) Toluene".
    const QString name = ifChosen(HitColumn::Number, "", " ") + ifChosen(HitColumn::Library, "(", ") ") +
                         hits.GetCellText(row, HitColumn::Name, style);
    const QString scores = hits.GetScoreSummary(row, columns) + ifChosen(HitColumn::DeltaMass, " ", "DM");
    return scores.isEmpty() ? name : name + "\r\n" + scores;
}

QString CHitsStructsView::GetToolTipText(int row) const {
    // Must replace the same line break that `GetCaption` puts between name and scores.
    return GetCaption(row).replace("\r\n", " ");
}

// Painting and mouse handling both take the box from here, so the place that reacts is the place
// drawn. With a font height of 14 the side is 16, and a cell with left 0 and bottom 99 has its box
// at x 4, y 81.
QRect CHitsStructsView::ExpandBoxRect(const QRect& cell) const {
    constexpr QPoint inset{4, 2};
    const int side = fontMetrics().height() + 2;
    return {cell.left() + inset.x(), cell.bottom() - inset.y() - side, side, side};
}

void CHitsStructsView::DrawCell(QPainter& painter, int row, const QRect& rect, ColorMode colors) {
    const CHitGroupList& groups = hits.Groups();
    if (!groups.HasRow(row))
        return;
    const auto precursor = DerivativePrecursorOf(groups, row, Document().GetDerivativeMask());
    // A precursor replaces the molecule and brings its own name, while the formula passed on
    // remains that of the hit itself.
    DrawCaptionedStructure(painter, rect, colors, Properties().structureOnly ? QString() : GetCaption(row),
                           precursor ? *precursor : CaptionedMolecule{groups.GetRowStructure(row).molecule, {}},
                           groups.Row(row).member->formula);
    // Painted last, so that the structure cannot cover it, and left out in any other color mode
    // than `Color`.
    if (const HitRowKind kind = groups.GetRowKind(row); colors == ColorMode::Color && IsGroupHead(kind))
        Icon(IconNameOf(kind)).paint(&painter, ExpandBoxRect(rect));
}

void CHitsStructsView::mousePressEvent(QMouseEvent* event) {
    const int row = HitTest(event->pos());
    // Decided before the base class handles the press, so that it refers to the cells as they lay
    // under the pointer, even if that handling moves them.
    const bool onBox = row != noItem && ExpandBoxRect(GetCellRect(row)).contains(event->pos());
    CHitsSpecListStructsView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && onBox)
        Document().ToggleReplicates(row);
}

}  // namespace zarnms
