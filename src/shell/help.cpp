/*
 * Shows the help pages held in the program's resources, in a window that is reused while it stays
 * open. ShowHelp looks for that window under the caller's top-level window, makes one if there is
 * none, and points its browser at a page. The browser loads pages through loadResource, which
 * builds the contents on request and leaves other addresses to Qt.
 */
#include "shell/help.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QTextBrowser>

#include <map>

#include "drawing/view_style.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

const QUrl contentsUrl("qrc:/help/contents.html");

/// The contents are made from the pages' own titles, so that no page can be left out of them.
class HelpBrowser final : public QTextBrowser {
public:
    HelpBrowser() { FollowLinkColour(); }

    QVariant loadResource(int type, const QUrl& name) override {
        if (name != contentsUrl)
            return QTextBrowser::loadResource(type, name);

        // The map sorts the contents by title, whatever the order of the file names.
        std::map<QString, QString> pageOfTitle;
        for (const QFileInfo& page : QDir(":/help").entryInfoList({"*.html"})) {
            QFile file(page.filePath());
            // Takes the text between the first heading tags: "<h1>Printing</h1><p>..." gives
            // "Printing".
            if (file.open(QIODevice::ReadOnly))
                pageOfTitle[QString(file.readAll()).section("<h1>", 1).section("</h1>", 0, 0)] = page.fileName();
        }
        QString html =
            "<h1>Contents</h1><p>New here? Begin with <a href='getting-started.html'>Getting started</a>.<ul>";
        for (const auto& [title, page] : pageOfTitle)
            html += QString("<li><a href='%1'>%2</a></li>").arg(page, title);
        return html + "</ul>";
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            FollowLinkColour();
        QTextBrowser::changeEvent(event);
    }

private:
    /// A dark desktop theme may leave links dark blue, which the page's dark ground would hide. The desktop's colour is
    /// taken afresh at each change of its palette, so that a lightened link does not stay on a light ground.
    void FollowLinkColour() {
        // Asks for the application's palette, since the browser's own already holds the link
        // colour set here earlier.
        const QPalette desktop = QApplication::palette(this);
        const QColor link = LegibleOn(desktop.color(QPalette::Base), desktop.color(QPalette::Link));
        // setPalette raises another PaletteChange, which leads back here through changeEvent; this
        // return ends that round.
        if (palette().color(QPalette::Link) == link)
            return;
        QPalette own = palette();
        own.setColor(QPalette::Link, link);
        setPalette(own);
    }
};

QDialog* CreateHelpWindow(QWidget* owner) {
    constexpr int pageMargin = 14;
    auto* window = new QDialog(owner);
    window->setObjectName("help");
    window->setWindowTitle("Help");
    // A closed window is deleted, so the next ShowHelp makes a new one.
    window->setAttribute(Qt::WA_DeleteOnClose);

    auto* browser = new HelpBrowser;
    browser->setOpenExternalLinks(true);
    browser->document()->setDocumentMargin(pageMargin);
    QPushButton* back = Button("&Back", [browser] { browser->backward(); });
    // backwardAvailable tells only of later changes, so the button must start disabled.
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
    // The window belongs to the caller's own top-level window; a modal dialog would block one that
    // belonged elsewhere.
    QWidget* owner = parent->window();
    auto* window = owner->findChild<QDialog*>("help", Qt::FindDirectChildrenOnly);
    if (!window)
        window = CreateHelpWindow(owner);
    // QFile wants ":/help/x.html" and the browser "qrc:/help/x.html". A topic without a page leads
    // to the contents.
    const QString page = ":/help/" + topic + ".html";
    window->findChild<QTextBrowser*>()->setSource(QFile::exists(page) ? QUrl("qrc" + page) : contentsUrl);
    window->show();
    window->raise();
}

}  // namespace zarnms
