#pragma once

#include <vector>

#include "shell/dialogs/dialog.h"

class QListWidget;
class QStackedWidget;

namespace zarnms {

/// One page of a `PropertySheet`. It is loaded whenever it is shown, since other pages may have changed the records,
/// and stored whenever it is left.
class PropertyPage : public QWidget {
    Q_OBJECT

public:
    /// The sheet shows no Help while a page without a `helpTopic` is in front.
    PropertyPage(const QString& title, QString helpTopic);

    const QString& HelpTopic() const { return helpTopic; }

    virtual void Load() { fields.Load(); }

    /// False, after a message, keeps the user on this page.
    [[nodiscard]] virtual bool Store() { return fields.Store(); }

    /// Sets the page's layout, flush with the sheet's.
    void SetContent(QLayout* content);

    Fields fields;

private:
    QString helpTopic;
};

/// A dialog with a list of pages at its left. The pages edit copies, which the caller takes when `Run` gives true.
class PropertySheet : public Dialog {
    Q_OBJECT

public:
    PropertySheet(QWidget* parent, const QString& title);

    /// Takes the page over.
    void AddPage(PropertyPage* page);

    /// False when the page in front does not let the user go. An index without a page shows the first.
    bool SetActivePage(int index);
    int ActivePage() const;

    void accept() override;

protected:
    QString HelpTopic() const override;
    void showEvent(QShowEvent* event) override;

private:
    /// Shows the page `step` places on, round the end of the list, with the focus on its first field.
    void TurnPage(int step);

    std::vector<PropertyPage*> pages;
    QListWidget* pageList;
    QStackedWidget* pageStack;
};

}  // namespace zarnms
