#pragma once

#include <QDialog>
#include <QDialogButtonBox>

#include <functional>
#include <vector>

#include "shell/dialogs/fields.h"

namespace zarnms {

/// The width that a window needs for its whole title, beside the icon and the buttons of its title bar: a window
/// manager cuts a wider title in the middle, where a message box names the program.
int TitleBarWidth(const QWidget& window);

/// Shrinks a window that has not been shown yet to the free area of its screen, title bar included, so that a size
/// chosen for a large monitor leaves no button below the edge of a laptop's screen or of one at a scale of two.
void FitOnScreen(QWidget& window);

/// A modal dialog with OK, Cancel and, when it has a help topic, Help and F1. OK closes it only when its fields store.
/// A dialog whose topic changes, such as a sheet of pages, shows Help only while it has one.
class Dialog : public QDialog {
    Q_OBJECT

public:
    Dialog(QWidget* parent, const QString& title, const QString& helpTopic = {});

    /// Puts the content above the buttons. Call it once.
    void SetContent(QLayout* content);

    /// Shows the dialog and tells whether it was accepted.
    bool Run();

    void accept() override;

    /// Wide enough for the title as well, which a window manager would otherwise cut in the middle.
    QSize sizeHint() const override;

    Fields fields;

protected:
    /// Puts the buttons after the fields in the tab order, and the focus on the first field.
    void showEvent(QShowEvent* event) override;
    /// The widgets that Tab can reach, in its order, from the first made.
    std::vector<QWidget*> TabChain() const;
    /// Gives the focus to the first of them that `isField` and that can take it now.
    void FocusFirstField(const std::function<bool(const QWidget*)>& isField);
    QDialogButtonBox& Buttons() const { return *buttons; }
    virtual QString HelpTopic() const { return helpTopic; }
    /// Shows Help, or hides it, as `HelpTopic` now has a topic or none.
    void UpdateHelpButton();

private:
    QString helpTopic;
    QDialogButtonBox* buttons;
    QPushButton* helpButton = nullptr;
};

}  // namespace zarnms
