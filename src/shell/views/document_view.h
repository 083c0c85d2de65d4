#pragma once

#include <QColor>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/commands/command_set.h"
#include "shell/commands/menu.h"
#include "shell/windows/document.h"

class QPainter;
class QWidget;

namespace zarnms {

class CPrintJob;

/// What makes a widget a view of a document: it becomes the active view with the focus, follows the document's
/// updates, handles commands, and has a context menu. Derive from it after the widget class.
class DocumentView : public CommandTarget {
public:
    CZarnmsDocument& Document() const { return document; }
    SharedState& Bench() const { return document.Bench(); }

    void SetContextMenu(Menu menu) { contextMenu = std::move(menu); }

    /// The context menu as it opens now: the view's, completed by its document.
    Menu PreparedContextMenu() const;

    /// What the view says, while it has nothing to show, about how to fill it.
    void SetEmptyHint(const QString& text) { emptyHint = text; }
    const QString& EmptyHint() const { return emptyHint; }

    /// What the rows that the view prints or exports are of, such as the search of a hit list: lines above them.
    void SetHeading(std::function<QStringList()> lines) { heading = std::move(lines); }
    QStringList Heading() const { return heading ? heading() : QStringList(); }

protected:
    using Locators = std::vector<SpectrumLocator>;

    /// `widget` is the derived object itself.
    DocumentView(QWidget& widget, CZarnmsDocument& document);

    /// By default the view is repainted.
    virtual void OnUpdate(const ViewUpdate& update);

    /// The user has clicked into the view; it is the active one now.
    virtual void OnMouseActivate() {}

    /// The palette has changed: a view takes its colours anew.
    virtual void OnThemeChanged() {}

    /// Binds Print and Print Preview to a job that is made when it is needed.
    void BindPrinting(const std::function<std::unique_ptr<CPrintJob>()>& makeJob,
                      const CommandBinding::Condition& hasContent);

    /// Drags spectra from this view until the user drops them or gives up.
    void DragSpectra(Locators spectra);

    /// Lets the user drop spectra here while `isAccepted` holds.
    void AcceptSpectra(std::function<void(const Locators&)> onDrop, CommandBinding::Condition isAccepted = {});

    /// The hint in the placeholder colour, made legible on the ground: the palette's base unless given.
    void DrawEmptyHint(QPainter& painter, const QRect& rect, std::optional<QColor> ground = {}) const;

private:
    class EventWatcher;

    QWidget& Surface() const;
    void ShowContextMenu(const QPoint& screenPosition);

    QWidget& widget;
    CZarnmsDocument& document;
    Menu contextMenu;
    QString emptyHint;
    std::function<QStringList()> heading;
    std::function<void(const Locators&)> dropAction;
    CommandBinding::Condition dropCondition;
};

}  // namespace zarnms
