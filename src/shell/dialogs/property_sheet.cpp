#include "shell/dialogs/property_sheet.h"

#include <QListWidget>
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
