#pragma once

#include <QTabWidget>

namespace zarnms {

class ElidedLabel;

/// A pane with several views of one document, as tabs along its lower edge, and a caption beside them.
class CTabbedWnd : public QTabWidget {
    Q_OBJECT

public:
    CTabbedWnd();

    /// Shown as plain text; cut short, with the whole in a tool tip, when the pane is narrow.
    void SetCaption(const QString& text);
    QString Caption() const;

    /// A pane may be made smaller than its tabs; they scroll.
    QSize minimumSizeHint() const override;

protected:
    /// Either may be null.
    virtual void OnActivateTab(QWidget* /*shown*/, QWidget* /*left*/) {}

    void resizeEvent(QResizeEvent* event) override;
    void tabInserted(int index) override;

private:
    void PlaceCaption();

    ElidedLabel* caption;
    QWidget* shownTab = nullptr;
};

/// Whether the widget lies on a tab, of a pane, that is not in front.
bool IsInHiddenTab(const QWidget* widget);

}  // namespace zarnms
