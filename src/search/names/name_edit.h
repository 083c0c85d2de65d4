#pragma once

#include <QLineEdit>

#include <functional>
#include <memory>

class QMenu;

namespace zarnms {

/// The box in which a name is typed. Whatever is typed, pasted or dropped into it becomes a search key.
class CIncrEdit final : public QLineEdit {
public:
    /// Is offered every key press, key release and turn of the wheel first, and tells whether it took the event.
    using Router = std::function<bool(QEvent&)>;

    explicit CIncrEdit(Router router);

    /// Only letters count; otherwise digits do too.
    bool IsAlpha() const { return alpha; }
    void SetAlpha(bool lettersOnly);

    /// Shows the key of a name. This does not count as typing.
    void SetSearchText(const QString& name);
    /// Puts the key of the text on the clipboard in place of the selection, as typing would.
    void PasteKey();

    /// The box's menu, whose Paste is `PasteKey`.
    std::unique_ptr<QMenu> MakeContextMenu();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// In place of the selection. Text that comes in as its key leaves the validator nothing to change, which would
    /// empty the undo history.
    void InsertKey(const QString& text);

    Router router;
    bool alpha = false;
};

}  // namespace zarnms
