#include "shell/help.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTextBrowser>

#include <map>

#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

const QUrl contentsUrl("qrc:/help/contents.html");

/// The contents are made from the pages' own titles, so that no page can be left out of them.
class HelpBrowser final : public QTextBrowser {
public:
    QVariant loadResource(int type, const QUrl& name) override {
        if (name != contentsUrl)
            return QTextBrowser::loadResource(type, name);

        std::map<QString, QString> pageOfTitle;
        for (const QFileInfo& page : QDir(":/help").entryInfoList({"*.html"})) {
            QFile file(page.filePath());
            if (file.open(QIODevice::ReadOnly))
                pageOfTitle[QString(file.readAll()).section("<h1>", 1).section("</h1>", 0, 0)] = page.fileName();
        }
        QString html =
            "<h1>Contents</h1><p>New here? Begin with <a href='getting-started.html'>Getting started</a>.<ul>";
        for (const auto& [title, page] : pageOfTitle)
            html += QString("<li><a href='%1'>%2</a></li>").arg(page, title);
        return html + "</ul>";
    }
};

QDialog* CreateHelpWindow(QWidget* owner) {
    constexpr int pageMargin = 14;
    auto* window = new QDialog(owner);
    window->setObjectName("help");
    window->setWindowTitle("Help");
    window->setAttribute(Qt::WA_DeleteOnClose);

    auto* browser = new HelpBrowser;
    browser->setOpenExternalLinks(true);
    browser->document()->setDocumentMargin(pageMargin);
    QPushButton* back = Button("&Back", [browser] { browser->backward(); });
    back->setEnabled(false);
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    QPushButton* contents = Button("&Contents", [browser] { browser->setSource(contentsUrl); });
    QPushButton* close = Button("Close", [window] { window->close(); });

    window->setLayout(Column({browser, Row({back, contents, Stretch(), close})}));
    window->resize(680, 600);
    FitOnScreen(*window);
    return window;
}

}  // namespace

void ShowHelp(QWidget* parent, const QString& topic) {
    QWidget* owner = parent->window();
    auto* window = owner->findChild<QDialog*>("help", Qt::FindDirectChildrenOnly);
    if (!window)
        window = CreateHelpWindow(owner);
    const QString page = ":/help/" + topic + ".html";
    window->findChild<QTextBrowser*>()->setSource(QFile::exists(page) ? QUrl("qrc" + page) : contentsUrl);
    window->show();
    window->raise();
}

}  // namespace zarnms
