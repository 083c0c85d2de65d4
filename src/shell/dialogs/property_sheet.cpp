#include "shell/dialogs/property_sheet.h"

#include <QKeySequence>
#include <QListWidget>
#include <QShortcut>
#include <QStackedWidget>

#include "shell/dialogs/layout.h"

namespace zarnms {

PropertyPage::PropertyPage(const QString& title, QString helpTopic) : helpTopic(std::move(helpTopic)) {
    setWindowTitle(title);
}

void PropertyPage::SetContent(QLayout* content) {
    content->setContentsMargins(0, 0, 0, 0);
    setLayout(content);
}

PropertySheet::PropertySheet(QWidget* parent, const QString& title)
    : Dialog(parent, title, "contents"), pageList(new QListWidget), pageStack(new QStackedWidget) {
    pageList->setSpacing(2);
    pageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHBoxLayout* content = Row({pageList, pageStack});
    content->setSpacing(12);
    SetContent(content);

    // Queued, so that the list has finished with the click before a message opens or the row is put back.
    const auto followList = [this] {
        if (pageList->currentRow() != ActivePage())
            SetActivePage(pageList->currentRow());
    };
    connect(pageList, &QListWidget::currentRowChanged, this, followList, Qt::QueuedConnection);

    // Ctrl+Tab and Ctrl+Page Down go to the next page, with their Shift and Page Up to the one before, as in every
    // dialog of pages; past the last page comes the first.
    const auto bind = [this](const QKeySequence& keys, int step) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { TurnPage(step); });
    };
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        bind(keys, 1);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        bind(keys, -1);
}

void PropertySheet::TurnPage(int step) {
    const int count = static_cast<int>(std::ssize(pages));
    if (count < 2 || !SetActivePage((ActivePage() + step + count) % count))
        return;
    const QWidget* page = pages[ActivePage()];
    FocusFirstField([page](const QWidget* widget) { return page->isAncestorOf(widget); });
}

void PropertySheet::AddPage(PropertyPage* page) {
    constexpr int listPadding = 28;
    pages.push_back(page);
    pageStack->addWidget(page);
    pageList->addItem(page->windowTitle());
    pageList->setFixedWidth(pageList->sizeHintForColumn(0) + listPadding);
    pageList->setCurrentRow(ActivePage());
    UpdateHelpButton();
}

int PropertySheet::ActivePage() const {
    return pageStack->currentIndex();
}

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= std::ssize(pages))
        index = 0;
    pageList->setCurrentRow(ActivePage());
    if (isVisible()) {
        if (!pages[ActivePage()]->Store())
            return false;
        pages[index]->Load();
    }
    pageStack->setCurrentIndex(index);
    pageList->setCurrentRow(index);
    UpdateHelpButton();
    return true;
}

void PropertySheet::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        pages[ActivePage()]->Load();
        // The list of pages comes first to Tab, at the top left, and then the fields of the page beside it.
        QWidget* previous = pageList;
        for (QWidget* widget : TabChain()) {
            if (pageStack->isAncestorOf(widget)) {
                setTabOrder(previous, widget);
                previous = widget;
            }
        }
        // The focus is on the page's first field, ready for typing, unless the page put it on the field that it asks
        // for; Shift+Tab leads to the list.
        const QWidget* page = pages[ActivePage()];
        if (const QWidget* focus = focusWidget(); !focus || !page->isAncestorOf(focus))
            FocusFirstField([page](const QWidget* widget) { return page->isAncestorOf(widget); });
    }
    Dialog::showEvent(event);
}

void PropertySheet::accept() {
    if (pages[ActivePage()]->Store())
        Dialog::accept();
}

QString PropertySheet::HelpTopic() const {
    return pages[ActivePage()]->HelpTopic();
}

}  // namespace zarnms
