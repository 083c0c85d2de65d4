/*
 * Keeps a modal window open over a running operation and turns the button, Escape and the title
 * bar's close into one request, held as the button's disabled state, which the operation polls
 * through `IsCanceled`.
 */
#include "shell/feedback/cancelable_window.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShortcut>

#include "shell/dialogs/layout.h"

namespace zarnms {

CancelableWindow::CancelableWindow(QWidget* parent, const QString& title)
    : QWidget(parent, Qt::Dialog), cancel(Button("Cancel", [this] { Cancel(); })) {
    constexpr int widthInCharacters = 64;
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(widthInCharacters * fontMetrics().averageCharWidth());
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &CancelableWindow::Cancel);
}

bool CancelableWindow::IsCanceled() const {
    return !cancel->isEnabled();
}

void CancelableWindow::PlaceOverParent() {
    // The size has to be settled first, since the centring below takes half of it.
    adjustSize();
    if (const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr)
        move(over->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

void CancelableWindow::Cancel() {
    cancel->setEnabled(false);
}

void CancelableWindow::closeEvent(QCloseEvent* event) {
    // A close only counts as a cancel; the window stays until the operation deletes it.
    event->ignore();
    Cancel();
}

}  // namespace zarnms
