#pragma once

#include <QDialog>
#include <QDialogButtonBox>

#include "shell/dialogs/fields.h"

namespace zarnms {

/// A modal dialog with OK, Cancel and, when it has a help topic, Help and F1. OK closes it only when its fields store.
class Dialog : public QDialog {
    Q_OBJECT

public:
    Dialog(QWidget* parent, const QString& title, const QString& helpTopic = {});

    /// Puts the content above the buttons, with the tab order of its layout. Call it once.
    void SetContent(QLayout* content);

    /// Shows the dialog and tells whether it was accepted.
    bool Run();

    void accept() override;

    /// Wide enough for the title as well, which a window manager would otherwise cut in the middle.
    QSize sizeHint() const override;

    Fields fields;

protected:
    QDialogButtonBox& Buttons() const { return *buttons; }
    virtual QString HelpTopic() const { return helpTopic; }

private:
    QString helpTopic;
    QDialogButtonBox* buttons;
};

}  // namespace zarnms
