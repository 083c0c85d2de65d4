#include "deconv/ui/panes/filter_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "common/view/list_view_props.h"
#include "deconv/model/results_settings.h"

namespace zarnms {
namespace {

// On a laptop's screen the bar of MS/MS results is wider than the window: its labels were cut to "Highlight Sc" and
// "Ab. Thresho", and the last choices cut off.
TEST(FilterBar, GoesOnInASecondRowWhereTheWindowIsNarrowAndKeepsEachLabelWithItsChoice) {
    DravoResultsSettings settings;
    const int wide = FilterBar(settings).sizeHint().width() + 50;
    int oneRow = 0;
    for (const int width : {wide, wide / 2}) {
        QWidget window;
        auto* bar = new FilterBar(settings);
        bar->ShowKind(DravoResultKind::Tandem);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins({});
        column->addWidget(bar);
        column->addStretch();
        window.resize(width, 400);
        window.show();
        for (const QLabel* label : bar->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(bar) || !label->buddy())
                continue;
            const QRect shown(label->mapTo(bar, QPoint()), label->size());
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString() << " at " << width;
            EXPECT_TRUE(bar->rect().contains(shown)) << label->text().toStdString() << " at " << width;
            EXPECT_EQ(label->parentWidget(), label->buddy()->parentWidget()) << label->text().toStdString();
        }
        if (width == wide)
            oneRow = bar->height();
        else
            EXPECT_GT(bar->height(), oneRow * 3 / 2) << "a second row below " << oneRow;
    }
}

// The red note of a run going on broke onto two lines, as a label that wraps takes a quarter of its usual width.
TEST(FilterBar, TheNoteOfARunKeepsToOneLine) {
    DravoResultsSettings settings;
    QWidget window;
    auto* bar = new FilterBar(settings);
    bar->ShowKind(DravoResultKind::Ei);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(bar);
    window.resize(1229, 400);
    window.show();
    bar->ShowTask("Running Background Task");
    QApplication::processEvents();
    const QLabel* note = nullptr;
    for (const QLabel* label : bar->findChildren<QLabel*>()) {
        if (label->text() == bar->Task())
            note = label;
    }
    ASSERT_TRUE(note);
    EXPECT_LT(note->height(), 2 * note->fontMetrics().lineSpacing());
    EXPECT_GE(note->width(), note->fontMetrics().horizontalAdvance(bar->Task()));
}

// Each list opens below its box, as the lists of the tool bars do, rather than over the box and the bar, where the list
// of a choice low in it, such as ">=900", rose above the window.
TEST(FilterBar, ItsListsOpenBelowTheirBoxesAsThoseOfTheToolBarsDo) {
    DravoResultsSettings settings;
    settings.highlight = 9;
    QWidget window;
    auto* bar = new FilterBar(settings);
    bar->ShowKind(DravoResultKind::Tandem);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(bar);
    column->addStretch();
    window.resize(1300, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QComboBox* box : bar->findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(bar))
            continue;
        box->showPopup();
        QWidget& list = *box->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list)) << box->toolTip().toStdString();
        EXPECT_GE(list.geometry().top(), box->mapToGlobal(QPoint(0, box->height())).y() - 1)
            << box->toolTip().toStdString();
        EXPECT_EQ(box->maxVisibleItems(), 20);
        box->hidePopup();
    }
}

}  // namespace
}  // namespace zarnms
