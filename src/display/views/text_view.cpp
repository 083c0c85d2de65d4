/*
 * Shows the facts of one spectrum as read-only rich text and prints them through a job of its own.
 * UpdateText writes the whole text anew and sets `columns`, the number of peak columns; 0 means
 * that there is no text, which painting and resizing test for. The mouse handlers tell three
 * gestures apart: selecting text, dragging the spectrum by the selection, and clicking a link of
 * the structure key.
 */
#include "display/views/text_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "common/spectrum/tagged_fields.h"
#include "display/model/compound_facts.h"
#include "drawing/text/info_text_page.h"
#include "drawing/text/info_text_writer.h"
#include "drawing/view_style.h"
#include "platform/messages.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/tools_command_ids.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/printing/print_job.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"
#include "shell/window_routes.h"

namespace zarnms {
namespace {

// The count for text that does not wrap, and the upper limit for text that does.
constexpr int usualColumns = 5;

// What the two links of a structure key search for.
constexpr const char* wholeKeyLink = "key";
constexpr const char* skeletonLink = "skeleton";

// The record limit has three cases: no value when retention indices are off, the chosen count when
// just the first records are wanted, and otherwise all of them.
CompoundFacts FactsOf(const CSearchEngine& engine, const CSpectrum& spectrum, const CSpectTextViewProp& settings) {
    const int records = settings.firstRetentionRecordsOnly ? settings.retentionRecordCount : allRetentionRecords;
    return GatherCompoundFacts(engine, spectrum, settings.retentionIndices ? std::optional(records) : std::nullopt);
}

// Keeps spectrum, options and facts as members and has no pointer to the view. OnBeginPrinting
// must run before OnPrint, as it fills in the widths, the lines and the page size that OnPrint
// uses.
class TextPrintJob final : public CPrintJob {
public:
    TextPrintJob(CSpectrum spectrum, const CSpectTextViewProp& settings, CompoundFacts facts)
        : spectrum(std::move(spectrum)), options(CompoundTextOptions::From(settings, 0)), facts(std::move(facts)) {}

private:
    int OnBeginPrinting(QPainter& painter, const QRect& area) override {
        const QFontMetrics metrics = painter.fontMetrics();
        widths = GetPeakColumnWidths(metrics, spectrum->GetTextPeaks());
        // The columns start at 0 in the constructor because the width of the paper is known only
        // here.
        options.columns = PrintedPeakColumns(widths, area.width());
        CInfoTextWriter writer(metrics, area.width());
        writer.AddCompoundInfo(spectrum, options, facts);
        lines = PrintedLines(writer);
        // At least one line, even on an area lower than a line, since the next statement divides
        // by it.
        linesPerPage = std::max(area.height() / InfoTextLineHeight(metrics), 1);
        // Rounds up: 101 lines at 50 per page give (101 + 49) / 50 = 3 pages. An empty text still
        // gives one page.
        return pageCount = std::max((static_cast<int>(lines.size()) + linesPerPage - 1) / linesPerPage, 1);
    }

    void OnPrint(QPainter& painter, const QRect& area, int page) override {
        DrawInfoTextPage(painter, area, widths, lines, page * linesPerPage);
        DrawPageNumber(painter, area, page, pageCount);
    }

    CSpectrum spectrum;
    CompoundTextOptions options;
    CompoundFacts facts;
    PeakColumnWidths widths;
    QStringList lines;
    int linesPerPage = 1;
    int pageCount = 0;
};

}  // namespace

CSpectTextView::CSpectTextView(CZarnmsDocument& owner) : DocumentView(*this, owner) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without tracking, moves would arrive only while a button is down, and the cursor could not
    // change over a link.
    viewport()->setMouseTracking(true);

    const auto hasContent = [this] { return !Spectrum()->IsEmpty(); };
    BindCommandsOnSpectrum(commands, owner);
    commands.Bind(cmd::copy, [this] { copy(); }).EnabledWhen([this] { return textCursor().hasSelection(); });
    commands.Bind(cmd::copySpectrum, [this] { Bench().CopyList() = {Spectrum()->locator}; }).EnabledWhen(hasContent);
    commands.Bind(cmd::selectAll, [this] { selectAll(); }).EnabledWhen(hasContent);
    commands.Bind(cmd::find, [this] { Find(); }).EnabledWhen(hasContent);
    // Left unbound, they would reach the window and remove the spectrum from its list.
    for (const Command command : {cmd::cut, cmd::erase})
        commands.Bind(command, [] {}).EnabledWhen([] { return false; });
    BindPrinting([this] { return MakePrintJob(); }, hasContent);
    AcceptSpectra([&owner](const Locators& dropped) { owner.PasteSpectrum(dropped.front()); },
                  [this] { return accepts; });
    SetContextMenu({cmd::searchSelected, cmd::searchSelectedStructures, SendToMenu(), Separator(), cmd::copy,
                    cmd::copySpectrum, cmd::paste, cmd::copyStructure, cmd::find, Separator(), cmd::estimateMw,
                    cmd::estimateChlorineBromine, cmd::findName, Separator(), cmd::print, cmd::printPreview,
                    Separator(), cmd::changeSplitterOrientation, cmd::properties});
    ApplyProperties(settings);
}

// Font and wrapping must be in place before OnThemeChanged, which rewrites the text and counts its
// columns by them.
void CSpectTextView::ApplyProperties(const CSpectTextViewProp& properties) {
    settings = properties;
    setFont(ToQFont(settings.font));
    setLineWrapMode(settings.wrapSynonyms ? WidgetWidth : NoWrap);
    OnThemeChanged();
}

void CSpectTextView::SetProperties(const CSpectTextViewProp& properties) {
    if (properties != settings)
        ApplyProperties(properties);
}

// The colours are written into the text itself, so a new theme means new text. The palette is set
// first because MarkLinks picks the link colour against its base colour.
void CSpectTextView::OnThemeChanged() {
    QPalette colors;
    colors.setColor(QPalette::Base, ToQColor(Themed(settings).Color(ColorId::Background)));
    setPalette(colors);
    UpdateText();
}

void CSpectTextView::OnUpdate(const ViewUpdate& change) {
    if (change.hint == UpdateHint::CommentFields && !Spectrum()->comment.isEmpty())
        UpdateText();
}

int CSpectTextView::CountPeakColumns() const {
    // Unwrapped text can be scrolled sideways, so the columns need not fit the width.
    if (!settings.wrapSynonyms)
        return usualColumns;
    // The scroll bar always counts, or its coming and going would change the columns for ever.
    const int room =
        width() - verticalScrollBar()->sizeHint().width() - 2 * qCeil(QTextEdit::document()->documentMargin());
    // A width of 500 with a scroll bar of 16 and margins of 4 leaves 476: pairs of 100 give 4
    // columns, pairs of 60 would give 7 and are held to 5. A pair wider than the room still gives
    // one column, and a width of 0 is not divided by.
    const int pair = GetPeakColumnWidths(fontMetrics(), Spectrum()->GetTextPeaks()).pair;
    return std::clamp(room / std::max(pair, 1), 1, usualColumns);
}

void CSpectTextView::UpdateText() {
    // While this is 0, a resize caused by clearing the text does not start another rewrite. For an
    // empty spectrum it stays 0, and paintEvent draws the hint.
    columns = 0;
    clear();
    if (Spectrum()->IsEmpty())
        return;

    columns = CountPeakColumns();
    CInfoTextWriter writer = CInfoTextWriter::InitRichText(Themed(settings));
    writer.AddCompoundInfo(Spectrum(), CompoundTextOptions::From(settings, columns),
                           FactsOf(Bench().Engine(), Spectrum(), settings));
    writer.Finish(*QTextEdit::document());
    // The links are found by searching the finished document, so this has to follow Finish.
    MarkLinks();
    moveCursor(QTextCursor::Start);
}

void CSpectTextView::MarkLinks() {
    const auto mark = [this](QTextCursor found, const char* target) {
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(target);
        link.setFontUnderline(true);
        link.setForeground(LegibleOn(palette().color(QPalette::Base), palette().color(QPalette::Link)));
        found.mergeCharFormat(link);
    };
    const QTextDocument& text = *QTextEdit::document();
    const QTextCursor key = text.find(GetInChIKey(Spectrum()->taggedFields), 0,
                                      QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    // No link is made when the key does not occur in the text.
    if (key.isNull())
        return;
    mark(key, wholeKeyLink);
    // The search starts behind the key, so the same word earlier in the text is not marked. If it
    // is not found, the null cursor makes the merge do nothing.
    mark(text.find("Non-stereo", key, QTextDocument::FindCaseSensitively), skeletonLink);
}

void CSpectTextView::Find() {
    Dialog dialog(window(), "Find");
    dialog.SetContent(Form({{"Fi&nd what:", dialog.fields.Text(lastSought)}}));
    // `find` searches onwards from the cursor and selects a match. Only when that fails does the
    // search below start again from the top, so repeated use goes round the text.
    if (!dialog.Run() || lastSought.isEmpty() || find(lastSought))
        return;
    if (const QTextCursor fromStart = QTextEdit::document()->find(lastSought); fromStart.isNull())
        ShowMessage("Text not found");
    else
        setTextCursor(fromStart);
}

std::unique_ptr<CPrintJob> CSpectTextView::MakePrintJob() const {
    return std::make_unique<TextPrintJob>(Spectrum(), settings, FactsOf(Bench().Engine(), Spectrum(), settings));
}

void CSpectTextView::paintEvent(QPaintEvent* event) {
    if (columns > 0) {
        QTextEdit::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    DrawEmptyHint(painter, viewport()->rect());
}

// The text is rewritten only when the number of columns changes, because a rewrite loses the
// selection and the scroll position. With pairs of 100, growing from 476 to 490 keeps 4 columns
// and leaves the text alone.
void CSpectTextView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    if (columns > 0 && columns != CountPeakColumns())
        UpdateText();
}

void CSpectTextView::mousePressEvent(QMouseEvent* event) {
    const QTextCursor selection = textCursor();
    const int position = cursorForPosition(event->pos()).position();
    const bool onSelection =
        selection.hasSelection() && position >= selection.selectionStart() && position <= selection.selectionEnd();
    // A left press on the selection may begin a drag, so it is kept from QTextEdit, which would
    // drop the selection at once.
    dragStart = event->button() == Qt::LeftButton && onSelection ? std::optional(event->pos()) : std::nullopt;
    if (!dragStart)
        QTextEdit::mousePressEvent(event);
}

void CSpectTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragStart) {
        viewport()->setCursor(anchorAt(event->pos()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
        QTextEdit::mouseMoveEvent(event);
    } else if ((event->pos() - *dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag begins, so that later moves and the release are not taken for
        // part of this press.
        dragStart.reset();
        DragSpectra({Spectrum()->locator});
    }
}

void CSpectTextView::mouseReleaseEvent(QMouseEvent* event) {
    // A start that is still set means that the press on the selection did not become a drag. It is
    // then an ordinary click, which places the caret and drops the selection.
    if (std::exchange(dragStart, std::nullopt))
        setTextCursor(cursorForPosition(event->pos()));
    else
        QTextEdit::mouseReleaseEvent(event);

    const QString link = anchorAt(event->pos());
    // A release that ends a selection over a link opens nothing. The last argument tells a search
    // for the whole key from one for its skeleton.
    if (event->button() == Qt::LeftButton && !link.isEmpty() && !textCursor().hasSelection())
        Bench().Routes().WebSearch(GetInChIKey(Spectrum()->taggedFields), link == wholeKeyLink);
}

}  // namespace zarnms
