/*
 * Checks the help pages in the program's resources against the sources that name them and against
 * one another. The fixture lists the pages by file name and opens them under one owner widget. The
 * tests take links from the browser's HTML and topic names from the source text, both as sets, so
 * that a missing page, a dead link or an unreachable page shows as a plain membership test.
 */
#include "shell/help.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <set>

#include "base/files.h"
#include "common/view/view_color.h"
#include "drawing/view_style.h"
#include "platform/strings.h"
#include "support/locations.h"

namespace zarnms {
namespace {

using Topics = std::set<QString>;

// Collects the text of the pattern's first group, each text once; a pattern has to put what it
// wants there, since later groups are ignored.
Topics Captures(const QString& pattern, const QString& text) {
    Topics found;
    for (const QRegularExpressionMatch& match : QRegularExpression(pattern).globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

class Help : public testing::Test {
protected:
    Help() {
        for (const QFileInfo& page : QDir(":/help").entryInfoList())
            pages.insert(page.baseName());
    }

    // findChild gives back one browser, so this is the page just asked for only as long as
    // ShowHelp uses the same browser for each topic.
    const QTextBrowser& Show(const QString& topic) {
        ShowHelp(&owner, topic);
        return *owner.findChild<QTextBrowser*>();
    }

    Topics LinksOn(const QString& topic) { return Captures(R"re(href="([^"]*)")re", Show(topic).toHtml()); }

    static QString Sources() {
        QString text;
        for (const auto& file : fs::recursive_directory_iterator(test::SourceFolder() / "src")) {
            if (file.path().extension() == ".cpp")
                text += QString::fromStdString(ReadFile(file.path()));
        }
        return text;
    }

    QWidget owner;
    Topics pages;
};

// Many dark themes leave links dark blue, which would be lost on the page's dark ground; a link lightened for them
// would in turn be pale on a light ground once the desktop is light again.
TEST_F(Help, LinksCanBeReadOnTheGroundOfTheDesktopsPalette) {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(27, 30, 32));
    dark.setColor(QPalette::Text, QColor(252, 252, 252));
    dark.setColor(QPalette::Link, Qt::darkBlue);
    const auto linkContrast = [](const QWidget& browser) {
        return Contrast(ToViewColor(browser.palette().color(QPalette::Base)),
                        ToViewColor(browser.palette().color(QPalette::Link)));
    };
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    const QTextBrowser& browser = Show("library-search");
    EXPECT_GT(linkContrast(browser), 2.5);
    // The expectations above do not stop the test, so the application's palette is put back even
    // when one fails. The page stays open and has to follow the change.
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_EQ(browser.palette().color(QPalette::Link), light.color(QPalette::Link));
    EXPECT_GT(linkContrast(browser), 2.5);
}

TEST_F(Help, EveryTopicThatTheSourcesNameHasAPage) {
    // A topic is a text in lower case among the arguments of a window's constructor, or one that is called a topic.
    const QString statement = R"re(((?:(?::\s+\w*(?:Dialog|Page|Sheet|Frame)|Dialog dialog|new PropertyPage|ShowHelp)re"
                              R"re(|SetHelpTopic)\(|[tT]opic = )[^;{]*))re";
    // Works in two passes: a call such as SetHelpTopic("library-search") is cut out up to its
    // semicolon or brace, then the quoted lower-case texts in it are taken. A title such as
    // "Library Search" drops out by its capitals and space.
    Topics named;
    for (const QString& call : Captures(statement, Sources()))
        named.merge(Captures(R"re("([a-z]+(?:-[a-z]+)*)")re", call));
    named.merge(Captures(R"re("([a-z]+-search)")re", Sources()));
    named.erase("structure-search");  // an icon
    named.erase("contents");

    // The loop below would pass on an empty set. With 40 pages, at least 31 topics have to be
    // found.
    EXPECT_GT(named.size(), pages.size() * 3 / 4) << "the pattern no longer finds the topics";
    for (const QString& topic : named)
        EXPECT_TRUE(pages.contains(topic)) << topic.toStdString();
}

TEST_F(Help, EveryPageHasATitleIsInTheContentsAndLinksOnlyToPages) {
    const Topics contents = LinksOn({});
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(contents.contains(page + ".html"));
        EXPECT_EQ(Show(page).document()->begin().blockFormat().headingLevel(), 1);
        // Links are looked up as file names, so a web address or a link with an anchor, as in
        // page.html#part, fails here.
        for (const QString& link : LinksOn(page))
            EXPECT_TRUE(QFile::exists(":/help/" + link)) << link.toStdString();
    }
}

TEST_F(Help, EveryPageIsOpenedByAWindowOrLinkedFromAnother) {
    const QString sources = Sources();
    Topics linked;
    for (const QString& page : pages)
        linked.merge(LinksOn(page));
    for (const QString& page : pages)
        EXPECT_TRUE(sources.contains('"' + page + '"') || linked.contains(page + ".html")) << page.toStdString();
}

}  // namespace
}  // namespace zarnms
