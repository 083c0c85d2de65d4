#pragma once

#include <QWidget>

class QPushButton;

namespace zarnms {

/// A window over an operation that goes on meanwhile, 64 characters wide at least: modal, so that it alone gets
/// input, with a Cancel button, which Escape and the close button of its title bar press too. The operation asks
/// whether it was pressed, and takes the window away.
class CancelableWindow : public QWidget {
public:
    CancelableWindow(QWidget* parent, const QString& title);

    bool IsCanceled() const;

    /// A plain window is not placed by its parent, as a dialog is, and would open in a corner of the screen.
    void PlaceOverParent();

protected:
    /// For the layout, which a window of this kind ends with.
    QPushButton* CancelButton() const { return cancel; }

private:
    void Cancel();
    void closeEvent(QCloseEvent* event) override;

    QPushButton* cancel;
};

}  // namespace zarnms
