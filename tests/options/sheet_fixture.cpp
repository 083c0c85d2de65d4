/*
 * Builds scripted user actions as callable steps and runs them against a dialog of the program,
 * mostly the search options sheet. A step captures its labels and texts by value and looks up
 * controls only when it runs, so it may name a control that an earlier step brings up. The fixture
 * queues such steps with the dialog driver before it opens the sheet, then reads the outcome from
 * the engine that the sheet edits. Reset puts the shared engine state back between cases.
 */
#include "options/sheet_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "common/engine_client/library_search.h"
#include "common/engine_client/other_searches.h"
#include "common/engine_client/structure_queries.h"
#include "options/sheet/sheet_data.h"
#include "shell/dialogs/property_sheet.h"

namespace zarnms::test {
namespace {

QListWidget& PageList(QDialog& sheet) {
    // Only direct children are searched, so a list nested deeper inside a page cannot be mistaken
    // for the list of pages. The sheet must own such a list, since the result is dereferenced at
    // once.
    return *sheet.findChild<QListWidget*>({}, Qt::FindDirectChildrenOnly);
}

}  // namespace

// The step keeps its own copy of the list, so it may outlive the caller. Events are processed
// after each entry so that queued focus and update events have arrived before the next one looks
// at the dialog. A failed ASSERT leaves only the step it is in; the later ones still run.
Step Do(Steps steps) {
    return [=](QDialog& dialog) {
        for (const Step& step : steps) {
            step(dialog);
            QCoreApplication::processEvents();
        }
    };
}

Step Page(QString title) {
    return [=](QDialog& sheet) {
        const int index = static_cast<int>(PageTitles(sheet).indexOf(title));
        ASSERT_GE(index, 0) << title.toStdString();
        PageList(sheet).setCurrentRow(index);
    };
}

Step Press(QString text) {
    return [=](QDialog& dialog) { Click(dialog, text); };
}

Step Set(QString label, QString text) {
    return [=](QDialog& dialog) { Enter(dialog, label, text); };
}

Step Select(QString list, QString text) {
    return [=](QDialog& dialog) {
        // The text must equal a whole row as Entries joins it, cells separated by blanks.
        const int row = static_cast<int>(Entries(dialog, list).indexOf(text));
        ASSERT_GE(row, 0) << text.toStdString();
        auto& view = dynamic_cast<QAbstractItemView&>(ControlLabelled(dialog, list));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(row, 0)).center());
    };
}

Step DoubleClickRow(int row) {
    return [=](QDialog& dialog) {
        auto& view = dynamic_cast<QAbstractItemView&>(ControlLabelled(dialog, "Rows"));
        const QPoint point = view.visualRect(view.model()->index(row, 0)).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
    };
}

Step Constraint(QString name) {
    return Do({Page("Constraints"), Select("Constraints", name)});
}

Step Toggle(QString name) {
    // Constraint clicks the middle of the row, away from a check box at its left end, and so makes
    // it current; the space key then toggles that current row.
    return Do({Constraint(name),
               [](QDialog& sheet) { QTest::keyClick(&ControlLabelled(sheet, "Constraints"), Qt::Key_Space); }});
}

Step Peak(QString type, QString valueLabel, QString value, int from, int to) {
    // The any-peaks page, whose value may be a formula, labels its bounds in lower case.
    const bool anyPeaksPage = valueLabel == "Value";
    // The type goes first because the number of digits that the bounds accept depends on it.
    return Do({Set("Type", type), Set(valueLabel, value), Set(anyPeaksPage ? "from" : "From", QString::number(from)),
               Set(anyPeaksPage ? "to" : "To", QString::number(to)), Press("Accept")});
}

Step Mass(QString type, QString value) {
    return Do({Set("Select type", type), Set("Search value", value)});
}

Step Shows(QString label, QString text) {
    return [=](QDialog& dialog) {
        QWidget& control = ControlLabelled(dialog, label);
        // A drop-down list is compared by its entries, not by its current text. Two rows read like
        // "N 91 90 100 3|N 92 50 100 1", and an empty list equals "".
        if (const auto* edit = qobject_cast<QLineEdit*>(&control))
            EXPECT_EQ(edit->text(), text);
        else
            EXPECT_EQ(Entries(dialog, label).join('|'), text);
    };
}

QStringList Entries(QWidget& window, const QString& label) {
    QWidget& control = ControlLabelled(window, label);
    const auto* box = qobject_cast<QComboBox*>(&control);
    const QAbstractItemModel& model = box ? *box->model() : *dynamic_cast<QAbstractItemView&>(control).model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells += model.index(row, column).data().toString();
        rows += cells.join(' ');
    }
    return rows;
}

QStringList PageTitles(QDialog& sheet) {
    QStringList titles;
    for (int row = 0; row < PageList(sheet).count(); ++row)
        titles += PageList(sheet).item(row)->text();
    return titles;
}

QString ActivePageTitle(QDialog& sheet) {
    return PageTitles(sheet).at(dynamic_cast<PropertySheet&>(sheet).ActivePage());
}

OptionsTest::OptionsTest() {
    // The members are already initialised here, so the installed libraries were copied before
    // Reset assigns them back.
    Reset();
}

bool OptionsTest::Edit(SearchKind kind, Steps steps) {
    steps.push_back(confirm);
    Expect(std::move(steps));
    return EditSearchOptions(workbench, kind);
}

CSearchResult OptionsTest::Search(SearchKind kind, const CSpectrum& query) {
    switch (kind) {
        using enum SearchKind;
        case Spectrum: return SearchLibrary(engine, query).value();
        case Structure: return StructureSimilaritySearch(engine, query).value();
        case Formula: return SearchByFormulaText(engine).value();
        case NominalMass: return SearchByMw(engine).value();
        case AnyPeaks: return SearchAnyPeaks(engine).value();
        case ExactMass: return SearchByExactMass(engine).value();
        case Precursor: return SearchByPrecursorMz(engine).value();
        default: return SequentialSearch(engine).value();
    }
}

void OptionsTest::Reset(ProgramMode mode) {
    engine.SetMode(mode);
    engine.Settings().LoadFromProfile(Profile());
    // Undoes the library orders that an earlier case confirmed.
    engine.Libraries() = installed;
    RememberedChoices() = {};
    messages.texts.clear();
}

}  // namespace zarnms::test
