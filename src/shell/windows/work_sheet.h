#pragma once

#include <QString>
#include <QWidget>

#include "shell/commands/command_set.h"
#include "shell/commands/menu.h"

class QComboBox;
class QShowEvent;
class QToolBar;
class QVBoxLayout;

namespace zarnms {

class CZarnmsDocument;
struct WindowPlacement;

/// The frame of one document: a tab of the main window, with an optional tool bar above its panes.
class CZarnWorkSheet : public QWidget, public CommandTarget {
    Q_OBJECT

public:
    /// The text of the tab.
    const QString& SheetTitle() const { return sheetTitle; }
    const QString& HelpTopic() const { return helpTopic; }

    /// The user has come to this window, or has left it or the program.
    virtual void OnActivate(bool /*active*/) {}

    /// Where the window stands, for its layout: maximised in the main window, at its place there. A window that has not
    /// been shown in this run has no place of its own yet, and keeps the one that it had.
    void StorePlacement(WindowPlacement& placement) const;

protected:
    /// The window title, which the main window adds to its own, says what the window shows at the moment.
    CZarnWorkSheet(CZarnmsDocument& document, QString sheetTitle, QString helpTopic);

    void SetHelpTopic(const QString& topic) { helpTopic = topic; }

    /// Adds buttons to the tool bar, which the first call creates.
    QToolBar& AddTools(const Menu& items);

    /// Adds a drop-down list to the tool bar, about `characters` wide. It opens below the box, 20 lines high at most,
    /// and scrolls.
    QComboBox& AddComboBox(const QString& toolTip, int characters);

    /// Fills the rest of the frame. `firstView` gets the focus until the user moves it.
    void SetPanes(QWidget* panes, QWidget* firstView);

    /// Notes the first show here rather than in `showEvent`, which a frame may take over for its own views.
    bool event(QEvent* event) override;

private:
    CZarnmsDocument& owner;
    QString sheetTitle;
    QString helpTopic;
    QVBoxLayout* column;
    QToolBar* toolBar = nullptr;
    bool shown = false;
};

}  // namespace zarnms
