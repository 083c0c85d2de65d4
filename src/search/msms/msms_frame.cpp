#include "search/msms/msms_frame.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QResizeEvent>

namespace zarnms {
namespace {

constexpr auto treeFontFamily = "Arial";
constexpr int usualPointSize = 9;
constexpr int pointSizes[] = {8, usualPointSize, 10, 12, 14};

}  // namespace

CMSMSView::CMSMSView(CZarnmsDocument& document, QAbstractItemModel& tree) : DocumentView(*this, document) {
    setModel(&tree);
    setAccessibleName("Precursor tree");
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setFont(QFont(treeFontFamily, usualPointSize));
    // Most compounds have one polarity, one ion and one instrument, which leave nothing to choose.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& branch) {
        if (model()->rowCount(branch) == 1)
            expand(model()->index(0, 0, branch));
    });
    // The filter that is installed last sees an event first, here before the usual menu of commands.
    installEventFilter(this);
    viewport()->installEventFilter(this);
}

bool CMSMSView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        ShowFontMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QTreeView::eventFilter(watched, event);
}

void CMSMSView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton)
        QTreeView::mousePressEvent(event);
}

void CMSMSView::resizeEvent(QResizeEvent* event) {
    // The pane shrinks under Change Layout or the splitter, and the rows above the selected item stay where they were.
    // The item that was in view stays so; one that the user has scrolled away from is left there.
    const int oldHeight = viewport()->height() - (event->size().height() - event->oldSize().height());
    const QRect item = visualRect(currentIndex());
    const bool wasShown = item.isValid() && item.top() >= 0 && item.bottom() < oldHeight;
    QTreeView::resizeEvent(event);
    if (wasShown)
        scrollTo(currentIndex());
}

void CMSMSView::SetPointSize(int points) {
    setFont(QFont(treeFontFamily, points));
    // The rows take their new height only at the next layout, which scrolling to the item must see.
    doItemsLayout();
    scrollTo(currentIndex());
}

void CMSMSView::ShowFontMenu(const QPoint& screenPosition) {
    QMenu menu(window());
    for (const int points : pointSizes) {
        QAction* action = menu.addAction(QString("Font Size %1").arg(points));
        action->setCheckable(true);
        action->setChecked(points == font().pointSize());
        connect(action, &QAction::triggered, this, [this, points] { SetPointSize(points); });
    }
    menu.exec(screenPosition);
}

CMSMSFrame::CMSMSFrame(CZarnmsDocument& document, CMsmsLayout& layout, QAbstractItemModel& tree)
    : CSpectrumWindowFrame(document, "MSMS", "msms"), windowLayout(layout), view(new CMSMSView(document, tree)) {
    SetChoicePane(view, view);
    setWindowTitle("MSMS Library");
    SpectrumPane().SetEmptyHint("Open a compound in the tree, and select one of its spectra.");
}

void CMSMSFrame::ApplyProperties() {
    SpectrumPane().SetProperties(windowLayout.plot, windowLayout.text);
    SpectrumPane().ResetZoom();
}

void CMSMSFrame::ApplyLayout() {
    ApplyProperties();
    ApplyArrangement(windowLayout);
}

void CMSMSFrame::OnDefaultLayout() {
    windowLayout.plot.SetDefaultColors();
    windowLayout.text.SetDefaultColors();
    ApplyProperties();
}

void CMSMSFrame::showEvent(QShowEvent*) {
    view->scrollTo(view->currentIndex());
}

}  // namespace zarnms
