/*
 * Builds the splash window and the modal About box around one banner of icon, title and text.
 * `CreateSplash` leaves its window in a pointer shared by this file, and `CloseSplash` deletes it,
 * which message and progress windows ask for before they open.
 */
#include "shell/feedback/about.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>

#include "shell/dialogs/layout.h"
#include "shell/icons.h"

namespace zarnms {
namespace {

// Turns null when the splash is deleted, so a second `CloseSplash` deletes null, which does
// nothing.
QPointer<QWidget> splash;

QLayout* Banner(const QString& text) {
    constexpr int iconEdge = 72;
    constexpr int margin = 14;
    constexpr double titleScale = 1.8;

    auto* icon = new QLabel;
    icon->setPixmap(Icon("zarnms").pixmap(iconEdge));
    auto* title = new QLabel(programTitle);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * titleScale);
    font.setBold(true);
    title->setFont(font);

    QBoxLayout* words = Column({title, QString("Identifies compounds from their mass spectra"), text});
    // The stretch below the icon keeps it at the top when the words beside it run over several
    // lines.
    QBoxLayout* banner = Row({Column({icon, Stretch()}), words});
    banner->setContentsMargins(margin, margin, margin, margin);
    banner->insertSpacing(1, margin);
    return banner;
}

}  // namespace

void CreateSplash() {
    auto* frame = new QFrame(nullptr, Qt::SplashScreen);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setLayout(Banner("Opening the libraries..."));
    frame->show();
    splash = frame;
    // Lets the new window paint without waiting for an event loop; input and socket events stay
    // queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void CloseSplash() {
    delete splash;
}

void ShowAbout(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QString("About ") + programTitle);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    const QString details = QString("\nzarnms %1\nBuilt with Qt %2, SQLite and RDKit")
                                .arg(QApplication::applicationVersion(), QT_VERSION_STR);
    dialog.setLayout(Column({Banner(details), buttons}));
    dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
    dialog.exec();
}

}  // namespace zarnms
