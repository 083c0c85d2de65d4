#include "shell/views/document_view.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include "drawing/view_style.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/printing/print_job.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

/// The spectra themselves travel in the shared drag list.
constexpr const char* spectraMediaType = "application/x-zarnms-spectra";

}  // namespace

/// Sees the events of the view and, when that scrolls, of its viewport.
class DocumentView::EventWatcher final : public QObject {
public:
    explicit EventWatcher(DocumentView& view) : QObject(&view.widget), view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A widget still gets events while it is being destroyed, when it is a view no more.
        if (!dynamic_cast<DocumentView*>(parent()))
            return false;
        switch (event->type()) {
            case QEvent::FocusIn:
                // The focus that comes back as a menu or a dialog closes, or the window is active again, leaves the
                // view that the user chose since, as by a tab, the one that the menu was built for and that its
                // command reaches.
                if (!IsReturn(static_cast<QFocusEvent&>(*event)) || !view.document.ActiveView())
                    view.document.SetActiveView(&view.widget);
                return false;
            case QEvent::MouseButtonPress:
                view.document.SetActiveView(&view.widget);
                view.OnMouseActivate();
                return false;
            case QEvent::PaletteChange:
                // Only windows hear of a new desktop palette; a view hears that its own palette changed, which it
                // also does when a view sets its own colours.
                if (watched == &view.widget && QGuiApplication::palette().cacheKey() != themeKey) {
                    themeKey = QGuiApplication::palette().cacheKey();
                    view.OnThemeChanged();
                }
                return false;
            case QEvent::ContextMenu:
                view.ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: return OnDragEvent(*static_cast<QDropEvent*>(event));
            default: return false;
        }
    }

private:
    static bool IsReturn(const QFocusEvent& event) {
        return event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason;
    }

    bool OnDragEvent(QDropEvent& event) const {
        const Locators spectra = view.Bench().DragList();
        if (!view.dropAction || spectra.empty() || event.source() == &view.widget ||
            (view.dropCondition && !view.dropCondition())) {
            event.ignore();
            return true;
        }
        event.setDropAction(Qt::CopyAction);
        event.accept();
        if (event.type() == QEvent::Drop)
            view.dropAction(spectra);
        return true;
    }

    DocumentView& view;
    /// The desktop palette that the view has taken its colours from.
    qint64 themeKey = QGuiApplication::palette().cacheKey();
};

DocumentView::DocumentView(QWidget& widget, CZarnmsDocument& document) : widget(widget), document(document) {
    widget.setFocusPolicy(Qt::StrongFocus);
    auto* watcher = new EventWatcher(*this);
    widget.installEventFilter(watcher);
    Surface().installEventFilter(watcher);
    QObject::connect(&document, &CZarnmsDocument::ViewsUpdated, &widget, [this](const ViewUpdate& update) {
        if (update.sender != &this->widget)
            OnUpdate(update);
    });
}

QWidget& DocumentView::Surface() const {
    auto* scrolling = qobject_cast<QAbstractScrollArea*>(&widget);
    return scrolling ? *scrolling->viewport() : widget;
}

void DocumentView::OnUpdate(const ViewUpdate&) {
    Surface().update();
}

Menu DocumentView::PreparedContextMenu() const {
    Menu items = contextMenu;
    document.OnPrepareContextMenu(widget, items);
    return items;
}

void DocumentView::ShowContextMenu(const QPoint& screenPosition) {
    document.SetActiveView(&widget);
    const Menu items = PreparedContextMenu();

    CommandTable& table = Bench().Table();
    QMenu menu(widget.window());
    table.Update();
    table.Populate(menu, items);
    if (!menu.isEmpty())
        menu.exec(screenPosition);
}

void DocumentView::BindPrinting(const std::function<std::unique_ptr<CPrintJob>()>& makeJob,
                                const CommandBinding::Condition& hasContent) {
    // It tells the user of a failure.
    commands.Bind(cmd::print, [this, makeJob] { static_cast<void>(makeJob()->Print(widget.window())); })
        .EnabledWhen(hasContent);
    commands.Bind(cmd::printPreview, [this, makeJob] { makeJob()->Preview(widget.window()); }).EnabledWhen(hasContent);
}

void DocumentView::DragSpectra(Locators spectra) {
    if (spectra.empty())
        return;
    Bench().DragList() = std::move(spectra);
    auto* data = new QMimeData;
    data->setData(spectraMediaType, {});
    auto* drag = new QDrag(&widget);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    Bench().DragList().clear();
}

void DocumentView::AcceptSpectra(std::function<void(const Locators&)> onDrop, CommandBinding::Condition isAccepted) {
    dropAction = std::move(onDrop);
    dropCondition = std::move(isAccepted);
    Surface().setAcceptDrops(true);
}

void DocumentView::DrawEmptyHint(QPainter& painter, const QRect& rect, std::optional<QColor> ground) const {
    constexpr int margin = 16;
    const QPalette& colors = widget.palette();
    painter.setFont(widget.window()->font());
    painter.setPen(LegibleOn(ground.value_or(colors.color(QPalette::Base)), colors.color(QPalette::PlaceholderText)));
    painter.drawText(rect.adjusted(margin, 0, -margin, 0), Qt::AlignCenter | Qt::TextWordWrap, emptyHint);
}

}  // namespace zarnms
